/*
 * Implements a single- or multi-line text field drawn from a skin strip, with an optional icon at
 * the right that acts as an inner button. While the field is closed the text lives in title_.
 * ShowEdit opens an EditField over the text rect; edits flow back through OnEditFieldChanged until
 * HideEdit copies the final text and closes it. Each setting is stored in a member and pushed to
 * the editor by ConfigureEditor, so settings made before the editor exists apply once it is
 * created. Painting goes through the control cache, which BuildCache rebuilds from edit_state_ and
 * icon_state_, and which SetStates and Redraw invalidate.
 */
#include "tessel/controls/medit.h"

#include <algorithm>

#include "tessel/core/control_factory.h"
#include "tessel/core/fonts.h"

namespace {

constexpr ARGB kGreyText = 0xFF808080;

MControl* CreateEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& text,
                     int visible, int enabled) {
  return new MEdit(parent, id, rect, text, visible, enabled);
}

// Registers the factory under the name "MEdit"; the string passed to it becomes the tip, not the
// text.
ControlRegistrar registrar(L"MEdit", &CreateEdit);

}  // namespace

MEdit::MEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& tip, int visible,
             int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1),
      tip_(tip),
      edit_font_(GetDefaultFont()) {
  tab_stop_ = 1;
  double_click_ = 1;
  text_colour_ = 0xFFFFFFFF;
  h_align_ = 0;
  // The edit state follows the enabled flag from the start, so the first paint picks the right
  // picture.
  edit_state_ = enabled ? kNormal : kDisabled;
  LayoutParts();
}

MEdit::~MEdit() = default;

MFont MEdit::GetDefaultFont() {
  // The matched family is looked up once and kept in a function-local static.
  static const std::wstring face = tessel_fonts::MatchedFamilyForFace(L"Arial");
  MFont font;
  font.face = face;
  font.size = 14;
  font.style = MFONT_REGULAR;
  return font;
}

void MEdit::InitControl(ControlHost* manager) {
  MControlFont::InitControl(manager);
  // Skin and icon loads need the manager, so they happen here. A skin set earlier is kept, and an
  // icon named before attachment is loaded now.
  if (manager == nullptr) return;
  if (image_ == nullptr) SetImage(L"img_edit.png", 4);
  if (!icon_file_.empty() && icon_ == nullptr) SetIconImage(icon_file_, icon_count_);
}

// ---- Layout -------------------------------------------------------------------------------------

MRect MEdit::CalcTextRect() const {
  const int w = rect_.Width();
  const int h = rect_.Height();
  MRect r;
  if (multi_line_) {
    r = MRect(6, 5, w - 6, h - 5);
  } else {
    // Single-line: sizes 10 and 12 get line heights 14 and 18, and other sizes use the size. The
    // height then grows to the measured line height and is capped at the control. Example: size
    // 12, measured 16, control 30 high gives height 18, top 6, rect 8,6 to w-8,24.
    int height = edit_font_.size == 10 ? 14 : edit_font_.size == 12 ? 18 : edit_font_.size;
    // Tall enough for the font's line, so that no glyph is cut.
    height = std::min(std::max(height, MRender::GetTextExtent(L"", edit_font_).cy), h);
    const int top = (h - height) / 2;
    r = MRect(8, top, w - 8, top + height);
  }
  // With an icon, the text stops 6 pixels before it. icon_rect_ is absolute, so rect_.left is
  // taken off to compare.
  if (icon_ != nullptr && !icon_rect_.IsEmpty())
    r.right = std::min(r.right, icon_rect_.left - rect_.left - 6);
  return r;
}

MRect MEdit::GetTextRect() const { return text_rect_.IsEmpty() ? CalcTextRect() : text_rect_; }

void MEdit::LayoutParts() {
  if (icon_ != nullptr) {
    // One picture of the icon strip, placed 9 pixels in from the right edge and centred
    // vertically. Example: a 64x16 strip of 4 in a control spanning x 100 to 300 is 16 wide, from
    // 275 to 291.
    const int iw = icon_->Width() / std::max(icon_count_, 1);
    const int ih = icon_->Height();
    const int right = rect_.right - 9;
    const int top = rect_.top + (rect_.Height() - ih) / 2;
    icon_rect_ = MRect(right - iw, top, right, top + ih);
  } else {
    icon_rect_ = MRect();
  }
  // The editor takes an absolute rect, hence the offset by the control's top-left.
  if (editor_) editor_->SetRect(GetTextRect().Offset(rect_.left, rect_.top));
}

void MEdit::SetControlRect(const MRect& rect) {
  MControlFont::SetControlRect(rect);
  LayoutParts();
}

void MEdit::SetTextRect(const MRect& rect) {
  text_rect_ = rect;
  LayoutParts();
  Redraw();
}

