// The editors' text model alone: word boundaries, the rules of typing and pasting (limit,
// digits only, read-only, one line), and the editing and clipboard keys.
#include "tessel/controls/edit_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "tessel/core/messages.h"

namespace {

// Stands in for the system clipboard so the clipboard keys can be checked: GetText returns
// whatever SetText or the test last stored in text.
class MemoryClipboard : public EditClipboard {
 public:
  std::wstring GetText() override { return text; }
  void SetText(const std::wstring& t) override { text = t; }
  std::wstring text;
};

// An engine holding text with the selection running from anchor to caret, so With(L"abc", 1, 2)
// selects "b" with the caret at 2.
EditEngine With(const std::wstring& text, size_t anchor, size_t caret) {
  EditEngine e;
  e.SetText(text);
  e.SetSel(anchor, caret);
  return e;
}

TEST(EditEngineTest, WordMovementStopsAtClassChanges) {
  // Offsets into this text: "hello" 0-5, "," 5, space 6, "world" 7-12, two spaces 12-14, "foo"
  // 14-17, space 17, the two ideographs 18-20, "abc" 20-23.
  const std::wstring text = L"hello, world  foo 中文abc";
  struct Case {
    size_t from;
    size_t next;
    size_t prev;
  } cases[] = {
      {0, 5, 0},     // "hello" -> ","
      {5, 7, 0},     // "," then the space -> "world"
      {7, 14, 5},    // "world" and two spaces -> "foo"
      {14, 18, 7},   // "foo " -> the ideographs
      {18, 20, 14},  // "中文" -> "abc"
      {23, 23, 20},  // end
  };
  EditEngine e;
  e.SetText(text);
  // Each case checks both directions from one offset: from 7, NextWordStart skips "world" and both
  // spaces to 14, while PrevWordStart goes back to the comma at 5.
  for (const Case& c : cases) {
    EXPECT_EQ(e.NextWordStart(c.from), c.next) << "from " << c.from;
    EXPECT_EQ(e.PrevWordStart(c.from), c.prev) << "from " << c.from;
  }
  // In password mode the text is treated as one run: from 3 the next start is the end (23) and
  // from 9 the previous one is 0.
  e.SetPassword(true);
  EXPECT_EQ(e.NextWordStart(3), text.size());
  EXPECT_EQ(e.PrevWordStart(9), 0u);
}

TEST(EditEngineTest, DoubleClickSelectsTheRunUnderThePoint) {
  struct Case {
    const wchar_t* text;
    size_t at;
    const wchar_t* selected;
  } cases[] = {
      {L"copy paste", 2, L"copy"},           {L"copy paste", 4, L" "}, {L"a,,b", 1, L",,"},
      {L"配置文件 Profile", 1, L"配置文件"}, {L"Профиль 1", 9, L"1"},  {L"", 0, L""},
  };
  // SelectWordAt picks the run of one character class at the offset: a lone space is its own run,
  // and at 9 in "Профиль 1", the end of the text, the last run "1" is chosen; empty text selects
  // nothing.
  for (const Case& c : cases) {
    EditEngine e;
    e.SetText(c.text);
    e.SelectWordAt(c.at);
    EXPECT_EQ(e.SelectedText(), c.selected) << c.text << " at " << c.at;
  }
  // A password field selects its whole text, spaces included.
  EditEngine secret;
  secret.SetPassword(true);
  secret.SetText(L"two words");
  secret.SelectWordAt(1);
  EXPECT_EQ(secret.SelectedText(), L"two words");
}

TEST(EditEngineTest, TypingFollowsTheRules) {
  struct Case {
    const wchar_t* start;
    size_t limit;
    bool digits;
    bool read_only;
    wchar_t typed;
    const wchar_t* result;
  } cases[] = {
      {L"ab", 0, false, false, L'c', L"abc"},
      {L"ab", 0, false, false, L'\u4E2D', L"ab\u4E2D"},  // CJK is one character
      {L"ab", 0, false, false, L'\t', L"ab"},            // control characters are refused
      {L"ab", 0, false, false, L'\n', L"ab"},            // one line
      {L"ab", 0, false, false, wchar_t(0xD800), L"ab"},  // a lone surrogate
      {L"12", 0, true, false, L'x', L"12"},
      {L"12", 0, true, false, L'3', L"123"},
      {L"abc", 3, false, false, L'd', L"abc"},  // full
      {L"ab", 0, false, true, L'c', L"ab"},
  };
  // A limit of 0 sets no limit. The read-only, limit, digits-only, control-character, line-break
  // and lone-surrogate checks must each refuse the character outright.
  for (const Case& c : cases) {
    EditEngine e;
    e.SetText(c.start);
    e.SetLimit(c.limit);
    e.SetNumberOnly(c.digits);
    e.SetReadOnly(c.read_only);
    const bool changed = e.TypeChar(c.typed);
    EXPECT_EQ(e.Text(), c.result) << c.start << " + " << int(c.typed);
    // TypeChar must return true exactly when the text changed, so every refused character has to
    // return false.
    EXPECT_EQ(changed, e.Text() != c.start);
  }
  // A full field still takes a character that replaces its selection.
  EditEngine full = With(L"abc", 1, 2);
  full.SetLimit(3);
  EXPECT_TRUE(full.TypeChar(L'X'));
  EXPECT_EQ(full.Text(), L"aXc");
  EXPECT_EQ(full.Caret(), 2u);
}

TEST(EditEngineTest, PastingFollowsTheRules) {
  struct Case {
    size_t limit;
    bool digits;
    bool multi;
    const wchar_t* pasted;
    const wchar_t* result;
  } cases[] = {
      {0, false, false, L"xyz", L"abxyz"},
      {4, false, false, L"xyz", L"abxy"},  // cut to the room left
      {2, false, false, L"xyz", L"ab"},    // no room
      {0, true, false, L"12a", L"ab"},     // refused whole
      {0, true, false, L"123", L"ab123"},
      {0, false, false, L"one\r\ntwo", L"abone"},  // one line: up to the break
      {0, false, true, L"one\r\ntwo", L"abone\ntwo"},
      {0, false, false, L"a\tb", L"aba b"},
      {0, false, false, L"", L"ab"},
  };
  // Each paste lands after "ab" with no selection. Limit 4 leaves room for "xy" only. In
  // digits-only mode one non-digit refuses the whole paste, where typing refuses only that
  // character. One-line mode stops at the first break, multi-line mode stores "\r\n" as "\n", and
  // a tab becomes a space.
  for (const Case& c : cases) {
    EditEngine e;
    e.SetText(L"ab");
    e.SetLimit(c.limit);
    e.SetNumberOnly(c.digits);
    e.SetMultiLine(c.multi);
    e.Paste(c.pasted);
    EXPECT_EQ(e.Text(), c.result) << c.pasted << " limit " << c.limit;
  }
}

TEST(EditEngineTest, KeysMoveSelectAndDelete) {
  // EditKeyState's first flag is Ctrl and its second is Shift.
  const EditKeyState none, shift{false, true, false}, ctrl{true, false, false},
      ctrl_shift{true, true, false};
  struct Case {
    int vk;
    EditKeyState keys;
    size_t anchor, caret;  // before
    const wchar_t* text_after;
    size_t sel_start, sel_end;  // after
  } cases[] = {
      {VK_LEFT, none, 3, 3, L"one two", 2, 2},
      {VK_LEFT, none, 1, 5, L"one two", 1, 1},  // a selection collapses to its start
      {VK_RIGHT, none, 1, 5, L"one two", 5, 5},
      {VK_LEFT, shift, 3, 3, L"one two", 2, 3},
      {VK_RIGHT, ctrl, 0, 0, L"one two", 4, 4},
      {VK_LEFT, ctrl_shift, 7, 7, L"one two", 4, 7},
      {VK_HOME, shift, 5, 5, L"one two", 0, 5},
      {VK_END, none, 2, 2, L"one two", 7, 7},
      {'A', ctrl, 2, 2, L"one two", 0, 7},
      {VK_BACK, none, 3, 3, L"on two", 2, 2},
      {VK_BACK, ctrl, 7, 7, L"one ", 4, 4},
      {VK_BACK, none, 0, 4, L"two", 0, 0},
      {VK_DELETE, none, 3, 3, L"onetwo", 3, 3},
      {VK_DELETE, ctrl, 0, 0, L"two", 0, 0},
  };
  // Ctrl+Right from 0 stops at 4, past the space. Ctrl+Backspace from 7 removes "two". Backspace
  // or Delete with a selection removes only that selection. None of these keys reaches the
  // clipboard, so nullptr is passed.
  for (const Case& c : cases) {
    EditEngine e = With(L"one two", c.anchor, c.caret);
    const EditKeyResult r = e.HandleKey(c.vk, c.keys, nullptr);
    EXPECT_TRUE(r.handled) << c.vk;
    EXPECT_EQ(r.changed, e.Text() != L"one two") << c.vk;
    EXPECT_EQ(e.Text(), c.text_after) << c.vk;
    EXPECT_EQ(e.SelStart(), c.sel_start) << c.vk;
    EXPECT_EQ(e.SelEnd(), c.sel_end) << c.vk;
  }
  // Tab and Return are left unhandled, and so is Left with the third flag set.
  EditEngine e;
  EXPECT_FALSE(e.HandleKey(VK_TAB, none, nullptr).handled);
  EXPECT_FALSE(e.HandleKey(VK_RETURN, none, nullptr).handled);
  EXPECT_FALSE(e.HandleKey(VK_LEFT, EditKeyState{false, false, true}, nullptr).handled);
}

TEST(EditEngineTest, ClipboardKeysCopyCutAndPaste) {
  const EditKeyState shift{false, true, false}, ctrl{true, false, false};
  MemoryClipboard clip;
  // The steps build on each other: every key below reads the text, selection and clipboard the
  // step before left.
  EditEngine e = With(L"hello world", 0, 5);
  e.HandleKey('C', ctrl, &clip);
  EXPECT_EQ(clip.text, L"hello");
  e.SetSel(6, 11);
  e.HandleKey(VK_INSERT, ctrl, &clip);  // Ctrl+Insert copies
  EXPECT_EQ(clip.text, L"world");
  EXPECT_TRUE(e.HandleKey(VK_DELETE, shift, &clip).changed);  // Shift+Delete cuts
  EXPECT_EQ(e.Text(), L"hello ");
  e.MoveCaret(0, false);
  EXPECT_TRUE(e.HandleKey(VK_INSERT, shift, &clip).changed);  // Shift+Insert pastes
  EXPECT_EQ(e.Text(), L"worldhello ");
  e.SelectAll();
  EXPECT_TRUE(e.HandleKey('X', ctrl, &clip).changed);
  EXPECT_EQ(clip.text, L"worldhello ");
  EXPECT_EQ(e.Text(), L"");
  EXPECT_TRUE(e.HandleKey('V', ctrl, &clip).changed);
  EXPECT_EQ(e.Text(), L"worldhello ");

  // A password is never copied or cut; a read-only text is copied but never cut.
  EditEngine secret = With(L"secret", 0, 6);
  secret.SetPassword(true);
  clip.text = L"before";
  secret.HandleKey('C', ctrl, &clip);
  EXPECT_FALSE(secret.HandleKey('X', ctrl, &clip).changed);
  EXPECT_EQ(clip.text, L"before");
  EXPECT_EQ(secret.Text(), L"secret");
  EXPECT_EQ(secret.DisplayText(), L"\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF");
  // Read-only allows copying, so the clipboard becomes "fixed", but neither cut nor paste changes
  // the text.
  EditEngine fixed = With(L"fixed", 0, 5);
  fixed.SetReadOnly(true);
  fixed.HandleKey('C', ctrl, &clip);
  EXPECT_FALSE(fixed.HandleKey('X', ctrl, &clip).changed);
  EXPECT_FALSE(fixed.HandleKey('V', ctrl, &clip).changed);
  EXPECT_EQ(clip.text, L"fixed");
  EXPECT_EQ(fixed.Text(), L"fixed");
}

}  // namespace
