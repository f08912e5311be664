// MRichEdit: life, layout, drawing, input and properties. The text operations are in
// mrich_edit_text.cpp.
#include "tessel/controls/mrich_edit.h"

#include <algorithm>

#include "tessel/core/control_factory.h"

namespace {

// Colour of the tip and of the text while the control is disabled.
constexpr ARGB kGreyText = 0xFF808080;
// Space between an icon and the text.
constexpr int kIconGap = 4;

// Creation function for the control table; the title it is given becomes the initial text.
MControl* CreateRichEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                         int visible, int enabled) {
  return new MRichEdit(parent, id, rect, text, visible, enabled);
}

const ControlRegistrar kRegistrar(L"MRichEdit", &CreateRichEdit);

}  // namespace

MRichEdit::MRichEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                     int visible, int enabled)
    : MPanel(parent, id, rect, visible), field_(this, this) {
  enabled_ = enabled;
  tab_stop_ = 1;
  double_click_ = 1;
  enable_scroll_ = 0;  // the editor scrolls its text itself
  LayoutScrollBars();
  // A control created disabled starts with the disabled frame, matching the grey text set below.
  frame_state_ = enabled ? kFrameNormal : kFrameDisabled;
  EditEngine& e = field_.Engine();
  e.SetLimit(static_cast<size_t>(limit_));
  e.SetMaskChar(password_char_);
  e.SetText(text);
  // The base title is set directly, not through this class's override, which would also empty undo
  // and move the caret.
  MControlFont::SetControlTitle(text);
  field_.SetFont(GetGDIFont());
  field_.SetTextColor(enabled ? text_colour_ : kGreyText);
  // Needs the font set just above, since the single-line text area's height comes from the field's
  // line height.
  Relayout();
}

MRichEdit::~MRichEdit() = default;

// An icon set before there was a manager could not be looked up, so it is loaded here from the
// stored file and count.
void MRichEdit::InitControl(ControlHost* manager) {
  MPanel::InitControl(manager);
  if (manager != nullptr && !icon_file_.empty() && icon_ == nullptr)
    SetIconImage(icon_file_, icon_count_);
}

// ---- Layout -------------------------------------------------------------------------------------

MRect MRichEdit::CalcIconRect() const {
  if (icon_ == nullptr) return MRect();
  // One frame of the icon strip, placed at the left padding and centred vertically.
  const int w = icon_->Width() / std::max(icon_count_, 1);
  const int h = icon_->Height();
  const int top = (rect_.Height() - h) / 2;
  return MRect::FromXYWH(padding_.left, top, w, h);
}