int MEdit::SetIconImage(const std::wstring& file, int count) {
  icon_file_ = file;
  icon_count_ = std::max(count, 1);
  // Without a manager only the name and count are kept, and InitControl loads the icon later. The
  // count is at least 1, so the strip width is never divided by zero.
  ImgResInfo* info = manager_ != nullptr ? manager_->AddImgResInfo(file, icon_count_) : nullptr;
  icon_ = info != nullptr ? info->image : nullptr;
  LayoutParts();
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  // Answers 0 whenever no image came back, including before attachment.
  return icon_ != nullptr ? 1 : 0;
}

bool MEdit::OverIcon(MPoint point) const { return icon_ != nullptr && icon_rect_.Contains(point); }

// ---- Editor
// --------------------------------------------------------------------------------------

void MEdit::ConfigureEditor() {
  // Called after each setting change so that an existing editor matches the members; nothing
  // happens before the editor exists.
  if (!editor_) return;
  EditEngine& e = editor_->Engine();
  e.SetLimit(limit_ > 0 ? static_cast<size_t>(limit_) : 0);
  e.SetNumberOnly(number_only_ != 0);
  e.SetReadOnly(read_only_ != 0);
  e.SetPassword(password_ != 0);
  e.SetMaskChar(password_char_);
  e.SetMultiLine(multi_line_ != 0);
  editor_->SetFont(edit_font_);
  editor_->SetAlignment(h_align_);
  editor_->SetTextColor(text_colour_);
  editor_->SetBackColor(edit_back_colour_);
  editor_->SetCharMessages(char_messages_ != 0);
  editor_->SetRect(GetTextRect().Offset(rect_.left, rect_.top));
}

void MEdit::ShowEdit() {
  // Read-only or disabled fields never open, and an open editor is not reopened.
  if (read_only_ || !enabled_ || IsEditFocused()) return;
  // The editor is created once and then reused.
  if (!editor_) editor_ = std::make_unique<EditField>(this, static_cast<Listener*>(this));
  ConfigureEditor();
  editor_->Open(title_);
  focused_ = 1;
  if (manager_ != nullptr && manager_->GetFocusControl() != this) manager_->SetFocusControl(this);
  SetStates(kEditing, icon_state_);
  SendMessageW(FSN_EDITOPEN, 0, 0);
}

void MEdit::HideEdit() {
  if (!IsEditFocused()) return;
  editor_->Close();
  // title_ takes the editor's text before FSN_EDITCLOSE is sent, so a handler reads the final
  // value.
  if (editor_->GetText() != title_) title_ = editor_->GetText();
  SetStates(enabled_ ? kNormal : kDisabled, icon_state_);
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
  SendMessageW(FSN_EDITCLOSE, 0, 0);
}

void MEdit::OnEditFieldChanged(EditField& field) {
  // Each change is copied into title_ at once and announced. The cache is marked stale, but no
  // repaint is requested here.
  title_ = field.GetText();
  cache_valid_ = 0;
  SendMessageW(FSN_TEXTCHANGE, 0, 0);
}

// Enter closes the editor and keeps the typed text.
void MEdit::OnEditFieldEnter(EditField&) { HideEdit(); }

// The current editor is closed first, keeping its text. The new one is owned from here on and gets
// the current settings. Passing the same editor changes nothing.
void MEdit::SetEditWindow(EditField* editor) {
  if (editor == editor_.get()) return;
  HideEdit();
  editor_.reset(editor);
  ConfigureEditor();
}

// ---- Text
// ----------------------------------------------------------------------------------------

void MEdit::SetControlTitle(const std::wstring& title) {
  MControlFont::SetControlTitle(title);
  if (IsEditFocused()) editor_->SetText(title);
}

std::wstring MEdit::GetControlTitle() const {
  // Reading the title closes an open editor first, so the answer includes what was typed.
  // GetEditText reads without closing.
  const_cast<MEdit*>(this)->HideEdit();
  return title_;
}

void MEdit::SetEditText(const std::wstring& text) {
  MControlFont::SetControlTitle(text);
  if (IsEditFocused()) editor_->SetText(text);
  cache_valid_ = 0;
}

// While editing, the live text comes from the editor, which stays open.
std::wstring MEdit::GetEditText() const { return IsEditFocused() ? editor_->GetText() : title_; }

std::wstring MEdit::GetTitleEx() const {
  // One mask character per stored character: "abc" with '*' shows "***".
  return password_ ? std::wstring(title_.size(), password_char_) : title_;
}

void MEdit::SetTipInfo(const std::wstring& tip) {
  tip_ = tip;
  Redraw();
}

void MEdit::SetTextColor(ARGB colour) {
  MControlFont::SetTextColor(colour);
  ConfigureEditor();
  Redraw();
}

