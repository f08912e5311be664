/*
 * Keeps an editor's text with a caret and an anchor, both character indices clamped to the text,
 * whose smaller and larger give the selection. Every edit goes through Replace, which swaps the
 * selection for new text and leaves caret and anchor together just after it. The delete methods
 * first move the anchor to mark what goes. TypeChar and Insert filter input by the rules and cut
 * it to Room, which is what the limit leaves once the selection is gone. HandleKey maps editing
 * keys onto these calls and the clipboard, and word movement follows runs of one ClassOf class.
 */
#include "tessel/controls/edit_engine.h"

#include <algorithm>
#include <cstdint>

#include "tessel/core/messages.h"

namespace {

bool IsLineBreak(wchar_t ch) { return ch == L'\n' || ch == L'\r'; }

bool IsIdeograph(wchar_t ch) {
  return (ch >= 0x3040 && ch <= 0x30FF) ||  // kana
         (ch >= 0x3400 && ch <= 0x4DBF) ||  // CJK extension A
         (ch >= 0x4E00 && ch <= 0x9FFF) ||  // CJK unified ideographs
         (ch >= 0xAC00 && ch <= 0xD7AF) ||  // Hangul syllables
         (ch >= 0xF900 && ch <= 0xFAFF) ||  // CJK compatibility ideographs
         (ch >= 0x20000 && ch <= 0x3134F);  // CJK extensions B and later
}

}  // namespace

// Space is tested first, then punctuation, then ideographs. Anything else, letters and digits of
// any script included, counts as a word character.
EditEngine::CharClass EditEngine::ClassOf(wchar_t ch) {
  if (ch == L' ' || ch == L'\t' || IsLineBreak(ch) || ch == 0x00A0 || ch == 0x3000)
    return CharClass::kSpace;
  if ((ch >= 0x21 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x5E) ||
      ch == 0x60 || (ch >= 0x7B && ch <= 0x7E) || (ch >= 0x2000 && ch <= 0x206F) ||
      (ch >= 0x3001 && ch <= 0x303F) || (ch >= 0xFF01 && ch <= 0xFF0F) ||
      (ch >= 0xFF1A && ch <= 0xFF20))
    return CharClass::kPunctuation;
  if (IsIdeograph(ch)) return CharClass::kIdeograph;
  return CharClass::kWord;
}

std::wstring EditEngine::DisplayText() const {
  if (!password_) return text_;
  // One mask per character keeps the shown length and every index equal to the text's.
  return std::wstring(text_.size(), mask_);
}

void EditEngine::SetText(std::wstring_view text) {
  text_.assign(text);
  // Caret and anchor are equal, so nothing is selected.
  caret_ = anchor_ = text_.size();
}

std::wstring EditEngine::SelectedText() const {
  return text_.substr(SelStart(), SelEnd() - SelStart());
}

void EditEngine::SetSel(size_t anchor, size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
}

void EditEngine::MoveCaret(size_t pos, bool extend) {
  caret_ = std::min(pos, text_.size());
  if (!extend) anchor_ = caret_;
}

void EditEngine::SelectWordAt(size_t pos) {
  if (text_.empty()) {
    SetSel(0, 0);
    return;
  }
  // Clamped to the last character, so a position at the text's end selects the run ending there:
  // "ab cd" at 5 becomes 4 and selects 3..5.
  pos = std::min(pos, text_.size() - 1);
  if (password_) {
    SelectAll();
    return;
  }
  const CharClass c = ClassOf(text_[pos]);
  size_t start = pos;
  while (start > 0 && ClassOf(text_[start - 1]) == c) --start;
  size_t end = pos + 1;
  while (end < text_.size() && ClassOf(text_[end]) == c) ++end;
  SetSel(start, end);
}

