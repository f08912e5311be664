/*
 * Creates and places the lighting page's controls and forwards their notifications to the
 * LightingRules object. It also carries out that object's LightView requests by showing, hiding
 * and setting those controls and the keyboard preview. Build must come first: Layout and
 * ApplyLanguage return early while list_ is null, and OnNotify also waits for SetRules. The
 * control pointers are filled once in Build and read everywhere else. picture_ is rebuilt onto the
 * keyboard control whenever the picture changes or the page is laid out. LiveKeys lets the worker
 * set key colours and copy them out, and tasks go to the shared worker queue with the dialog's
 * window.
 */
#include "app/pages/light_page.h"

#include <algorithm>
#include <mutex>

#include "app/dialogs/dialog_support.h"
#include "app/lighting_tasks.h"
#include "app/pages/page_theme.h"
#include "lighting/light_maths.h"
#include "lighting/lighting_rules.h"
#include "tessel/controls/ccheck_button.h"
#include "tessel/controls/ccolor_button.h"
#include "tessel/controls/circle_palette.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/mbutton.h"
#include "tessel/controls/medit.h"
#include "tessel/controls/mslider.h"
#include "tessel/controls/mtab_layout.h"
#include "tessel/controls/mtext.h"
#include "tessel/core/carea.h"
#include "tessel/core/image_list.h"
#include "tessel/core/mdialog.h"
#include "tessel/device/keyboard_ctrl.h"
#include "tessel/device/skin_path.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kLabel = 0xFFDCDCDC;
constexpr const wchar_t* kSliderBack = L"img_slider_back.png";
constexpr const wchar_t* kSliderThumb = L"img_thumb.png";
// Left/right and up/down are separate radio groups, so one button of each pair can be checked at
// the same time.
constexpr const wchar_t* kLeftRightGroup = L"IDC_LIGHT_STC_DIRECTION1";
constexpr const wchar_t* kUpDownGroup = L"IDC_LIGHT_STC_DIRECTION2";
constexpr const wchar_t* kPresetGroup = L"IDC_LIGHT_STC_COLORS";
constexpr const wchar_t* kGradientGroup = L"IDC_LIGHT_STC_GradientCOLORS";
constexpr const wchar_t* kCustomGroup = L"IDC_CUSTOMLIGHT_STC_LIGHTCOLOR";
constexpr const wchar_t* kDefaultGroup = L"IDC_LIGHT_STC_DEFAULTCOLOR";
// Order is left, right, top, bottom, matching kLightLeft + i and the i < 2 split into the two
// groups in Build.
constexpr const wchar_t* kDirectionImages[] = {L"btn_direction_left.png",
                                               L"btn_direction_right.png", L"btn_direction_top.png",
                                               L"btn_direction_bottom.png"};
// Captions for channels 0, 1 and 2, in the order ShowChannels, the sliders and the edits use.
constexpr const wchar_t* kChannelNames[] = {L"R", L"G", L"B"};
// The music settings of the other pages' share: the short set and the long set.
constexpr unsigned kShortMusicFirst = 130, kShortMusicLast = 137;
// Both ranges are inclusive, so ShowMusicControls touches 8 ids for the short set and 14 for the
// long one.
constexpr unsigned kLongMusicFirst = 138, kLongMusicLast = 151;
// The keyboard picture's top edge in the page (the settings area takes the bottom).
constexpr int kPictureTop = 100;
// Layout puts the settings area's top at h - 280; with a bottom of 719, h is 720, top is 440 and
// the keyboard ends at 430.
constexpr int kSettingsHeight = 280;

// Returns the pointer with its derived type, so callers can keep it as an MSlider, MText and so
// on.
template <typename T>
T* Add(MTabLayout& layout, T* control) {
  layout.AddControl(control);  // attached first: skin images load through the window
  return control;
}

// Labels usually start empty; ApplyLanguage gives them their titles once all controls exist.
MText* AddLabel(MTabLayout& layout, unsigned id, const std::wstring& text = L"") {
  MText* label = Add(layout, new MText(&layout, id, MRect(), text));
  label->SetTextColor(kLabel);
  label->SetVAlignment(4);
  return label;
}

// Range and starting position are set on the new slider; Build later overrides the brightness and
// speed maxima.
MSlider* AddSlider(MTabLayout& layout, unsigned id, int minimum, int maximum, int position) {
  MSlider* slider = Add(layout, new MSlider(&layout, id, MRect()));
  slider->SetImage(kSliderBack, 2);
  slider->SetThumbImage(kSliderThumb);
  slider->SetMinProgress(minimum);
  slider->SetMaxProgress(maximum);
  slider->SetProgress(position);
  slider->SetShowText(0);
  return slider;
}