MRect MRichEdit::CalcTextRect() const {
  MRect r(padding_.left, padding_.top, rect_.Width() - padding_.right,
          rect_.Height() - padding_.bottom);
  // With an icon the text starts kIconGap after it: padding 3 and an icon 16 wide put the text at
  // 23.
  if (icon_ != nullptr) r.left = CalcIconRect().right + kIconGap;
  if (!multi_line_) {
    // One line, vertically centred in the area.
    const int line = std::min(field_.GetLineHeight(), std::max(r.Height(), 0));
    r.top += (r.Height() - line) / 2;
    r.bottom = r.top + line;
  }
  // Clamped so a control too small for its padding yields an empty rectangle, never an inverted
  // one.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

// CalcTextRect is local, while the field takes window coordinates, hence the offset by the
// control's top-left.
void MRichEdit::Relayout() { field_.SetRect(CalcTextRect().Offset(rect_.left, rect_.top)); }

void MRichEdit::SetControlRect(const MRect& rect) {
  MPanel::SetControlRect(rect);
  Relayout();
}

void MRichEdit::SetTextPadding(int left, int top, int right, int bottom) {
  // Negative padding is taken as 0.
  padding_ = MRect(std::max(left, 0), std::max(top, 0), std::max(right, 0), std::max(bottom, 0));
  Relayout();
  Redraw();
}

int MRichEdit::SetIconImage(const std::wstring& file, int count) {
  icon_file_ = file;
  icon_count_ = std::max(count, 1);
  // Without a manager nothing loads, but the file and count are kept for InitControl to retry.
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(file, icon_count_) : nullptr;
  icon_ = info != nullptr ? info->image : nullptr;
  Relayout();
  Redraw();
  return icon_ != nullptr ? 1 : 0;
}

// ---- Drawing ------------------------------------------------------------------------------------

void MRichEdit::Redraw() {
  // Each visual change goes through here, so the cached picture is marked stale before the
  // repaint.
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MRichEdit::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void MRichEdit::DrawFrame(cairo_t* cache, const MRect& local) {
  if (image_ == nullptr) return;
  // Frame pictures lie side by side in FrameState order; a state past the strip uses its last
  // picture, so disabled (3) on a two-picture strip draws picture 1.
  const int count = std::max(image_count_, 1);
  const int fw = image_->Width() / count;
  MRender::DrawImageFrame(cache, image_, local, std::min(frame_state_, count - 1) * fw, 0, fw,
                          image_->Height(), frame_size_);
}

void MRichEdit::BuildCache(cairo_t* cache, cairo_t*) {
  // The cache uses local coordinates, which is why the icon and text rectangles are used
  // unshifted.
  const MRect local(0, 0, rect_.Width(), rect_.Height());
  DrawFrame(cache, local);
  if (icon_ != nullptr) {
    const int fw = icon_->Width() / std::max(icon_count_, 1);
    MRender::DrawImage(cache, icon_, CalcIconRect(), 0, 0, fw, icon_->Height());
  }
  if (field_.GetText().empty()) {
    // Single-line tips are cut with an ellipsis; multi-line tips wrap.
    const uint32_t format = multi_line_ ? MDT_WORDBREAK : (MDT_SINGLELINE | MDT_END_ELLIPSIS);
    MRender::DrawTextW(cache, tip_, CalcTextRect(), kGreyText, field_.GetFont(), format);
  }
  // The field's rectangle is in window coordinates, so its origin is passed for drawing into the
  // local cache.
  field_.Draw(cache, rect_.TopLeft());
}

// ---- Focus and state ----------------------------------------------------------------------------

void MRichEdit::SetFrameState(int state) {
  // An unchanged state does not redraw, so ordinary mouse moves leave the cache alone.
  if (state == frame_state_) return;
  frame_state_ = state;
  Redraw();
}

void MRichEdit::SetControlFocus(int focus) {
  MPanel::SetControlFocus(focus);
  // Only an enabled control opens the editor on focus; losing focus closes it.
  if (focus && enabled_) {
    field_.Open();
    SetFrameState(kFrameFocused);
  } else {
    field_.Close();
    SetFrameState(!enabled_ ? kFrameDisabled : kFrameNormal);
  }
  Redraw();
}

void MRichEdit::SetControlEnabled(int enabled) {
  // Closed first so no editing stays open on a disabled control.
  if (!enabled) field_.Close();
  MPanel::SetControlEnabled(enabled);
  field_.SetTextColor(enabled ? text_colour_ : kGreyText);
  SetFrameState(enabled ? (IsEditing() ? kFrameFocused : kFrameNormal) : kFrameDisabled);
}

void MRichEdit::SetControlVisible(int visible) {
  if (!visible) field_.Close();
  MPanel::SetControlVisible(visible);
}

// ---- Mouse --------------------------------------------------------------------------------------

int MRichEdit::OnControlMouseMove(unsigned, MPoint point) {
  // An active drag is handled before the enabled and inside checks, so it follows the pointer
  // outside the control.
  if (field_.IsDragging()) {
    field_.OnDrag(point);
    return 1;
  }
  if (!enabled_) return 0;
  const bool inside = rect_.Contains(point);
  // Hover is not shown while editing, so a move never replaces the focused frame.
  if (!IsEditing()) SetFrameState(inside ? kFrameHover : kFrameNormal);
  return inside ? 1 : 0;
}

int MRichEdit::OnControlLButtonDown(unsigned flags, MPoint point) {
  if (!enabled_) return 0;
  // Pairs this press with the release, so a release whose press was elsewhere sends no click.
  pressed_ = true;
  field_.OnButtonDown(point, (flags & MK_SHIFT) != 0);
  SendMessageW(FSN_LBUTTONDOWN, 0, 0);
  return 1;
}

int MRichEdit::OnControlLButtonUp(unsigned, MPoint point) {
  // The field always ends its drag, even on a release without a matching press.
  field_.OnButtonUp();
  if (!pressed_) return 0;
  pressed_ = false;
  if (rect_.Contains(point)) SendMessageW(FSN_CLICK, 0, 0);
  return 1;
}

int MRichEdit::OnControlLButtonDblClk(unsigned flags, MPoint point) {
  if (!enabled_) return 0;
  // While closed a double click counts as a plain press; while open the field handles it.
  if (!IsEditing()) return OnControlLButtonDown(flags, point);
  pressed_ = true;
  field_.OnDoubleClick(point);
  return 1;
}

int MRichEdit::OnControlScroll(int, unsigned direction, MPoint) {
  if (!multi_line_ || !enabled_) return 0;
  const MPoint before = GetScrollPos();
  // Direction 1 scrolls 3 lines one way, any other value 3 the other; answers 0 when the position
  // did not move.
  LineScroll(direction == 1 ? 3 : -3);
  return GetScrollPos() != before ? 1 : 0;
}

// ---- Keys of the open editor --------------------------------------------------------------------

bool MRichEdit::OnEditFieldKey(EditField&, int key, const EditKeyState& keys) {
  // Answering true consumes the key, so the field does not apply it; Alt combinations always go to
  // the field.
  if (keys.alt) return false;
  if (keys.ctrl && (key == 'Z' || key == 'Y')) {
    // Ctrl+Y and Ctrl+Shift+Z redo; Ctrl+Z alone undoes.
    if (key == 'Y' || keys.shift) Redo();
    else Undo();
    return true;
  }
  // Enter types a line break only when the editor wants it; otherwise it is swallowed.
  if (key == VK_RETURN && multi_line_) return keys.ctrl ? !want_ctrl_return_ : !want_return_;
  return false;
}

// ---- Properties ---------------------------------------------------------------------------------

void MRichEdit::ApplyFont() {
  ClearGDIFont();
  MFont font = GetGDIFont();
  // Zoom scales only the field's copy of the font: size 14 at 3/2 gives 21, and never below 1.
  if (zoom_numerator_ > 0 && zoom_denominator_ > 0)
    font.size = std::max(1, font.size * zoom_numerator_ / zoom_denominator_);
  field_.SetFont(font);
  Relayout();
  Redraw();
}

void MRichEdit::SetFont(const std::wstring& face, int size, int style) {
  MControlFont::SetFont(face, size, style);
  ApplyFont();
}

void MRichEdit::SetTextFont(const std::wstring& face) {
  MControlFont::SetTextFont(face);
  ApplyFont();
}

void MRichEdit::SetTextColor(ARGB colour) {
  MControlFont::SetTextColor(colour);
  // While disabled the field keeps its grey; SetControlEnabled applies the stored colour later.
  if (enabled_) field_.SetTextColor(colour);
  Redraw();
}

void MRichEdit::SetTipInfo(const std::wstring& tip) {
  tip_ = tip;
  Redraw();
}

void MRichEdit::SetMultiLine(bool on) {
  multi_line_ = on;
  // Each property setter keeps its bit of win_style_ in step, so GetWinStyle reflects it.
  win_style_ = on ? (win_style_ | kStyleMultiLine) : (win_style_ & ~kStyleMultiLine);
  field_.Engine().SetMultiLine(on);
  Relayout();
  field_.Reposition();
}

void MRichEdit::SetReadOnly(bool on) {
  read_only_ = on;
  win_style_ = on ? (win_style_ | kStyleReadOnly) : (win_style_ & ~kStyleReadOnly);
  field_.Engine().SetReadOnly(on);
}

void MRichEdit::SetPassword(bool on) {
  password_ = on;
  win_style_ = on ? (win_style_ | kStylePassword) : (win_style_ & ~kStylePassword);
  field_.Engine().SetPassword(on);
  field_.Reposition();
}

void MRichEdit::SetPassWordChar(wchar_t ch) {
  password_char_ = ch;
  field_.Engine().SetMaskChar(ch);
  Redraw();
}

void MRichEdit::SetWinStyle(unsigned style) {
  win_style_ = style;
  // win_style_ was replaced whole first, so bits with no meaning here are kept as given.
  SetMultiLine((style & kStyleMultiLine) != 0);
  SetPassword((style & kStylePassword) != 0);
  SetReadOnly((style & kStyleReadOnly) != 0);
  field_.Engine().SetNumberOnly((style & kStyleNumber) != 0);
  // Centre wins when both the centre and right bits are set.
  field_.SetAlignment((style & kStyleCenter) ? 1 : (style & kStyleRight) ? 2 : 0);
  Redraw();
}

void MRichEdit::SetLimitText(int limit) {
  // Zero or a negative limit restores kDefaultLimit.
  limit_ = limit > 0 ? limit : kDefaultLimit;
  field_.Engine().SetLimit(static_cast<size_t>(limit_));
}
