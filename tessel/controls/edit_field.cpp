/*
 * Connects an EditEngine to an owner control. Host key and character calls and mouse events act on
 * the engine, then Refresh scrolls the caret into view, places the window caret, tells the
 * listener and asks the owner to repaint. Layout comes from MRender measuring the display text, so
 * password text is measured by its masks. WrapWidth is -1 for one line and the rect's width for
 * several. The scroll offsets feed TextOrigin, which every caret, hit and drawing position uses,
 * so they are updated before the caret is placed. Open makes the field the host's text input
 * target; Close and the destructor clear it.
 */
#include "tessel/controls/edit_field.h"

#include <algorithm>

#include "tessel/core/cairo_saved.h"
#include "tessel/core/control_host.h"
#include "tessel/core/mcontrol.h"

namespace {

// Keys that type a character (it arrives as WM_CHAR): taken while open, so that no hot key of
// another control fires while the user types.
bool IsTypingKey(int vk) {
  // When the engine does not take one of these keys, OnTextInputKey still answers 1 for it.
  return vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ||
         (vk >= 0x60 && vk <= 0x6F) || (vk >= 0xBA && vk <= 0xDF);
}

}  // namespace

std::wstring EditField::WindowClipboard::GetText() {
  // Without an owner or host, a paste gets empty text, which Paste refuses.
  ControlHost* host = owner_ != nullptr ? owner_->GetManager() : nullptr;
  return host != nullptr ? host->GetClipboardText() : std::wstring();
}

void EditField::WindowClipboard::SetText(const std::wstring& text) {
  if (ControlHost* host = owner_ != nullptr ? owner_->GetManager() : nullptr)
    host->SetClipboardText(text);
}

EditField::EditField(MControl* owner, Listener* listener)
    : owner_(owner), listener_(listener), clipboard_(owner) {}

EditField::~EditField() {
  // An open field also hides the caret; the field is cleared as target either way.
  if (ControlHost* host = owner_ != nullptr ? owner_->GetManager() : nullptr) {
    if (open_) host->ShowCaret(0);
    host->ClearTextInputTarget(this);
  }
}

void EditField::SetRect(const MRect& rect) {
  rect_ = rect;
  // A new rect or font changes the layout, so the scroll is recomputed. The caret is placed only
  // while open.
  KeepCaretVisible();
  if (open_) PlaceCaret();
}

void EditField::SetFont(const MFont& font) {
  font_ = font;
  KeepCaretVisible();
  if (open_) PlaceCaret();
}

void EditField::SetAlignment(int horizontal) { h_align_ = horizontal; }

void EditField::Open(const std::wstring& text) {
  // SetText puts the caret at the end and SelectAll keeps it there with the anchor at 0. Scrolling
  // starts from 0, so KeepCaretVisible brings the end of a long text into view.
  engine_.SetText(text);
  engine_.SelectAll();
  scroll_x_ = scroll_y_ = 0;
  Open();
}

void EditField::Open() {
  open_ = true;
  dragging_ = false;
  touched_ = false;
  if (ControlHost* host = owner_->GetManager()) host->SetTextInputTarget(this);
  KeepCaretVisible();
  PlaceCaret();
}

void EditField::Close() {
  if (!open_) return;
  open_ = false;
  dragging_ = false;
  if (ControlHost* host = owner_->GetManager()) {
    host->ShowCaret(0);
    host->ClearTextInputTarget(this);
  }
}

void EditField::SetText(const std::wstring& text) {
  engine_.SetText(text);
  KeepCaretVisible();
  if (open_) PlaceCaret();
}

// -1 means no wrapping; a multi-line width is at least 1, so an empty rect still lays out.
int EditField::WrapWidth() const { return engine_.IsMultiLine() ? std::max(rect_.Width(), 1) : -1; }

void EditField::Reposition() {
  KeepCaretVisible();
  PlaceCaret();
  owner_->UpdateControl(1);
}