CColorButton* AddColour(MTabLayout& layout, unsigned id, const wchar_t* group) {
  CColorButton* button = Add(layout, new CColorButton(&layout, id, MRect()));
  button->SetGroupName(group);
  return button;
}

// The null check covers ids that the dialog's GetControl does not find.
void Place(MControl* control, int left, int top, int right, int bottom) {
  if (control) control->SetRect(MRect(left, top, right, bottom));
}

}  // namespace

// The picture as the worker reaches it: the key list under the control's own lock.
class LightPage::LiveKeys final : public LivePicture {
 public:
  // Holds the page rather than the control, so each call reads keyboard_ afresh and does nothing
  // or returns nothing before Build.
  explicit LiveKeys(LightPage& page) : page_(page) {}
  void SetKeyColour(int keyCode, uint32_t colour) override {
    if (KeyboardCtrl* keyboard = page_.keyboard_)
      keyboard->SetKeyColor(static_cast<uint32_t>(keyCode), colour);
  }
  // Values are copied while `locked` lives, so the returned vector keeps no pointers into the
  // control's key list.
  std::vector<KeyColour> KeyColours() const override {
    std::vector<KeyColour> keys;
    KeyboardCtrl* keyboard = page_.keyboard_;
    if (!keyboard) return keys;
    KeyboardCtrl::LockedKeys locked = keyboard->LockKeyItems();
    keys.reserve(locked.size());
    for (const KEY_INFO* key : locked)
      keys.push_back({static_cast<int>(key->key_value), static_cast<uint32_t>(key->colour)});
    return keys;
  }

 private:
  LightPage& page_;
};

// live_ exists from construction, so Live() can be handed to the worker before Build runs.
LightPage::LightPage(WorkerTaskQueue& queue)
    : queue_(queue), live_(std::make_unique<LiveKeys>(*this)) {}

// Defined here because LiveKeys is only complete in this file, which the unique_ptr's deleter
// needs.
LightPage::~LightPage() = default;

LivePicture& LightPage::Live() { return *live_; }