size_t EditEngine::NextWordStart(size_t pos) const {
  const size_t n = text_.size();
  if (password_ || pos >= n) return n;
  const CharClass c = ClassOf(text_[pos]);
  // Skips the rest of pos's run, then the spaces after it. In "foo, bar", from 0 the word run ends
  // at the comma, so the result is 3; from 3 the comma run ends at 4 and the space at 5, so it is
  // 5.
  if (c != CharClass::kSpace)
    while (pos < n && ClassOf(text_[pos]) == c) ++pos;
  while (pos < n && ClassOf(text_[pos]) == CharClass::kSpace) ++pos;
  return pos;
}

size_t EditEngine::PrevWordStart(size_t pos) const {
  pos = std::min(pos, text_.size());
  if (password_) return 0;
  while (pos > 0 && ClassOf(text_[pos - 1]) == CharClass::kSpace) --pos;
  if (pos == 0) return 0;
  const CharClass c = ClassOf(text_[pos - 1]);
  while (pos > 0 && ClassOf(text_[pos - 1]) == c) --pos;
  return pos;
}

size_t EditEngine::LineStart(size_t pos) const {
  pos = std::min(pos, text_.size());
  while (pos > 0 && text_[pos - 1] != L'\n') --pos;
  return pos;
}

size_t EditEngine::LineEnd(size_t pos) const {
  while (pos < text_.size() && text_[pos] != L'\n') ++pos;
  // The loop starts from the unclamped pos. A pos past the text skips the loop and the min brings
  // it back to the end.
  return std::min(pos, text_.size());
}

size_t EditEngine::Room() const {
  // No limit gives SIZE_MAX, so the resize in Insert keeps every character.
  if (limit_ == 0) return SIZE_MAX;
  // The selected characters count as freed because the edit replaces them: limit 10, text 8 and 3
  // selected leave kept 5 and room 5. Text set longer than the limit gives 0, not a wrapped value.
  const size_t kept = text_.size() - (SelEnd() - SelStart());
  return kept >= limit_ ? 0 : limit_ - kept;
}

bool EditEngine::Replace(std::wstring_view text) {
  const size_t start = SelStart();
  const size_t end = SelEnd();
  // Nothing to remove and nothing to put in, so the caret does not move either.
  if (start == end && text.empty()) return false;
  text_.replace(start, end - start, text);
  caret_ = anchor_ = start + text.size();
  return true;
}

bool EditEngine::TypeChar(wchar_t ch) {
  if (read_only_) return false;
  if (ch == L'\r') ch = L'\n';
  // A line break passes only in multi-line mode; other control characters never pass.
  if (ch == L'\n' ? !multi_line_ : (ch < 0x20 || ch == 0x7F)) return false;
  if (ch >= 0xD800 && ch <= 0xDFFF) return false;  // a lone surrogate is no character
  if (number_only_ && (ch < L'0' || ch > L'9')) return false;
  // Room counts the selection as freed, so a full text with something selected still takes a
  // character.
  if (Room() < 1) return false;
  return Replace(std::wstring_view(&ch, 1));
}

bool EditEngine::Paste(std::wstring_view text) { return Insert(text, true); }

bool EditEngine::InsertText(std::wstring_view text) { return Insert(text, false); }

bool EditEngine::Insert(std::wstring_view text, bool user) {
  if (user && read_only_) return false;
  std::wstring clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t ch = text[i];
    if (IsLineBreak(ch)) {
      // On one line the text stops at its first break, for program text too.
      if (!multi_line_) break;
      // A "\r\n" pair becomes one '\n'.
      if (ch == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      clean.push_back(L'\n');
      continue;
    }
    // A tab turns into a space before the control-character filter could drop it.
    if (ch == L'\t') ch = L' ';
    if (ch < 0x20 || ch == 0x7F || (ch >= 0xD800 && ch <= 0xDFFF)) continue;
    // One non-digit refuses the whole paste, not just that character.
    if (user && number_only_ && (ch < L'0' || ch > L'9')) return false;
    clean.push_back(ch);
  }
  if (user && clean.empty()) return false;
  // Cut to the room left: with room 2, "12345" becomes "12".
  clean.resize(std::min(clean.size(), Room()));
  // A paste that filtering or the limit emptied reports no change. Program text goes on to
  // Replace, so empty text deletes the selection.
  if (user && clean.empty()) return false;
  return Replace(clean);
}

