#pragma once
// CEditWindow: the in-place editor of the list controls, on the same windowless editor as
// MEdit. The owner (the list) creates it once, sets it up, opens it over a rectangle of its
// own, forwards its mouse presses to Field(), draws it with Draw from its own picture, and
// closes it when it loses the focus (Enter makes the owner give the focus up). While open,
// each change copies the text to the owner's title and reports 26 from the owner.
#include <cairo.h>

#include <string>

#include "tessel/controls/edit_field.h"
#include "tessel/core/colour.h"
#include "tessel/core/geometry.h"

class MControlFont;

class TESSEL_API CEditWindow : private EditField::Listener {
 public:
  static constexpr int kDefaultLimit = 10;
  static constexpr COLORREF kDefaultBackColor = 0x251305;

  explicit CEditWindow(MControlFont* owner);
  ~CEditWindow();
  CEditWindow(const CEditWindow&) = delete;
  CEditWindow& operator=(const CEditWindow&) = delete;

  // ---- Set up (before Open; they apply at the next Open) ---------------------------------------
  // Digits only (the record list: digits only with limit 5).
  void SetNumberOnly(bool on) { number_only_ = on; }
  void SetLimitText(int limit) { limit_ = limit < 0 ? 0 : limit; }
  int GetLimitText() const { return limit_; }
  void SetPassword(bool on) { password_ = on; }
  void SetPassWordChar(wchar_t ch) { password_char_ = ch; }
  // COLORREF behind the text; EditField::kNoBackground for none.
  void SetBackColor(COLORREF colour) { back_colour_ = colour; }
  void SetTextColor(COLORREF colour) { text_colour_ = colour; }

  // ---- Life ------------------------------------------------------------------------------------
  // Opens over rect (the owner's coordinates) with the owner's title, everything selected;
  // an empty rect takes the owner's rectangle less 6 pixels at the left and right, vertically
  // centred. The owner takes the keyboard focus. Nothing when the owner is disabled; answers
  // whether the editor is open.
  bool Open(const MRect& rect = MRect());
  // Closes and repaints the owner; the text stays readable.
  void Close();
  bool IsOpen() const { return field_.IsOpen(); }
  const std::wstring& GetText() const { return field_.GetText(); }
  // The editor's rectangle in the owner's coordinates.
  MRect GetRect() const { return field_.GetRect(); }
  // Mouse presses, drags and double clicks inside GetRect() go here.
  EditField& Field() { return field_; }

  // Draws the editor; origin as EditField::Draw.
  void Draw(cairo_t* cr, MPoint origin) const { field_.Draw(cr, origin); }
  // The font: the owner's face with a line (cell) height of its size + 6 pixels and its styles.
  MFont EditFont() const;

 private:
  void OnEditFieldChanged(EditField& field) override;
  void OnEditFieldEnter(EditField& field) override;

  MControlFont* owner_;
  EditField field_;
  bool number_only_ = false;
  int limit_ = kDefaultLimit;
  bool password_ = false;
  wchar_t password_char_ = L'\u25CF';
  COLORREF back_colour_ = kDefaultBackColor;
  COLORREF text_colour_ = 0xFFFFFF;
};