// dialog_ is stored first because Layout, ApplyLanguage and Show find controls through it.
void LightPage::Build(MDialog& dialog, MTabLayout& layout) {
  dialog_ = &dialog;
  auto* background = Add(layout, new CArea(&layout, kLightBackground, MRect()));
  background->SetTransparent(kAreaAlpha, kAreaAlpha, kAreaColour);
  list_ = Add(layout, new DListBox(&layout, kLightModeList, MRect()));
  list_icons_ = std::make_unique<MImageList>();
  list_icons_->AddImage(SkinFilePath(L"icon//icon_circle.png"), 1, 2);
  list_->SetImageList(list_icons_.get());

  keyboard_ = Add(layout, new KeyboardCtrl(&layout, kLightKeyboard, MRect()));
  keyboard_->SetKeyboardCtrlMode(KBMODE_LIGHT);

  auto* settings = Add(layout, new CArea(&layout, kLightSettingsArea, MRect()));
  settings->SetTransparent(kAreaAlpha, kAreaAlpha, kAreaColour);
  AddLabel(layout, kLightBrightnessLabel);
  // Brightness starts at 4 and speed at 3 on a 1..4 range; the maxima are replaced at the end of
  // Build.
  brightness_ = AddSlider(layout, kLightBrightness, 1, 4, 4);
  AddLabel(layout, kLightSpeedLabel);
  speed_ = AddSlider(layout, kLightSpeed, 1, 4, 3);
  AddLabel(layout, kLightDirectionLabel);
  for (int i = 0; i < 4; ++i) {
    directions_[i] = Add(layout, new CRadioButton(&layout, kLightLeft + i, MRect()));
    directions_[i]->SetImage(kDirectionImages[i], 8);
    directions_[i]->SetGroupName(i < 2 ? kLeftRightGroup : kUpDownGroup);
  }
  // Left and up start checked, one button in each direction group.
  directions_[0]->SetControlCheck(1);
  directions_[2]->SetControlCheck(1);
  apply_ = Add(layout, new MButton(&layout, kLightApply, MRect()));
  apply_->SetImage(L"btn_apply.png", 4);
  apply_->SetTextColor(kWhite);

  AddLabel(layout, kLightPresetLabel);
  // Presets 0 to 6 take solid colours from kPresetColours; the eighth shows a picture instead.
  for (int i = 0; i < 8; ++i) {
    presets_[i] = AddColour(layout, kLightPresetFirst + i, kPresetGroup);
    if (i < 7) {
      presets_[i]->SetColor(kPresetColours[i]);
    } else {
      presets_[i]->SetImage(L"btn_colorful.png", 4);
    }
  }
  AddLabel(layout, kLightGradientLabel);
  for (int i = 0; i < 8; ++i) {
    gradients_[i] = AddColour(layout, kLightGradientFirst + i, kGradientGroup);
    // The gradient pictures are numbered from 1, so index 0 uses btn_colorful1.png and index 7
    // uses btn_colorful8.png.
    gradients_[i]->SetImage(L"btn_colorful" + std::to_wstring(i + 1) + L".png", 4);
  }
  custom_ = AddColour(layout, kLightCustomColour, kCustomGroup);
  custom_->SetColor(kDefaultLightColour);
  colourful_ = Add(layout, new CCheckButton(&layout, kLightColourful, MRect()));
  colourful_->SetImage(L"btn_checkbox.png", 8);
  colourful_->SetTextColor(kLabel);

  AddLabel(layout, kLightPaletteLabel);
  auto* paletteArea = Add(layout, new CArea(&layout, kLightPaletteArea, MRect()));
  paletteArea->SetTransparent(0, 0, kAreaColour);
  palette_ = Add(layout, new CirclePalette(&layout, kLightPalette, MRect()));
  palette_->SetImage(L"img_circlepalette.png", 1);
  for (int c = 0; c < 3; ++c) {
    AddLabel(layout, kLightChannelLabelFirst + c, kChannelNames[c]);
    // The channel range 0..255 matches the three-character limit on each edit.
    channel_sliders_[c] = AddSlider(layout, kLightChannelSliderFirst + c, 0, 255, 0);
    channel_edits_[c] = Add(layout, new MEdit(&layout, kLightChannelEditFirst + c, MRect()));
    channel_edits_[c]->SetImage(L"img_edit.png", 4);
    channel_edits_[c]->SetTextColor(kWhite);
    channel_edits_[c]->SetLimitText(3);
  }
  for (int i = 0; i < 8; ++i) {
    defaults_[i] = AddColour(layout, kLightDefaultColourFirst + i, kDefaultGroup);
    defaults_[i]->SetColor(kDefaultColours[i]);
  }
  // Channel sliders and edits start from the palette's currently selected colour.
  ShowChannels(palette_->GetSelectColor());
  // Reapplies maxima that SetSliderMaxima may have stored before the sliders existed.
  SetSliderMaxima(brightness_max_, speed_max_);
  ApplyLanguage();
}