MSize EditField::GetTextSize() const {
  return MRender::GetTextExtent(engine_.DisplayText(), font_, WrapWidth());
}

// The extent of an empty string gives one line's height.
int EditField::GetLineHeight() const { return MRender::GetTextExtent(L"", font_).cy; }

int EditField::MaxScrollX() const {
  if (engine_.IsMultiLine()) return 0;
  // The +1 leaves a column for the caret after the last character: text 200 wide in a rect 100
  // wide allows 101.
  return std::max(0, GetTextSize().cx + 1 - std::max(rect_.Width(), 1));
}

int EditField::MaxScrollY() const {
  if (!engine_.IsMultiLine()) return 0;
  // The caret may stand on an empty last line the text's extent leaves out.
  const MRect caret = MRender::TextIndexToRect(engine_.DisplayText(), font_,
                                               engine_.Text().size(), WrapWidth());
  const int height = std::max(GetTextSize().cy, caret.bottom);
  return std::max(0, height - std::max(rect_.Height(), 1));
}

void EditField::ScrollTo(int x, int y) {
  const int new_x = std::clamp(x, 0, MaxScrollX());
  const int new_y = std::clamp(y, 0, MaxScrollY());
  // Unchanged offsets cause no caret move and no repaint.
  if (new_x == scroll_x_ && new_y == scroll_y_) return;
  scroll_x_ = new_x;
  scroll_y_ = new_y;
  PlaceCaret();
  owner_->UpdateControl(1);
}

MPoint EditField::TextOrigin() const {
  const std::wstring shown = engine_.DisplayText();
  const MSize extent = MRender::GetTextExtent(shown, font_, WrapWidth());
  // Several lines start at the rect's top-left, scrolled up only; alignment applies to one line
  // alone.
  if (engine_.IsMultiLine()) return MPoint(rect_.left, rect_.top - scroll_y_);
  const int room = rect_.Width();
  int x = rect_.left - scroll_x_;
  // Alignment applies only while the text plus the caret column fits; wider text is scrolled from
  // the left. With room 100 and extent 40, centre gives left+30 and right gives right-41.
  if (extent.cx + 1 <= room) {
    if (h_align_ == 1) x = rect_.left + (room - extent.cx) / 2;
    else if (h_align_ == 2) x = rect_.right - extent.cx - 1;
  }
  // The line is centred vertically in the rect.
  return MPoint(x, rect_.top + (rect_.Height() - extent.cy) / 2);
}

void EditField::KeepCaretVisible() {
  if (engine_.IsMultiLine()) {
    scroll_x_ = 0;
    const int room = std::max(rect_.Height(), 1);
    const MRect caret =
        MRender::TextIndexToRect(engine_.DisplayText(), font_, engine_.Caret(), WrapWidth());
    // Scrolls just enough to show the whole caret cell above or below, then clamps to the text.
    if (caret.top - scroll_y_ < 0) scroll_y_ = caret.top;
    else if (caret.bottom - scroll_y_ > room) scroll_y_ = caret.bottom - room;
    scroll_y_ = std::clamp(scroll_y_, 0, MaxScrollY());
    return;
  }
  const std::wstring shown = engine_.DisplayText();
  const int room = std::max(rect_.Width(), 1);
  // One line is measured without wrapping.
  const int text_width = MRender::GetTextExtent(shown, font_).cx;
  const int caret_x = MRender::TextIndexToRect(shown, font_, engine_.Caret()).left;
  // With caret_x 250, room 100 and scroll 0, 250 exceeds 99, so the scroll becomes 151 and the
  // caret stands in the last column.
  if (caret_x - scroll_x_ < 0) scroll_x_ = caret_x;
  else if (caret_x - scroll_x_ > room - 1) scroll_x_ = caret_x - room + 1;
  // No empty room at the right once the text is shorter again.
  scroll_x_ = std::clamp(scroll_x_, 0, std::max(0, text_width + 1 - room));
}

MRect EditField::GetCaretRect() const { return GetCharRect(engine_.Caret()); }

