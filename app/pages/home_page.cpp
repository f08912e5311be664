/*
 * Builds the home page's controls into its tab layout, places them against the page's width, and
 * shows what the connection display hands it. The stored title id decides what else is visible:
 * the keyboard picture needs a set image and a title other than kTextNoKeyboard, while the
 * simulated-keyboard offer and the access note appear only under kTextNoKeyboard. ShowTitleText
 * therefore re-runs the picture, offer and note checks, and ApplyLanguage reloads every text from
 * the stored ids. A click on a list row hands the row's device type to the chosen_ callback, and
 * the offer button starts the offer and then re-checks it.
 */
#include "app/pages/home_page.h"

#include "app/pages/skin_name.h"
#include "base/text_utf.h"
#include "platform/language_text.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/mpicture.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/controls/mtext.h"
#include "tessel/device/cdevice_ctrl.h"

namespace {

constexpr ARGB kTitleColour = 0xFFDCDCDC;
constexpr ARGB kStatusColour = 0xFF10A8FD;
constexpr ARGB kAccessColour = 0xFFF0B040;
constexpr int kListWidth = 372;

// Attaches the control to the layout and returns it with its own type, so Build can keep and
// configure it in one statement.
template <class T>
T* Add(MTabLayout& layout, T* control) {
  layout.AddControl(control);
  return control;
}

}  // namespace

// Every rect stays empty until Layout runs. The picture, status line, offer button and access
// lines start hidden, and the Place and Refresh methods decide later whether they show.
void HomePage::Build(MDialog&, MTabLayout& layout) {
  picture_ = Add(layout, new MPicture(&layout, kHomePictureId, MRect()));
  picture_->SetVisible(0);
  status_ = Add(layout, new MText(&layout, kHomeStatusId, MRect()));
  status_->SetAlignment(1);
  status_->SetTextColor(kStatusColour);
  status_->SetVisible(0);
  title_ = Add(layout, new MText(&layout, kHomeTitleId, MRect()));
  title_->SetAlignment(1);
  title_->SetFontWidth(16);
  title_->SetTextColor(kTitleColour);
  list_ = Add(layout, new CDeviceCtrl(&layout, kDeviceListId, MRect()));
  list_->SetImage(L"img_device_state.png", 2);
  try_simulated_ = Add(layout, new MButton(&layout, kTrySimulatedId, MRect()));
  try_simulated_->SetImage(L"btn_apply.png", 4);
  try_simulated_->SetVisible(0);
  access_ = Add(layout, new MText(&layout, kHomeAccessId, MRect()));
  access_->SetAlignment(1);
  access_->EnableMultiLine(1);
  access_->SetTextColor(kAccessColour);
  access_->SetVisible(0);
  access_command_ = Add(layout, new MText(&layout, kHomeAccessCommandId, MRect()));
  access_command_->SetAlignment(1);
  access_command_->SetTextColor(kTitleColour);
  access_command_->SetTitle(kAccessCommand);
  access_command_->SetVisible(0);
  // Run last, so the texts and the offer button match the stored ids before the page is first
  // shown.
  ApplyLanguage();
  RefreshOffer();
}

void HomePage::Layout(const MRect& area) {
  // Centred in the client area the page belongs to (the page ends one pixel inside it).
  const int w = area.right + 1;
  // Centres a 360-pixel column, but the list is kListWidth wide. For example, area.right 999 gives
  // w 1000, left 320 and a list from 320 to 692.
  const int left = (w - 360) / 2;
  // Kept for PlacePicture, which also runs from ShowPicture and ShowTitleText, outside Layout.
  centre_x_ = w / 2;
  PlacePicture();
  if (status_) status_->SetRect(MRect(left, 250, left + kListWidth, 278));
  // The title is wider than the list: the no-keyboard sentence is long in every language.
  if (title_) title_->SetRect(MRect(w / 2 - 320, 280, w / 2 + 320, 318));
  if (list_) list_->SetRect(MRect(left, 318, left + kListWidth, 580));
  // A 220-pixel button centred over the list's rows; it only shows when no keyboard is connected.
  if (try_simulated_) try_simulated_->SetRect(MRect(w / 2 - 110, 340, w / 2 + 110, 380));
  // Between the offer and the list's end, where the no-keyboard page has room.
  if (access_) access_->SetRect(MRect(w / 2 - 400, 400, w / 2 + 400, 450));
  if (access_command_) access_command_->SetRect(MRect(w / 2 - 400, 454, w / 2 + 400, 480));
}