// Does nothing before Build; w and h turn the inclusive right and bottom into sizes.
void LightPage::Layout(const MRect& area) {
  if (!list_) return;
  const int w = area.right + 1;
  const int h = area.bottom + 1;
  const int top = h - kSettingsHeight;
  // The background area and the mode list share one rectangle, so the list is drawn over the area.
  Place(dialog_->GetControl(kLightBackground), 80, 100, 320, h - 1);
  Place(list_, 80, 100, 320, h - 1);
  Place(keyboard_, 330, kPictureTop, w - 10, top - 10);
  Place(dialog_->GetControl(kLightSettingsArea), 330, top, w - 10, h - 1);

  // Left of x 720: brightness, speed, direction and the per-key apply button. Sliders are
  // as tall as their thumb; buttons take their pictures' size.
  Place(dialog_->GetControl(kLightBrightnessLabel), 350, top + 15, 450, top + 45);
  Place(brightness_, 460, top + 12, 700, top + 48);
  Place(dialog_->GetControl(kLightSpeedLabel), 350, top + 65, 450, top + 95);
  Place(speed_, 460, top + 62, 700, top + 98);
  Place(dialog_->GetControl(kLightDirectionLabel), 350, top + 115, 450, top + 145);
  for (int i = 0; i < 4; ++i) {
    // Left and up land at x 460, right and down at x 505, all on one row, so the two pairs take
    // the same spots.
    const int x = 460 + (i % 2) * 45;
    Place(directions_[i], x, top + 115, x + 30, top + 145);
  }
  Place(apply_, 350, h - 55, 470, h - 23);

  // From x 720: presets or gradients, the custom colour, the palette block.
  Place(dialog_->GetControl(kLightPresetLabel), 730, top + 8, 900, top + 32);
  // The gradient label takes the preset label's place; ShowPresets and ShowGradients decide which
  // of them is shown.
  Place(dialog_->GetControl(kLightGradientLabel), 730, top + 8, 900, top + 32);
  for (int i = 0; i < 8; ++i) {
    // Swatches are 24 wide on a 34 step; i = 7 gives 968 to 992, just before the custom colour at
    // 1020.
    Place(presets_[i], 730 + 34 * i, top + 38, 754 + 34 * i, top + 62);
    Place(gradients_[i], 730 + 34 * i, top + 38, 754 + 34 * i, top + 62);
  }
  Place(custom_, 1020, top + 38, 1044, top + 62);
  Place(colourful_, 1060, top + 40, w - 20, top + 60);
  Place(dialog_->GetControl(kLightPaletteLabel), 730, top + 72, 900, top + 96);
  Place(dialog_->GetControl(kLightPaletteArea), 720, top + 98, w - 10, h - 1);
  Place(palette_, 740, top + 110, 880, top + 250);
  for (int c = 0; c < 3; ++c) {
    // Channel rows start at top + 110, top + 154 and top + 198; each slider sits 4 above and below
    // its row.
    const int y = top + 110 + 44 * c;
    Place(dialog_->GetControl(kLightChannelLabelFirst + c), 900, y, 920, y + 28);
    Place(channel_sliders_[c], 925, y - 4, 1135, y + 32);
    Place(channel_edits_[c], 1145, y, 1205, y + 28);
  }
  for (int i = 0; i < 8; ++i) Place(defaults_[i], 900 + 34 * i, top + 240, 924 + 34 * i, top + 264);
  // The keyboard's rectangle has just changed, so the picture is rebuilt to fit it.
  RebuildKeys();
}

std::vector<PageRoute> LightPage::Routes() const {
  std::vector<PageRoute> routes = {
      {kLightModeList, FSN_CLICK},  {kLightKeyboard, kAnyEvent},   {kLightBrightness, FSN_CLICK},
      {kLightSpeed, FSN_CLICK},     {kLightLeft, FSN_CLICK},       {kLightRight, FSN_CLICK},
      {kLightUp, FSN_CLICK},        {kLightDown, FSN_CLICK},       {kLightApply, FSN_CLICK},
      {kLightColourful, FSN_CLICK}, {kLightPalette, FSN_COLORPICK}};
  // Every id in the inclusive preset-to-gradient range except the gradient label is routed for
  // clicks.
  for (unsigned id = kLightPresetFirst; id <= kLightGradientLast; ++id)
    if (id != kLightGradientLabel) routes.push_back({id, FSN_CLICK});
  // Channel sliders report on click, channel edits only when editing ends.
  for (unsigned c = 0; c < 3; ++c) {
    routes.push_back({kLightChannelSliderFirst + c, FSN_CLICK});
    routes.push_back({kLightChannelEditFirst + c, FSN_EDITCLOSE});
  }
  for (unsigned id = kLightDefaultColourFirst; id <= kLightDefaultColourLast; ++id)
    routes.push_back({id, FSN_CLICK});
  return routes;
}

bool LightPage::OnNotify(unsigned id, unsigned code, WPARAM, LPARAM lParam) {
  // Returns false when no rules are set or Build has not run.
  if (!rules_ || !list_) return false;
  int64_t value = 0;
  switch (id) {
    // Each case picks the value the rules need for that control: the mode list's item data, a
    // slider position, the picked colour or a default swatch's colour; any other id passes 0.
    case kLightModeList: value = list_->GetCurData(); break;
    case kLightBrightness: value = brightness_->GetProgress(); break;
    case kLightSpeed: value = speed_->GetProgress(); break;
    // The palette's colour-pick notification carries the colour in lParam.
    case kLightPalette: value = static_cast<int64_t>(lParam); break;
    default:
      if (id >= kLightChannelSliderFirst && id < kLightChannelSliderFirst + 3)
        value = channel_sliders_[id - kLightChannelSliderFirst]->GetProgress();
      if (id >= kLightDefaultColourFirst && id <= kLightDefaultColourLast)
        value = defaults_[id - kLightDefaultColourFirst]->GetColor();
      break;
  }
  return rules_->OnControl(id, code, value);
}