MRect EditField::GetCharRect(size_t index) const {
  const MPoint origin = TextOrigin();
  const MRect r = MRender::TextIndexToRect(engine_.DisplayText(), font_, index, WrapWidth());
  return r.Offset(origin.x, origin.y);
}

void EditField::PlaceCaret() {
  ControlHost* host = owner_->GetManager();
  if (host == nullptr || !open_) return;
  const MRect caret = GetCaretRect();
  // Only a caret wholly outside the rect is hidden; one line never hides it.
  if (engine_.IsMultiLine() && (caret.bottom <= rect_.top || caret.top >= rect_.bottom)) {
    host->ShowCaret(0);  // scrolled out of view
    return;
  }
  // Created anew on every placement so its size follows the caret cell, which changes with the
  // font.
  host->CreateCaret(caret.Width(), caret.Height());
  host->SetCaretPos(owner_, caret.left, caret.top);
  host->ShowCaret(1);  // shown at once after every move, then blinking
}

void EditField::Refresh(bool changed) {
  // The scroll comes before PlaceCaret because the caret rect depends on TextOrigin.
  KeepCaretVisible();
  PlaceCaret();
  if (changed && listener_ != nullptr) listener_->OnEditFieldChanged(*this);
  owner_->UpdateControl(1);
}

size_t EditField::IndexAt(MPoint point) const {
  const MPoint origin = TextOrigin();
  // Taking off the origin accounts for scrolling and alignment before the hit test.
  return MRender::TextPointToIndex(engine_.DisplayText(), font_,
                                   MPoint(point.x - origin.x, point.y - origin.y), WrapWidth());
}

void EditField::OnButtonDown(MPoint point, bool extend) {
  if (!open_) return;
  touched_ = true;
  // With extend the anchor stays, so a shift-press selects from it.
  engine_.MoveCaret(IndexAt(point), extend);
  dragging_ = true;
  Refresh(false);
}

void EditField::OnDrag(MPoint point) {
  if (!open_ || !dragging_) return;
  const size_t before = engine_.Caret();
  engine_.MoveCaret(IndexAt(point), true);
  // Only a move that shifts the caret repaints.
  if (engine_.Caret() != before) Refresh(false);
}

void EditField::OnDoubleClick(MPoint point) {
  if (!open_) return;
  touched_ = true;
  const std::wstring shown = engine_.DisplayText();
  size_t pos = IndexAt(point);
  // The character under the point: the one before the caret position when the point lies
  // in the right half of it.
  const MPoint origin = TextOrigin();
  if (pos > 0 && MRender::TextIndexToRect(shown, font_, pos, WrapWidth()).left + origin.x > point.x)
    --pos;
  engine_.SelectWordAt(pos);
  dragging_ = false;
  Refresh(false);
}

bool EditField::MoveLine(int direction, bool extend) {
  if (!engine_.IsMultiLine()) return false;
  const std::wstring shown = engine_.DisplayText();
  const MRect caret = MRender::TextIndexToRect(shown, font_, engine_.Caret(), WrapWidth());
  // One pixel past the caret cell, at the caret's x, lands in the neighbouring line. Above the
  // first line the caret goes to the start. Only a one-line editor returns false, so the caller
  // falls back.
  const int y = direction < 0 ? caret.top - 1 : caret.bottom + 1;
  if (y < 0) {
    engine_.MoveCaret(0, extend);
    return true;
  }
  engine_.MoveCaret(MRender::TextPointToIndex(shown, font_, MPoint(caret.left, y), WrapWidth()),
                    extend);
  return true;
}

void EditField::WillChange() {
  if (listener_ != nullptr) listener_->OnEditFieldWillChange(*this);
}