std::vector<PageRoute> HomePage::Routes() const {
  // The list reports on mouse-button-down and the offer button on click; OnNotify expects exactly
  // these two ids.
  return {{kDeviceListId, FSN_LBUTTONDOWN}, {kTrySimulatedId, FSN_CLICK}};
}

bool HomePage::OnNotify(unsigned id, unsigned, WPARAM, LPARAM) {
  // False when there is no list or no callback; otherwise the callback decides, given the row's
  // type or 0 when no row is under the click.
  if (id == kDeviceListId) return list_ != nullptr && chosen_ && chosen_(list_->GetCurDeviceType());
  if (id == kTrySimulatedId && offer_ != nullptr && offer_->Available()) {
    offer_->Start();
    // Re-reads Available, so the button's visibility follows whatever Start changed.
    RefreshOffer();
    return true;
  }
  return false;
}

void HomePage::ApplyLanguage() {
  if (title_) title_->SetTitle(LoadText(kDialogTexts, title_text_));
  // Status id 0 leaves the line empty.
  if (status_) status_->SetTitle(status_text_ ? LoadText(kDialogTexts, status_text_) : L"");
  if (try_simulated_) try_simulated_->SetTitle(LoadText(kDialogTexts, kTextTrySimulated));
  RefreshAccessNote();
}

void HomePage::ShowTitleText(int textId) {
  title_text_ = textId;
  if (title_) title_->SetTitle(LoadText(kDialogTexts, textId));
  PlacePicture();
  RefreshOffer();
  RefreshAccessNote();
}

void HomePage::ShowStatusText(int textId) {
  // The line is kept for the pages that will fill it; the frame's connection icon and battery
  // already say that a keyboard is connected, so it stays out of sight.
  status_text_ = textId;
  if (status_) status_->SetTitle(textId ? LoadText(kDialogTexts, textId) : L"");
}

void HomePage::ShowPicture(const std::wstring& image) {
  picture_image_ = image;
  if (!picture_) return;
  // An empty image leaves the control's old image in place; PlacePicture hides it anyway, because
  // picture_image_ is empty.
  if (!image.empty()) picture_->SetImage(SkinFileName(image), 1);
  PlacePicture();
}

void HomePage::PlacePicture() {
  if (!picture_) return;
  // Centred above the title at its own size; only while a keyboard is connected.
  const MSize size = picture_->GetImageSize();
  // With centre_x_ 500 and a 200x100 image, the rect is 200x100 at (400, 170), centred on y 220.
  picture_->SetRect(MRect::FromXYWH(centre_x_ - size.cx / 2, 220 - size.cy / 2, size.cx, size.cy));
  picture_->SetVisible(!picture_image_.empty() && title_text_ != kTextNoKeyboard ? 1 : 0);
}

void HomePage::AddDevice(const std::wstring& name, int deviceType) {
  if (list_) list_->AddDevice(name, 0, 0, deviceType, false);
}

void HomePage::ClearDeviceStates() {
  if (list_) list_->ResetAllState();
}

void HomePage::SetDeviceState(int deviceType, int state) {
  if (list_) list_->SetDeviceState(deviceType, state);
}

void HomePage::ShowDeniedInterfaces(const std::vector<std::string>& paths) {
  // Stored so the note can be rebuilt when the title or the language changes.
  denied_paths_ = paths;
  RefreshAccessNote();
}

void HomePage::RefreshAccessNote() {
  if (!access_ || !access_command_) return;
  const bool shown = title_text_ == kTextNoKeyboard && !denied_paths_.empty();
  if (shown) {
    std::wstring paths;
    for (const std::string& path : denied_paths_)
      paths += (paths.empty() ? L"" : L", ") + WideFromUtf8(path);
    std::wstring text = LoadText(kDialogTexts, kTextAccessDenied);
    // Only the first "%s" is replaced; a text without one is shown unchanged.
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, paths);
    access_->SetTitle(text);
  }
  // When hidden, the note keeps its previous text.
  access_->SetVisible(shown ? 1 : 0);
  access_command_->SetVisible(shown ? 1 : 0);
}

void HomePage::RefreshOffer() {
  if (!try_simulated_) return;
  // A null offer never shows the button.
  const bool offered = title_text_ == kTextNoKeyboard && offer_ != nullptr && offer_->Available();
  try_simulated_->SetVisible(offered ? 1 : 0);
}