// ---- Settings ---------------------------------------------------------------------------------

void MEdit::SetEditFont(const std::wstring& face, int size, int bold, int underline, int italic) {
  edit_font_.face = face;
  edit_font_.size = size;
  // The flags replace the whole style, so any other style bit is dropped.
  edit_font_.style =
      (bold ? MFONT_BOLD : 0) | (italic ? MFONT_ITALIC : 0) | (underline ? MFONT_UNDERLINE : 0);
  // The font size decides the single-line text rect, so layout runs before the editor is updated.
  LayoutParts();
  ConfigureEditor();
  Redraw();
}

void MEdit::SetEditFont() {
  // The masked style bits are non-zero flags, which the int parameters take as true.
  SetEditFont(font_face_, font_size_, font_style_ & MFONT_BOLD, font_style_ & MFONT_UNDERLINE,
              font_style_ & MFONT_ITALIC);
}

void MEdit::SetEditBKColor(COLORREF colour) {
  edit_back_colour_ = colour;
  ConfigureEditor();
  Redraw();
}

void MEdit::SetLimitText(int limit) {
  limit_ = std::max(limit, 0);
  ConfigureEditor();
}

void MEdit::SetPassWordChar(wchar_t ch) {
  password_char_ = ch;
  ConfigureEditor();
  Redraw();
}

void MEdit::EnablePassWord(int on) {
  password_ = on ? 1 : 0;
  ConfigureEditor();
  Redraw();
}

void MEdit::EnableMultLine(int on) {
  multi_line_ = on ? 1 : 0;
  LayoutParts();
  ConfigureEditor();
  Redraw();
}

void MEdit::SetReadOnly(int on) {
  read_only_ = on ? 1 : 0;
  // Turning read-only on closes an open editor, and ShowEdit then refuses to reopen it.
  if (read_only_) HideEdit();
  ConfigureEditor();
}

void MEdit::SetNumberOnly(int on) {
  number_only_ = on ? 1 : 0;
  ConfigureEditor();
}

void MEdit::EnableCharMessage(int on) {
  char_messages_ = on ? 1 : 0;
  ConfigureEditor();
}

// ---- Input
// ---------------------------------------------------------------------------------------

void MEdit::Redraw() {
  cache_valid_ = 0;
  if (visible_) UpdateControl(1);
}

void MEdit::SetStates(int edit_state, int icon_state) {
  // An unchanged pair causes no repaint.
  if (edit_state == edit_state_ && icon_state == icon_state_) return;
  edit_state_ = edit_state;
  icon_state_ = icon_state;
  Redraw();
}

void MEdit::SetControlFocus(int focus) {
  MControlFont::SetControlFocus(focus);
  // Gaining the focus opens the editor, subject to ShowEdit's read-only and enabled checks; losing
  // it closes the editor.
  if (focus) ShowEdit();
  else HideEdit();
}

void MEdit::SetControlVisible(int visible) {
  // The editor closes before the base hides or disables the control, so its text is kept.
  if (!visible) HideEdit();
  MControlFont::SetControlVisible(visible);
}

void MEdit::SetControlEnabled(int enabled) {
  if (!enabled) HideEdit();
  MControlFont::SetControlEnabled(enabled);
  edit_state_ = enabled ? kNormal : kDisabled;
  icon_state_ = 0;
  cache_valid_ = 0;
}

int MEdit::OnControlMouseMove(unsigned, MPoint point) {
  // An editor drag continues wherever the pointer moves, even outside the control or while
  // disabled.
  if (editor_ && editor_->IsDragging()) {
    editor_->OnDrag(point);
    return 1;
  }
  if (!enabled_) return 0;
  const bool inside = rect_.Contains(point);
  const int edit = IsEditFocused() ? kEditing : inside ? kHover : kNormal;
  // The icon keeps its pressed picture (2) while pressed; otherwise it is 1 only while the pointer
  // is over it.
  const int icon = icon_pressed_ ? 2 : OverIcon(point) ? 1 : 0;
  SetStates(edit, icon);
  return inside ? 1 : 0;
}

int MEdit::OnControlLButtonDown(unsigned flags, MPoint point) {
  if (!enabled_) return 0;
  // A press on the icon closes the editor and sends FSN_TABPRESS. The release decides whether
  // FSN_INNERBUTTONUP follows.
  if (OverIcon(point)) {
    icon_pressed_ = true;
    SetStates(edit_state_, 2);
    HideEdit();
    SendMessageW(FSN_TABPRESS, 0, 0);
    return 1;
  }
  // A press on an open editor places the caret, unless the editor has only just been opened
  // by the focus this press brought (then it is the opening click, and all stays selected).
  if (IsEditFocused() && editor_->IsTouched()) {
    editor_->OnButtonDown(point, (flags & MK_SHIFT) != 0);
    return 1;
  }
  // Marks this press so that its release sends FSN_CLICK if it ends inside.
  opening_press_ = true;
  ShowEdit();
  // ShowEdit may refuse, for example when read-only; then the state is kept.
  SetStates(IsEditFocused() ? kEditing : edit_state_, icon_state_);
  SendMessageW(FSN_LBUTTONDOWN, 0, 0);
  return 1;
}