int EditField::OnTextInputKey(int key, const EditKeyState& keys) {
  if (!open_) return 0;
  touched_ = true;
  // The listener sees every key first, and one it takes is answered with 1.
  if (listener_ != nullptr && listener_->OnEditFieldKey(*this, key, keys)) return 1;
  if (key == VK_RETURN && !keys.alt) {
    // Enter goes through TypeChar, so read-only and the limit still apply.
    if (engine_.IsMultiLine()) {
      WillChange();
      Refresh(engine_.TypeChar(L'\n'));
    } else if (listener_ != nullptr) {
      listener_->OnEditFieldEnter(*this);
    }
    return 1;
  }
  if ((key == VK_UP || key == VK_DOWN) && !keys.alt) {
    if (!MoveLine(key == VK_UP ? -1 : 1, keys.shift)) {
      // One line: up and down move like left and right.
      engine_.HandleKey(key == VK_UP ? VK_LEFT : VK_RIGHT, keys, &clipboard_);
    }
    Refresh(false);
    return 1;
  }
  // WillChange is sent before any other key, even one that only moves the caret or is not handled.
  WillChange();
  const EditKeyResult r = engine_.HandleKey(key, keys, &clipboard_);
  if (r.handled) {
    Refresh(r.changed);
    return 1;
  }
  // Typing keys without Ctrl or Alt are still answered with 1 so they stay here; other unhandled
  // keys give 0.
  return !keys.ctrl && !keys.alt && IsTypingKey(key) ? 1 : 0;
}

int EditField::OnTextInputChar(wchar_t ch) {
  // With character messages off, the character is answered with 0.
  if (!open_ || !char_messages_) return 0;
  touched_ = true;
  // Enter arrives as a key press; its character would type a second line break.
  if (ch == L'\r' || ch == L'\n') return 1;
  WillChange();
  // A refused character still answers 1, without a refresh.
  if (engine_.TypeChar(ch)) Refresh(true);
  return 1;
}

void EditField::Draw(cairo_t* cr, MPoint origin) const {
  if (cr == nullptr || rect_.IsEmpty()) return;
  // The text area in cr's coordinates.
  const MRect area = rect_.Offset(-origin.x, -origin.y);
  CairoSaved saved(cr);
  cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
  cairo_clip(cr);
  if (back_colour_ != kNoBackground) MRender::FillSolidRect(cr, area, back_colour_);
  const std::wstring shown = engine_.DisplayText();
  const int wrap = WrapWidth();
  const MPoint at = TextOrigin();
  const int x0 = at.x - origin.x;
  const int y0 = at.y - origin.y;
  // The selection is drawn before the text so the text lies over it.
  if ((open_ || selection_always_shown_) && engine_.HasSelection()) {
    const MRect a = MRender::TextIndexToRect(shown, font_, engine_.SelStart(), wrap);
    const MRect b = MRender::TextIndexToRect(shown, font_, engine_.SelEnd(), wrap);
    auto fill = [&](int left, int top, int right, int bottom) {
      MRender::DrawColor(cr, MRect(x0 + left, y0 + top, x0 + right, y0 + bottom),
                         selection_colour_);
    };
    // On one line a single box runs from start to end. Otherwise the first line is filled from
    // a.left to the wrap width, whole lines between, and the last line from 0 to b.left.
    if (a.top == b.top) {
      fill(a.left, a.top, b.left, a.bottom);
    } else {
      const int full = std::max(wrap, 1);
      fill(a.left, a.top, full, a.bottom);
      if (b.top > a.bottom) fill(0, a.bottom, full, b.top);
      fill(0, b.top, b.left, b.bottom);
    }
  }
  if (shown.empty()) return;
  const MSize extent = MRender::GetTextExtent(shown, font_, wrap);
  const uint32_t format = (wrap < 0 ? MDT_SINGLELINE : MDT_WORDBREAK) | MDT_NOCLIP;
  // One line is drawn 2 pixels wider than its extent, and with no clipping by the layout box.
  const int width = wrap < 0 ? extent.cx + 2 : wrap;
  MRender::DrawTextW(cr, shown, MRect::FromXYWH(x0, y0, width, extent.cy), text_colour_, font_,
                     format);
}
