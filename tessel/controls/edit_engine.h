#pragma once
// The text model of the toolkit's editors, with no drawing and no window: the text, the caret
// and the selection anchor, word boundaries, inserting, deleting and replacing under the
// editor's rules (limit in characters, digits only, read-only, one line or several), and the
// editing keys. Each wchar_t is one character (wide text is UTF-32 here).
#include <cstddef>
#include <string>
#include <string_view>

#include "tessel/core/export.h"
#include "tessel/core/text_input_target.h"

// Where the editing keys copy to and paste from.
class TESSEL_API EditClipboard {
 public:
  virtual std::wstring GetText() = 0;
  virtual void SetText(const std::wstring& text) = 0;

 protected:
  ~EditClipboard() = default;
};

// What a key press did.
struct EditKeyResult {
  bool handled = false;  // the key belongs to the editor
  bool changed = false;  // the text changed
};

class TESSEL_API EditEngine {
 public:
  // Character classes of word movement and double-click selection.
  enum class CharClass { kSpace, kPunctuation, kIdeograph, kWord };
  static CharClass ClassOf(wchar_t ch);

  // ---- Rules ------------------------------------------------------------------------------
  // Most characters typing or pasting may bring the text to (0 = no limit). Text set by the
  // program is kept whole even when longer.
  void SetLimit(size_t limit) { limit_ = limit; }
  size_t GetLimit() const { return limit_; }
  // Only the digits 0-9 may be typed or pasted.
  void SetNumberOnly(bool on) { number_only_ = on; }
  bool IsNumberOnly() const { return number_only_; }
  // The text cannot be changed by the user; moving and copying still work.
  void SetReadOnly(bool on) { read_only_ = on; }
  bool IsReadOnly() const { return read_only_; }
  // Password: shown as one mask character per character, never copied or cut, and word
  // movement jumps to the ends (it would reveal where the spaces are).
  void SetPassword(bool on) { password_ = on; }
  bool IsPassword() const { return password_; }
  void SetMaskChar(wchar_t mask) { mask_ = mask; }
  wchar_t GetMaskChar() const { return mask_; }
  // Several lines: Enter types a line break and pasted line breaks are kept. One line: a
  // paste stops at its first line break.
  void SetMultiLine(bool on) { multi_line_ = on; }
  bool IsMultiLine() const { return multi_line_; }

  // ---- Text and selection -----------------------------------------------------------------
  const std::wstring& Text() const { return text_; }
  // What is shown: the text, or one mask character per character in password mode.
  std::wstring DisplayText() const;
  // Replaces the whole text (the program's own text: no rule applies); caret at the end.
  void SetText(std::wstring_view text);
  size_t Caret() const { return caret_; }
  size_t Anchor() const { return anchor_; }
  size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::wstring SelectedText() const;
  // Selects from anchor to caret (clamped to the text).
  void SetSel(size_t anchor, size_t caret);
  void SelectAll() { SetSel(0, text_.size()); }
  // Moves the caret; with extend the anchor stays, else the selection collapses.
  void MoveCaret(size_t pos, bool extend);
  // The word (run of one character class) at a position, for a double click.
  void SelectWordAt(size_t pos);

  // ---- Boundaries -------------------------------------------------------------------------
  // Start of the next word after pos (Ctrl+Right), start of the word before pos (Ctrl+Left).
  size_t NextWordStart(size_t pos) const;
  size_t PrevWordStart(size_t pos) const;
  // Start and end of the line holding pos (the whole text with one line).
  size_t LineStart(size_t pos) const;
  size_t LineEnd(size_t pos) const;

  // ---- Editing (each answers whether the text changed) ------------------------------------
  // One typed character replacing the selection; control characters, a non-digit in digits
  // only, or a character past the limit are refused.
  bool TypeChar(wchar_t ch);
  // Text replacing the selection, as a paste: cut at the first line break on one line,
  // refused whole when digits only and it holds anything else, shortened to what the limit
  // leaves room for.
  bool Paste(std::wstring_view text);
  // Text replacing the selection, as the program puts it in: line breaks and the limit as in
  // a paste, but read-only and digits only do not apply, and empty text deletes the selection.
  bool InsertText(std::wstring_view text);
  bool DeleteSelection();
  // Backspace and Delete: the selection, else the character (word with ctrl) before or after.
  bool DeleteBack(bool word);
  bool DeleteForward(bool word);

  // ---- Keys -------------------------------------------------------------------------------
  // Arrows, Home, End (with Shift: select; with Ctrl: by word or to the text's ends), Ctrl+A,
  // Backspace, Delete, and the clipboard keys Ctrl+C/X/V, Ctrl+Insert, Shift+Insert,
  // Shift+Delete. Virtual-key codes. Tab and Enter are never handled here.
  EditKeyResult HandleKey(int vk, const EditKeyState& keys, EditClipboard* clipboard);

 private:
  bool Replace(std::wstring_view text);
  // Paste (user) or InsertText (program).
  bool Insert(std::wstring_view text, bool user);
  size_t Room() const;

  std::wstring text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t limit_ = 0;
  bool number_only_ = false;
  bool read_only_ = false;
  bool password_ = false;
  bool multi_line_ = false;
  wchar_t mask_ = L'\u25CF';
};