void LightPage::ApplyLanguage() {
  if (!list_) return;
  // Controls that are not MControlFont, or that the dialog does not find, are skipped.
  auto title = [this](unsigned id, int text) {
    if (auto* control = dynamic_cast<MControlFont*>(dialog_->GetControl(id)))
      control->SetTitle(DialogText(text));
  };
  title(kLightBrightnessLabel, lighttext::kBrightness);
  title(kLightSpeedLabel, lighttext::kSpeed);
  title(kLightDirectionLabel, lighttext::kDirection);
  title(kLightPresetLabel, lighttext::kColour);
  title(kLightGradientLabel, lighttext::kGradient);
  title(kLightPaletteLabel, lighttext::kPalette);
  apply_->SetTitle(DialogText(lighttext::kApply));
  colourful_->SetTitle(DialogText(lighttext::kColourful));
  // The modes' names follow the language.
  if (rules_ && list_->GetItemCount() > 0) rules_->ListLightModes();
}

void LightPage::SetSliderMaxima(int brightnessMax, int speedMax) {
  // Values below 1 are raised to 1; for example 0 becomes 1. They are kept even before Build,
  // which applies them later.
  brightness_max_ = std::max(1, brightnessMax);
  speed_max_ = std::max(1, speedMax);
  if (brightness_) brightness_->SetMaxProgress(brightness_max_);
  if (speed_) speed_->SetMaxProgress(speed_max_);
}

// ---- the keyboard picture ---------------------------------------------------------------------

void LightPage::ClearPicture() {
  // Both picture changes rebuild the keys at once; AddPictureKey does not, so keys added one at a
  // time show after the next rebuild.
  picture_.Clear();
  RebuildKeys();
}

void LightPage::SetPicture(const std::wstring& image, int width, int height) {
  picture_.Set(image, width, height);
  RebuildKeys();
}

// Passes keyboard_ as it stands, which is still null before Build.
void LightPage::AddPictureKey(const LayoutKey& key) { picture_.AddKey(key, keyboard_); }

void LightPage::RebuildKeys() {
  if (!keyboard_) return;
  // With a per-key mode current and modes listed, the current mode is selected again.
  picture_.Rebuild(*keyboard_);
  // A rebuilt picture shows the per-key set again.
  if (rules_ && list_ && list_->GetItemCount() > 0 && (rules_->CurrentCaps() & LIGHT_CAP_PER_KEY))
    rules_->SelectLightMode(rules_->CurrentMode());
}

// ---- LightView --------------------------------------------------------------------------------

void LightPage::Show(unsigned id, bool shown) {
  // Ids the dialog does not know, and calls before Build, are ignored.
  if (MControl* control = dialog_ ? dialog_->GetControl(id) : nullptr)
    control->SetVisible(shown ? 1 : 0);
}

void LightPage::ShowModes(const std::vector<LightModeItem>& items, int selectedMode) {
  if (!list_) return;
  list_->DeleteAllItems();
  // item.mode is stored as item data, so SetCurData selects the entry for selectedMode, not by
  // position.
  for (const LightModeItem& item : items) list_->AddString(item.text, item.mode, 0);
  list_->SetCurData(selectedMode);
}

void LightPage::SetPreviewMode(int mode) {
  if (keyboard_) keyboard_->SetKeyboardCtrlMode(mode);
}
void LightPage::SetPreviewSpeed(int speed) {
  if (keyboard_) keyboard_->SetLightSpeed(speed);
}
void LightPage::SetPreviewColour(bool colourful, uint32_t colour) {
  if (keyboard_) keyboard_->SetLightModeColor(colourful ? 1 : 0, colour);
}
void LightPage::SetPainting(bool painting) {
  if (keyboard_) keyboard_->EnableFrameSelect(painting ? 1 : 0);
}
void LightPage::SetBrush(uint32_t colour) {
  if (keyboard_) keyboard_->SetCustomColor(colour);
}
// Only keys named in the vector change; the others keep their colours.
void LightPage::SetKeyColours(const std::vector<KeyColour>& keys) {
  if (!keyboard_) return;
  for (const KeyColour& key : keys)
    keyboard_->SetKeyColor(static_cast<uint32_t>(key.keyCode), key.colour);
}
// Same copy under the key lock that the worker gets through LiveKeys.
std::vector<KeyColour> LightPage::KeyColours() const { return live_->KeyColours(); }

void LightPage::ShowBrightness(bool shown, int position) {
  Show(kLightBrightnessLabel, shown);
  Show(kLightBrightness, shown);
  // Position is set even when the slider is hidden, so it is right when shown again.
  if (brightness_) brightness_->SetProgress(position);
}

