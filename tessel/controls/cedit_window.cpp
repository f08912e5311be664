/*
 * Wraps an EditField as the in-place editor of an MControlFont owner. Each Open copies the owner's
 * font and this object's settings into the field, and the field's notifications come back through
 * this listener. A change copies the text into the owner's title and sends FSN_TEXTCHANGE from the
 * owner. Enter takes the focus from the owner, or closes directly when the owner does not hold it.
 */
#include "tessel/controls/cedit_window.h"

#include <algorithm>

#include "tessel/core/control_host.h"
#include "tessel/core/mcontrol_font.h"

CEditWindow::CEditWindow(MControlFont* owner) : owner_(owner), field_(owner, this) {}

CEditWindow::~CEditWindow() = default;

MFont CEditWindow::EditFont() const {
  MFont font;
  font.face = owner_->GetTextFont();
  font.style = owner_->GetFontStyle();
  // A line as tall as size + 6: Pango sizes the em, so scale it by the face's line height.
  const int cell = std::max(owner_->GetFontWidth() + 6, 1);
  font.size = cell;
  // The extent of an empty string at the trial size serves as the face's line height. Both values
  // are kept at least 1 so the division is defined.
  const int line = std::max(MRender::GetTextExtent(L"", font).cy, 1);
  font.size = std::max(1, (cell * cell + line / 2) / line);
  return font;
}

bool CEditWindow::Open(const MRect& rect) {
  if (!owner_->IsEnabled()) return false;
  const MFont font = EditFont();
  MRect area = rect;
  if (area.IsEmpty()) {
    const MRect o = owner_->GetRect();
    // The default height is the font width plus 2, centred. An owner 40 pixels tall with width 14
    // gets a 16-pixel area at top 12.
    const int height = owner_->GetFontWidth() + 2;
    const int top = o.top + (o.Height() - height) / 2;
    area = MRect(o.left + 6, top, o.right - 6, top + height);
  }
  // Never shorter than a line of the font, around the same middle.
  const int line = MRender::GetTextExtent(L"", font).cy;
  // For example, an area from 10 to 20 with a 24-pixel line becomes 3 to 27 around middle 15.
  if (area.Height() < line) {
    const int middle = area.top + area.Height() / 2;
    area.top = middle - line / 2;
    area.bottom = area.top + line;
  }
  EditEngine& e = field_.Engine();
  // Every setting is applied again on each Open, which is why setters called before Open take
  // effect only then.
  e.SetLimit(static_cast<size_t>(limit_));
  e.SetNumberOnly(number_only_);
  e.SetPassword(password_);
  e.SetMaskChar(password_char_);
  e.SetReadOnly(false);
  e.SetMultiLine(false);
  field_.SetFont(font);
  field_.SetAlignment(owner_->GetAlignment());
  field_.SetTextColor(ArgbFromColorRef(text_colour_));
  field_.SetBackColor(back_colour_);
  field_.SetRect(area);
  if (ControlHost* host = owner_->GetManager();
      host != nullptr && host->GetFocusControl() != owner_)
    host->SetFocusControl(owner_);
  field_.Open(owner_->GetTitle());
  owner_->UpdateControl(1);
  return true;
}

void CEditWindow::Close() {
  if (!field_.IsOpen()) return;
  field_.Close();
  owner_->UpdateControl(1);
}

void CEditWindow::OnEditFieldChanged(EditField& field) {
  // The title is written only when it differs, but the notification is sent for every change.
  if (owner_->GetTitle() != field.GetText()) owner_->SetControlTitle(field.GetText());
  owner_->SendMessageW(FSN_TEXTCHANGE, 0, 0);
}

void CEditWindow::OnEditFieldEnter(EditField&) {
  ControlHost* host = owner_->GetManager();
  // When the owner holds the focus, taking it away is left to close the editor through the owner's
  // focus loss. Otherwise the editor closes here.
  if (host != nullptr && host->GetFocusControl() == owner_) host->SetFocusControl(nullptr);
  else Close();
}
