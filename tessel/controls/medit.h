#pragma once
// MEdit: the skinned entry field. Closed, it shows its text (masked in password mode) or, when
// empty, its tip in grey; a click, the keyboard focus or ShowEdit opens its editor over the
// text area with everything selected (30), each change by the user reports 26 with the title
// already updated, and closing (focus lost, Enter, HideEdit, reading the title) reports one 29.
// An optional icon at the right edge reports 9 on press and 31 on release.
#include <memory>
#include <string>

#include "tessel/controls/edit_field.h"
#include "tessel/core/mcontrol_font.h"

class TESSEL_API MEdit : public MControlFont, private EditField::Listener {
 public:
  // Edit states: the skin picture shown.
  enum EditState { kNormal = 0, kHover = 1, kEditing = 2, kDisabled = 3 };
  // Password character of a new field (BLACK CIRCLE).
  static constexpr wchar_t kDefaultPasswordChar = L'\u25CF';

  // tip: shown while the text is empty.
  MEdit(MObject* parent, unsigned id, const MRect& rect, const std::wstring& tip = L"",
        int visible = 1, int enabled = 1);
  ~MEdit() override;

  // ---- MControl / MControlFont --------------------------------------------------------------
  void InitControl(ControlHost* manager) override;
  void DrawControl(cairo_t* cr, const MRect& paint) override;
  // Gaining the focus opens the editor, losing it closes it (one 29).
  void SetControlFocus(int focus) override;
  void SetControlRect(const MRect& rect) override;
  void SetControlVisible(int visible) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, MPoint point) override;
  int OnControlLButtonDown(unsigned flags, MPoint point) override;
  int OnControlLButtonUp(unsigned flags, MPoint point) override;
  int OnControlLButtonDblClk(unsigned flags, MPoint point) override;
  // Space with no modifier while focused and closed: 1 then 2. Otherwise the hot key.
  int OnControlKeyDown(int key, int repeat, int modifiers) override;
  void SetTextColor(ARGB colour) override;
  // Also replaces the text of an open editor.
  void SetControlTitle(const std::wstring& title) override;
  // Closes the editor first (the title is then final).
  std::wstring GetControlTitle() const override;

  // ---- Editing --------------------------------------------------------------------------------
  // Opens the editor (nothing when read-only, disabled or already open): 30.
  void ShowEdit();
  // Closes an open editor: 29.
  void HideEdit();
  // Sets the text without a redraw.
  void SetEditText(const std::wstring& text);
  // The text, live while the editor is open.
  std::wstring GetEditText() const;
  void SetTipInfo(const std::wstring& tip);
  const std::wstring& GetTipInfo() const { return tip_; }
  // The icon at the right edge: a skin file of count pictures side by side (states 0 normal,
  // 1 pointer over it, 2 pressed). Answers 1 when it loaded.
  int SetIconImage(const std::wstring& file, int count);
  // The text area relative to the control's top-left; empty = computed (CalcTextRect).
  void SetTextRect(const MRect& rect);
  MRect GetTextRect() const;
  MRect CalcTextRect() const;
  // The font of the text: face, size in pixels, and the three styles.
  void SetEditFont(const std::wstring& face, int size, int bold, int underline, int italic);
  // The same from the control's font (SetFont).
  void SetEditFont();
  const MFont& GetEditFont() const { return edit_font_; }
  // "Arial" at 14 pixels, as fontconfig resolves it.
  static MFont GetDefaultFont();
  // COLORREF behind the text while editing; 0xFFFFFFFF (-1) for none.
  void SetEditBKColor(COLORREF colour);
  COLORREF GetEditBKColor() const { return edit_back_colour_; }
  // The text colour as COLORREF.
  COLORREF GetEditTextColor() const { return ColorRefFromArgb(text_colour_); }
  // Most characters the user may bring the text to (0 = no limit).
  void SetLimitText(int limit);
  int GetLimitText() const { return limit_; }
  void SetPassWordChar(wchar_t ch);
  wchar_t GetPassWordChar() const { return password_char_; }
  void EnablePassWord(int on);
  int IsPassWordMode() const { return password_; }
  void EnableMultLine(int on);
  int IsMultLineMode() const { return multi_line_; }
  void SetReadOnly(int on);
  int IsReadOnly() const { return read_only_; }
  void SetNumberOnly(int on);
  int IsNumberOnly() const { return number_only_; }
  // Typed characters reach the text only while on (default on).
  void EnableCharMessage(int on);
  int GetCharMessage() const { return char_messages_; }
  // The editor is open.
  int IsEditFocused() const { return editor_ != nullptr && editor_->IsOpen() ? 1 : 0; }
  // What the field shows: the text, masked in password mode.
  std::wstring GetTitleEx() const;
  // Replaces the editor (taking ownership; null drops it, closing it first).
  void SetEditWindow(EditField* editor);
  EditField* GetEditWindow() const { return editor_.get(); }

  int GetEditState() const { return edit_state_; }
  int GetIconState() const { return icon_state_; }
  MRect GetIconRect() const { return icon_rect_; }

 protected:
  void BuildCache(cairo_t* cache, cairo_t* target) override;

 private:
  // EditField::Listener
  void OnEditFieldChanged(EditField& field) override;
  void OnEditFieldEnter(EditField& field) override;

  // Applies the field's settings to the editor.
  void ConfigureEditor();
  void LayoutParts();
  bool OverIcon(MPoint point) const;
  void SetStates(int edit_state, int icon_state);
  // Rebuilds the picture and asks for a repaint when visible.
  void Redraw();

  std::wstring tip_;
  std::unique_ptr<EditField> editor_;
  int edit_state_ = kNormal;
  int icon_state_ = 0;
  int password_ = 0;
  int multi_line_ = 0;
  int read_only_ = 0;
  int number_only_ = 0;
  int char_messages_ = 1;
  int limit_ = 120;
  wchar_t password_char_ = kDefaultPasswordChar;
  COLORREF edit_back_colour_ = 0x351806;
  MFont edit_font_;
  int frame_size_ = 4;
  std::wstring icon_file_;
  MImage* icon_ = nullptr;
  int icon_count_ = 4;
  MRect icon_rect_;  // in the parent's coordinates, like the control's rectangle
  MRect text_rect_;  // set by SetTextRect, relative to the control
  bool opening_press_ = false;
  bool icon_pressed_ = false;
};