bool EditEngine::DeleteSelection() {
  if (read_only_ || !HasSelection()) return false;
  return Replace(std::wstring_view());
}

bool EditEngine::DeleteBack(bool word) {
  if (read_only_) return false;
  if (HasSelection()) return DeleteSelection();
  if (caret_ == 0) return false;
  // The anchor marks the start of what goes, and Replace leaves the caret there. In password mode
  // PrevWordStart is 0, so Ctrl+Backspace deletes everything before the caret.
  anchor_ = word ? PrevWordStart(caret_) : caret_ - 1;
  return Replace(std::wstring_view());
}

bool EditEngine::DeleteForward(bool word) {
  if (read_only_) return false;
  if (HasSelection()) return DeleteSelection();
  if (caret_ >= text_.size()) return false;
  // The anchor lies ahead of the caret; SelStart is still the caret, so the caret stays put.
  anchor_ = word ? NextWordStart(caret_) : caret_ + 1;
  return Replace(std::wstring_view());
}

EditKeyResult EditEngine::HandleKey(int vk, const EditKeyState& keys, EditClipboard* clipboard) {
  EditKeyResult r;
  if (keys.alt) return r;
  // A key is taken as handled unless no case returns. Editing keys on read-only text are still
  // handled, with changed false.
  r.handled = true;
  auto copy = [&] {
    // Copy works on read-only text but never in password mode and never without a selection.
    if (clipboard != nullptr && HasSelection() && !password_) clipboard->SetText(SelectedText());
  };
  auto cut = [&] {
    if (read_only_ || password_) return false;
    copy();
    return DeleteSelection();
  };
  auto paste = [&] { return clipboard != nullptr && Paste(clipboard->GetText()); };

  switch (vk) {
    case VK_LEFT: {
      size_t to;
      // Plain Left with a selection collapses it to its start without moving further; with Shift
      // the caret steps from where it is.
      if (keys.ctrl) to = PrevWordStart(caret_);
      else if (HasSelection() && !keys.shift) to = SelStart();
      else to = caret_ > 0 ? caret_ - 1 : 0;
      MoveCaret(to, keys.shift);
      return r;
    }
    case VK_RIGHT: {
      size_t to;
      if (keys.ctrl) to = NextWordStart(caret_);
      else if (HasSelection() && !keys.shift) to = SelEnd();
      else to = std::min(caret_ + 1, text_.size());
      MoveCaret(to, keys.shift);
      return r;
    }
    case VK_HOME: MoveCaret(keys.ctrl ? 0 : LineStart(caret_), keys.shift); return r;
    case VK_END: MoveCaret(keys.ctrl ? text_.size() : LineEnd(caret_), keys.shift); return r;
    case VK_BACK: r.changed = DeleteBack(keys.ctrl); return r;
    case VK_DELETE:
      if (keys.shift && !keys.ctrl) r.changed = cut();
      else r.changed = DeleteForward(keys.ctrl);
      return r;
    case VK_INSERT:
      if (keys.ctrl && !keys.shift) copy();
      else if (keys.shift && !keys.ctrl) r.changed = paste();
      return r;
    default: break;
  }
  // Letters count only with Ctrl, so plain letters are left to typed characters.
  if (keys.ctrl) {
    switch (vk) {
      case 'A': SelectAll(); return r;
      case 'C': copy(); return r;
      case 'X': r.changed = cut(); return r;
      case 'V': r.changed = paste(); return r;
      default: break;
    }
  }
  r.handled = false;
  return r;
}