int MEdit::OnControlLButtonUp(unsigned, MPoint point) {
  // Any editor drag ends on release, whatever else the release means.
  if (editor_) editor_->OnButtonUp();
  if (icon_pressed_) {
    icon_pressed_ = false;
    // FSN_INNERBUTTONUP needs both the press and the release on the icon; a release elsewhere only
    // clears the pressed picture.
    const bool on_icon = OverIcon(point);
    SetStates(edit_state_, on_icon ? 1 : 0);
    if (on_icon) {
      HideEdit();
      SendMessageW(FSN_INNERBUTTONUP, 0, 0);
    }
    return 1;
  }
  if (opening_press_) {
    opening_press_ = false;
    if (rect_.Contains(point)) {
      // An open editor keeps the editing picture; a field that did not open shows hover.
      if (!IsEditFocused()) SetStates(kHover, icon_state_);
      SendMessageW(FSN_CLICK, 0, 0);
    }
    return 1;
  }
  // Releases that did not start with a press here answer 0.
  return 0;
}

int MEdit::OnControlLButtonDblClk(unsigned flags, MPoint point) {
  if (!enabled_) return 0;
  // Unless an editor that has already been used is open and the pointer is off the icon, a
  // double-click takes the press path, which can open the editor or press the icon.
  if (!IsEditFocused() || !editor_->IsTouched() || OverIcon(point))
    return OnControlLButtonDown(flags, point);
  editor_->OnDoubleClick(point);
  return 1;
}

int MEdit::OnControlKeyDown(int key, int repeat, int modifiers) {
  // Space with no modifiers on a focused, closed field sends the press and click messages without
  // opening the editor.
  if (key == VK_SPACE && modifiers == 0 && focused_ && enabled_ && !IsEditFocused()) {
    SendMessageW(FSN_LBUTTONDOWN, 0, 0);
    SendMessageW(FSN_CLICK, 0, 0);
    return 1;
  }
  return MControlFont::OnControlKeyDown(key, repeat, modifiers);
}

// ---- Drawing
// -------------------------------------------------------------------------------------

void MEdit::DrawControl(cairo_t* cr, const MRect& paint) { DrawThroughCache(cr, paint); }

void MEdit::BuildCache(cairo_t* cache, cairo_t*) {
  const MRect local(0, 0, rect_.Width(), rect_.Height());
  const bool open = IsEditFocused();
  // Disabled wins over editing, and editing wins over the stored state. The slot is clamped to the
  // strip's last picture.
  const int slot = !enabled_ ? kDisabled : open ? kEditing : edit_state_;
  if (image_ != nullptr) {
    const int count = std::max(image_count_, 1);
    const int fw = image_->Width() / count;
    MRender::DrawImageFrame(cache, image_, local, std::min(slot, count - 1) * fw, 0, fw,
                            image_->Height(), frame_size_);
  }
  if (open) {
    // The open editor draws the text itself and is given the control's top-left.
    editor_->Draw(cache, rect_.TopLeft());
  } else {
    const MRect text_rect = GetTextRect();
    // Empty text shows the tip in grey; disabled text is grey too.
    const bool tip = title_.empty();
    const std::wstring shown = tip ? tip_ : GetTitleEx();
    const ARGB colour = tip || !enabled_ ? kGreyText : text_colour_;
    uint32_t format = multi_line_ ? (MDT_WORDBREAK | MDT_VCENTER)
                                  : (MDT_SINGLELINE | MDT_VCENTER | MDT_END_ELLIPSIS);
    // h_align_ 1 centres and 2 right-aligns; other values add no alignment flag.
    if (h_align_ == 1) format |= MDT_CENTER;
    else if (h_align_ == 2) format |= MDT_RIGHT;
    MRender::DrawTextW(cache, shown, text_rect, colour, edit_font_, format);
  }
  if (icon_ != nullptr) {
    const int count = std::max(icon_count_, 1);
    const int fw = icon_->Width() / count;
    // The cache is drawn from the origin, so the absolute icon rect is moved back by the control's
    // top-left.
    const MRect at = icon_rect_.Offset(-rect_.left, -rect_.top);
    MRender::DrawImage(cache, icon_, at, std::min(icon_state_, count - 1) * fw, 0, fw,
                       icon_->Height());
  }
}