void LightPage::ShowSpeed(bool shown, int position) {
  Show(kLightSpeedLabel, shown);
  Show(kLightSpeed, shown);
  if (speed_) speed_->SetProgress(position);
}

void LightPage::ShowDirection(const DirectionShown& direction) {
  Show(kLightDirectionLabel, direction.label);
  for (int i = 0; i < 4; ++i) Show(kLightLeft + i, i < 2 ? direction.leftRight : direction.upDown);
  // Index from kLeft; for example kLeft + 2 gives 2, the up button.
  const int checked =
      static_cast<int>(direction.checked) - static_cast<int>(DirectionButton::kLeft);
  // Values outside 0..3 change the buttons' visibility but leave their checks alone.
  if (checked < 0 || checked > 3) return;
  directions_[checked]->SetControlCheck(1);
  // Flipping bit 0 names the other button of the same pair: 2 gives 3 and 1 gives 0.
  directions_[checked ^ 1]->SetControlCheck(0);
}

void LightPage::ShowApply(bool shown) {
  Show(kLightApply, shown);
  if (apply_) apply_->SetEnabled(shown ? 1 : 0);
  // Showing the apply button also enables the brightness slider; hiding it leaves the slider as it
  // is.
  if (shown && brightness_) brightness_->SetEnabled(1);
}

void LightPage::ShowCustomColour(bool shown) { Show(kLightCustomColour, shown); }
void LightPage::SetCustomColour(uint32_t colour) {
  if (custom_) custom_->SetColor(colour);
}
void LightPage::ShowColourful(bool shown) { Show(kLightColourful, shown); }
void LightPage::SetColourfulChecked(bool checked) {
  if (colourful_) colourful_->SetControlCheck(checked ? 1 : 0);
}
bool LightPage::ColourfulChecked() const { return colourful_ && colourful_->GetCheck() != 0; }

void LightPage::ShowPalette(bool shown) {
  // Shows or hides every id in the inclusive range from the palette label to the last default
  // colour.
  for (unsigned id = kLightPaletteLabel; id <= kLightDefaultColourLast; ++id) Show(id, shown);
}

void LightPage::ShowChannels(uint32_t colour) {
  for (int c = 0; c < 3; ++c) {
    SetChannelText(c, std::to_wstring(ChannelOf(colour, c)));
    SetChannelSlider(c, ChannelOf(colour, c));
  }
}

std::wstring LightPage::ChannelText(int channel) const {
  // Empty text before Build.
  return channel_edits_[channel] ? channel_edits_[channel]->GetEditText() : L"";
}
void LightPage::SetChannelText(int channel, const std::wstring& text) {
  if (channel_edits_[channel]) channel_edits_[channel]->SetEditText(text);
}
void LightPage::SetChannelSlider(int channel, int value) {
  if (channel_sliders_[channel]) channel_sliders_[channel]->SetProgress(value);
}

void LightPage::ShowPresets(bool shown, int checked) {
  Show(kLightPresetLabel, shown);
  for (int i = 0; i < 8; ++i) {
    Show(kLightPresetFirst + i, shown);
    // Checks only change while shown; a checked index outside 0..7, such as -1, unchecks all
    // eight.
    if (shown && presets_[i]) presets_[i]->SetControlCheck(i == checked ? 1 : 0);
  }
}

void LightPage::ShowGradients(bool shown, int checked) {
  Show(kLightGradientLabel, shown);
  for (int i = 0; i < 8; ++i) {
    Show(kLightGradientFirst + i, shown);
    if (shown && gradients_[i]) gradients_[i]->SetControlCheck(i == checked ? 1 : 0);
  }
}

void LightPage::ShowMusicControls(MusicControlSet set, bool shown) {
  const bool shortSet = set == MusicControlSet::kShort;
  // The set picks one of the two inclusive id ranges, 130..137 or 138..151.
  for (unsigned id = shortSet ? kShortMusicFirst : kLongMusicFirst;
       id <= (shortSet ? kShortMusicLast : kLongMusicLast); ++id)
    Show(id, shown);
}

bool LightPage::QueueTask(LightTask task, bool waitDialog) {
  // Before Build the window passed on is null.
  return QueueLightTask(queue_, task, waitDialog, Window());
}

HWND LightPage::Window() const { return dialog_ ? dialog_->GetSafeHwnd() : nullptr; }
