// MRichEdit, MEditEx and CLogonEdit: the editing operations on plain text, undo and redo,
// the editor's rules for the user and the program, clicks, scrolling, and what they draw.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "artefacts.h"
#include "rich_edit_test_support.h"
#include "tessel/controls/clogon_edit.h"
#include "tessel/controls/cspin_button.h"
#include "tessel/controls/medit_ex.h"
#include "tessel/core/control_factory.h"

using namespace rich_edit_test;

namespace {

// Id of the editor that RichEditTest adds; its Count keeps only notices with this id.
constexpr unsigned kEditId = 50;
// Thirteen characters with lines starting at 0, 4 and 8; the positions used below index into it.
const std::wstring kText = L"one\ntwo\nthree";

// GetSel fills out-parameters; returning them as a pair lets EXPECT_EQ compare the whole selection
// at once.
std::pair<long, long> SelOf(const MRichEdit& e) {
  long a = 0;
  long b = 0;
  e.GetSel(a, b);
  return {a, b};
}

// A multi-line editor with kText and no window.
struct LoneEdit {
  // Multi-line is set after the member is built; without it, an insert keeps only its first line,
  // as the last case shows.
  LoneEdit() { edit.SetMultiLine(true); }
  // No parent and id 1: these operation tests need no window.
  MRichEdit edit{nullptr, 1, MRect(0, 0, 240, 80), kText};
};

TEST(RichEditOperations, SelectionAndTextChanges) {
  struct Case {
    const char* name;
    std::function<void(MRichEdit&)> act;
    std::wstring text;
    std::pair<long, long> sel;
  };
  // Each case acts on a fresh LoneEdit and gives the expected text and selection; the loop also
  // checks that GetSelText is that substring.
  const Case cases[] = {
      {"a range", [](MRichEdit& e) { e.SetSel(4, 7); }, kText, {4, 7}},
      {"-1 is the end", [](MRichEdit& e) { e.SetSel(8, -1); }, kText, {8, 13}},
      {"all", [](MRichEdit& e) { e.SetSelAll(); }, kText, {0, 13}},
      {"none keeps the caret",
       [](MRichEdit& e) {
         e.SetSel(4, 7);
         // Clearing the selection keeps the caret at its end, 7, not at its start, 4.
         e.SetSelNone();
       },
       kText,
       {7, 7}},
      {"past the end is clamped", [](MRichEdit& e) { e.SetSel(100, 200); }, kText, {13, 13}},
      {"replace the selection",
       [](MRichEdit& e) {
         e.SetSel(4, 7);
         // "two" (4 to 7) becomes "2", leaving the caret after it at 4 + 1 = 5.
         e.ReplaceSel(L"2");
       },
       L"one\n2\nthree",
       {5, 5}},
      {"CR LF becomes one break",
       [](MRichEdit& e) {
         e.SetSel(3, 3);
         // "\r\nx" goes in as "\nx", two characters, so the caret lands at 3 + 2 = 5.
         e.ReplaceSel(L"\r\nx");
       },
       L"one\nx\ntwo\nthree",
       {5, 5}},
      {"empty text deletes",
       [](MRichEdit& e) {
         e.SetSel(3, 7);
         // Replacing 3 to 7 with nothing removes "\ntwo" and leaves the caret at 3.
         e.ReplaceSel(L"");
       },
       L"one\nthree",
       {3, 3}},
      {"insert at a position",
       [](MRichEdit& e) { e.InsertText(0, L"zero\n"); },
       L"zero\none\ntwo\nthree",
       {5, 5}},
      {"append", [](MRichEdit& e) { e.AppendText(L"!"); }, kText + L"!", {14, 14}},
      {"clear",
       [](MRichEdit& e) {
         e.SetSel(0, 4);
         // Clear deletes the selected "one\n" and puts the caret at 0.
         e.Clear();
       },
       L"two\nthree",
       {0, 0}},
      {"read-only refuses Clear, not the program's ReplaceSel",
       [](MRichEdit& e) {
         e.SetReadOnly(true);
         e.SetSel(0, 4);
         e.Clear();
         // Read-only stops the user's Clear, yet the program's ReplaceSel swaps "one\n" for "1\n",
         // caret at 2.
         e.ReplaceSel(L"1\n");
       },
       L"1\ntwo\nthree",
       {2, 2}},
      {"the limit cuts the program's text",
       [](MRichEdit& e) {
         e.SetLimitText(15);
         // With 13 characters and a limit of 15, only "ab" of "abcdef" fits; the caret ends at 15.
         e.AppendText(L"abcdef");
       },
       kText + L"ab",
       {15, 15}},
      {"one line keeps the first line of an insert",
       [](MRichEdit& e) {
         e.SetMultiLine(false);
         e.SetSel(0, 0);
         // On one line, "a\nb" inserted at 0 keeps only "a", caret at 1.
         e.ReplaceSel(L"a\nb");
       },
       L"a" + kText,
       {1, 1}},
  };
  for (const Case& c : cases) {
    // Names the case in any failure, since all cases share one loop.
    SCOPED_TRACE(c.name);
    LoneEdit lone;
    c.act(lone.edit);
    EXPECT_EQ(lone.edit.GetTitle(), c.text);
    EXPECT_EQ(SelOf(lone.edit), c.sel);
    // For "-1 is the end" this is substr(8, 5), that is "three".
    EXPECT_EQ(lone.edit.GetSelText(), c.text.substr(c.sel.first, c.sel.second - c.sel.first));
  }

  LoneEdit lone;
  MRichEdit& e = lone.edit;
  // Reversed bounds read the same range, and -1 stands for the end.
  EXPECT_EQ(e.GetTextRange(4, 7), L"two");
  EXPECT_EQ(e.GetTextRange(7, 4), L"two");
  EXPECT_EQ(e.GetTextRange(8, -1), L"three");
  EXPECT_EQ(e.GetTextLength(), 13);
  e.SetSel(4, 4);
  // An empty selection is kSelEmpty, one character is kSelText, several add kSelMultiChar.
  EXPECT_EQ(e.GetSelectionType(), MRichEdit::kSelEmpty);
  e.SetSel(4, 5);
  EXPECT_EQ(e.GetSelectionType(), MRichEdit::kSelText);
  e.SetSel(4, 7);
  EXPECT_EQ(e.GetSelectionType(), MRichEdit::kSelText | MRichEdit::kSelMultiChar);
  // Asked for RTF of the selection, StreamOut gives the plain "two". StreamIn then replaces that
  // selection with "2" and returns 1 here.
  EXPECT_EQ(e.StreamOut(MRichEdit::kStreamRtf | MRichEdit::kStreamSelection), L"two");
  EXPECT_EQ(e.StreamIn(MRichEdit::kStreamText | MRichEdit::kStreamSelection, L"2"), 1);
  EXPECT_EQ(e.StreamOut(MRichEdit::kStreamText), L"one\n2\nthree");
}

TEST(RichEditOperations, LinesAreTheHardLines) {
  LoneEdit lone;
  MRichEdit& e = lone.edit;
  // Lines are split only at "\n", giving three.
  EXPECT_EQ(e.GetLineCount(), 3);
  struct Row {
    long ch;
    int line;
    long index;
    long length;
  };
  const Row rows[] = {{0, 0, 0, 3}, {3, 0, 0, 3}, {4, 1, 4, 3},
                      {7, 1, 4, 3}, {8, 2, 8, 5}, {99, 2, 8, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ch);
    EXPECT_EQ(e.LineFromChar(r.ch), r.line);
    EXPECT_EQ(e.LineIndex(r.line), r.index);
    EXPECT_EQ(e.LineLength(r.ch), r.length);
  }
  EXPECT_EQ(e.GetLine(1), L"two");
  EXPECT_EQ(e.GetLine(2), L"three");
  // A line past the last one gives empty text and a start of -1.
  EXPECT_EQ(e.GetLine(3), L"");
  EXPECT_EQ(e.LineIndex(3), -1);
  // -1: the selection start's line, the caret's line.
  e.SetSel(5, 9);
  EXPECT_EQ(e.LineFromChar(-1), 1);
  EXPECT_EQ(e.LineIndex(-1), 8);
  EXPECT_EQ(e.LineLength(-1), 5);
  // Positions and points agree; later lines lie lower.
  for (long ch : {0L, 5L, 10L}) {
    const MPoint at = e.PosFromChar(ch);
    EXPECT_EQ(e.CharFromPos(MPoint(at.x + 1, at.y + 3)), ch);
  }
  EXPECT_GT(e.PosFromChar(4).y, e.PosFromChar(0).y);
  EXPECT_GT(e.PosFromChar(8).y, e.PosFromChar(4).y);
}

TEST(RichEditOperations, FormatsZoomAndStoredSettings) {
  LoneEdit lone;
  MRichEdit& e = lone.edit;
  // Zoom 2/1 doubles the base font size; 65/1 and -1/2 are refused and leave 2/1 in place.
  const int base = e.Field().GetFont().size;
  EXPECT_TRUE(e.SetZoom(2, 1));
  EXPECT_EQ(e.Field().GetFont().size, 2 * base);
  EXPECT_FALSE(e.SetZoom(65, 1));
  EXPECT_FALSE(e.SetZoom(-1, 2));
  int num = 0;
  int den = 0;
  EXPECT_TRUE(e.GetZoom(num, den));
  EXPECT_EQ(std::make_pair(num, den), std::make_pair(2, 1));
  // With zoom off, GetZoom fails and the font returns to its base size.
  EXPECT_TRUE(e.SetZoomOff());
  EXPECT_FALSE(e.GetZoom(num, den));
  EXPECT_EQ(e.Field().GetFont().size, base);

  RichCharFormat f;
  // The mask picks the fields that apply. A selection format also changes the field's font, colour
  // and default format, so here it covers the whole text.
  f.mask = RichCharFormat::kSize | RichCharFormat::kColour | RichCharFormat::kEffects;
  f.size = 20;
  f.colour = 0xFF00FF00;
  f.effects = RichCharFormat::kBold;
  EXPECT_TRUE(e.SetSelectionCharFormat(f));
  EXPECT_EQ(e.Field().GetFont().size, 20);
  EXPECT_EQ(e.Field().GetFont().style, MFONT_BOLD);
  EXPECT_EQ(e.Field().GetTextColor(), 0xFF00FF00u);
  EXPECT_EQ(e.GetDefaultCharFormat().effects, unsigned{RichCharFormat::kBold});
  // A size of 0 is refused by SetDefaultCharFormat.
  f.size = 0;
  EXPECT_FALSE(e.SetDefaultCharFormat(f));

  RichParaFormat p;
  p.mask = RichParaFormat::kAlignment;
  // Alignment 3 is refused and 2 is accepted.
  p.alignment = 3;
  EXPECT_FALSE(e.SetParaFormat(p));
  p.alignment = 2;
  EXPECT_TRUE(e.SetParaFormat(p));
  EXPECT_EQ(e.GetParaFormat().alignment, 2);

  // SetEventMask returns the previous mask, which by default holds the change, drop-files and link
  // bits.
  EXPECT_EQ(e.SetEventMask(0),
            unsigned{MRichEdit::kEventChange | MRichEdit::kEventDropFiles | MRichEdit::kEventLink});
  EXPECT_EQ(e.GetEventMask(), 0u);
  EXPECT_TRUE(e.SetAutoURLDetect(true));
  EXPECT_TRUE(e.GetAutoURLDetect());
  // A negative undo limit returns 0.
  EXPECT_EQ(e.SetUndoLimit(-3), 0);
}

TEST(RichEditOperations, RtfFilesAreReadAndWrittenAsPlainText) {
  // The directory name carries the process id so that concurrent runs use separate files; it is
  // removed at the end.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rich_edit_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::wstring file = WideFromUtf8((dir / "note.rtf").string());
  LoneEdit lone;
  // Cyrillic and CJK text with a break must survive SaveRtf and LoadRtf as plain text.
  lone.edit.SetControlTitle(L"Кириллица\n中文");
  ASSERT_TRUE(lone.edit.SaveRtf(file));
  LoneEdit other;
  ASSERT_TRUE(other.edit.LoadRtf(file));
  EXPECT_EQ(other.edit.GetTitle(), L"Кириллица\n中文");
  // A file that cannot be read or written changes nothing.
  EXPECT_FALSE(other.edit.LoadRtf(WideFromUtf8((dir / "missing.rtf").string())));
  EXPECT_FALSE(other.edit.SaveRtf(WideFromUtf8((dir / "no" / "such.rtf").string())));
  EXPECT_EQ(other.edit.GetTitle(), L"Кириллица\n中文");
  std::filesystem::remove_all(dir);
}

TEST(RichEditOperations, CreatedByTheirClassNames) {
  MRichEdit parent(nullptr, 1, MRect(0, 0, 100, 40));
  for (const wchar_t* name : {L"MRichEdit", L"MEditEx", L"CSpinButton"}) {
    SCOPED_TRACE(Utf8FromWide(name));
    // Each control made by name is deleted right after the check.
    MControl* c = ControlFactory::Create(ControlFactory::kPanel, name, &parent, 7,
                                         MRect(0, 0, 100, 30), L"text", 1, 1);
    // The cast succeeds for all three names, so MEditEx and CSpinButton are MRichEdit kinds too.
    ASSERT_NE(dynamic_cast<MRichEdit*>(c), nullptr);
    delete c;
  }
}

class RichEditTest : public RichEditDialogTest {
 protected:
  void SetUp() override {
    RichEditDialogTest::SetUp();
    // Placed at (20, 20) in the dialog; tests shift its text rect by 20, 20 to reach window
    // pixels.
    edit = Add(new MRichEdit(&dlg, kEditId, MRect(20, 20, 300, 100), L""));
    edit->SetMultiLine(true);
  }
  void Focus() {
    // Focus goes through the paint manager, and the queue is pumped before anything is typed.
    dlg.paint_manager.SetFocusControl(edit);
    Pump();
  }
  size_t Count(unsigned code) const { return RecordingDialogTest::Count(kEditId, code); }

  MRichEdit* edit = nullptr;
};

TEST_F(RichEditTest, UndoAndRedoStepThroughTextAndSelection) {
  // Text set by the program leaves no undo step and no modified flag.
  edit->SetControlTitle(L"x");
  EXPECT_FALSE(edit->CanUndo());
  EXPECT_FALSE(edit->GetModify());
  Focus();
  // Each typed character is its own undo step: the two Ctrl+Z below remove "b", then "a".
  Type(L"ab");
  EXPECT_TRUE(edit->GetModify());
  edit->SetSel(0, 1);
  edit->ReplaceSel(L"Y");
  EXPECT_EQ(edit->GetTitle(), L"Yab");
  // Undoing the ReplaceSel restores "x" and its selection 0 to 1.
  ASSERT_TRUE(edit->Undo());
  EXPECT_EQ(edit->GetTitle(), L"xab");
  EXPECT_EQ(SelOf(*edit), std::make_pair(0L, 1L));  // the selection comes back too
  Key('Z', true);
  EXPECT_EQ(edit->GetTitle(), L"xa");
  Key('Z', true);
  EXPECT_EQ(edit->GetTitle(), L"x");
  EXPECT_FALSE(edit->CanUndo());
  EXPECT_FALSE(edit->Undo());
  // Ctrl+Y and Ctrl+Shift+Z both redo; Redo then replays the ReplaceSel, the last step.
  Key('Y', true);
  EXPECT_EQ(edit->GetTitle(), L"xa");
  Key('Z', true, true);
  EXPECT_EQ(edit->GetTitle(), L"xab");
  ASSERT_TRUE(edit->Redo());
  EXPECT_EQ(edit->GetTitle(), L"Yab");
  EXPECT_FALSE(edit->CanRedo());

  // A new change drops what could be redone.
  edit->Undo();
  // Typing after an undo drops the redo steps.
  Type(L"z");
  EXPECT_FALSE(edit->CanRedo());

  // The limit keeps the newest changes only.
  edit->SetControlTitle(L"");
  // With a limit of 2, typing "123" keeps only the last two steps, so two undos leave "1" and a
  // third fails.
  EXPECT_EQ(edit->SetUndoLimit(2), 2);
  Type(L"123");
  EXPECT_TRUE(edit->Undo());
  EXPECT_TRUE(edit->Undo());
  EXPECT_FALSE(edit->Undo());
  EXPECT_EQ(edit->GetTitle(), L"1");

  // A change that cannot be undone empties the buffer; so does setting the text.
  Type(L"2");
  // ReplaceSel with false makes a change that cannot be undone, so the undo buffer is emptied.
  edit->ReplaceSel(L"3", false);
  EXPECT_FALSE(edit->CanUndo());
  Type(L"4");
  EXPECT_TRUE(edit->CanUndo());
  edit->SetControlTitle(L"new");
  EXPECT_FALSE(edit->CanUndo());
  EXPECT_FALSE(edit->GetModify());
}

TEST_F(RichEditTest, UserRulesLimitReadOnlyPasswordAndDigits) {
  Focus();
  // With a limit of 5, only "abcde" of "abcdefg" is kept, and the paste at the limit adds nothing;
  // a limit of 0 gives back kDefaultLimit.
  edit->SetLimitText(5);
  Type(L"abcdefg");
  EXPECT_EQ(edit->GetTitle(), L"abcde");
  backend->SetClipboardText(L"zz");
  Key('V', true);
  EXPECT_EQ(edit->GetTitle(), L"abcde");
  edit->SetLimitText(0);
  EXPECT_EQ(edit->GetLimitText(), MRichEdit::kDefaultLimit);

  // Read-only: moving and copying work, nothing changes the text.
  edit->SetReadOnly(true);
  // With "ab" selected, typing, Backspace, Paste and Cut all change nothing, and the clipboard
  // keeps "zz" until Copy puts "ab" there.
  edit->SetSel(0, 2);
  Type(L"q");
  Key(VK_BACK);
  edit->Paste();
  edit->Cut();
  EXPECT_EQ(edit->GetTitle(), L"abcde");
  EXPECT_EQ(backend->GetClipboardText(), L"zz");
  edit->Copy();
  EXPECT_EQ(backend->GetClipboardText(), L"ab");
  // CanPaste follows the read-only flag.
  EXPECT_FALSE(edit->CanPaste());
  edit->SetReadOnly(false);
  EXPECT_TRUE(edit->CanPaste());

  // Password: one mask per character, never copied or cut.
  edit->SetPassword(true);
  edit->SetSelAll();
  // Everything is selected, so the typed text replaces "abcde".
  Type(L"pw中б");
  EXPECT_EQ(edit->GetTitle(), L"pw中б");
  EXPECT_EQ(edit->Field().Engine().DisplayText(), std::wstring(4, L'\u25CF'));
  edit->SetSelAll();
  // Copy and Cut of masked text leave both the clipboard ("ab") and the text unchanged.
  edit->Copy();
  edit->Cut();
  EXPECT_EQ(backend->GetClipboardText(), L"ab");
  EXPECT_EQ(edit->GetTitle(), L"pw中б");

  // The digits-only style bit.
  edit->SetWinStyle(MRichEdit::kStyleNumber);
  EXPECT_FALSE(edit->IsPassword());
  EXPECT_FALSE(edit->IsMultiLine());
  edit->SetSelAll();
  Type(L"1a2");
  EXPECT_EQ(edit->GetTitle(), L"12");
}

TEST_F(RichEditTest, EachChangeNotifiesWhileTheMaskAsksForIt) {
  Focus();
  Type(L"ab");
  Key(VK_BACK);
  edit->AppendText(L"c");
  // Four changes: "a", "b", Backspace, and the program's AppendText, which reports too.
  EXPECT_EQ(Count(FSN_TEXTCHANGE), 4u);
  EXPECT_EQ(edit->GetControlTitle(), L"ac");
  // With a mask of 0 nothing is reported, yet typing still changes the text.
  edit->SetEventMask(0);
  Type(L"d");
  EXPECT_EQ(Count(FSN_TEXTCHANGE), 4u);
  EXPECT_EQ(edit->GetControlTitle(), L"acd");
}

TEST_F(RichEditTest, EnterFollowsTheWantFlagsAndLongTextScrolls) {
  Focus();
  Type(L"a");
  // Enter inserts a break while WantReturn is on. With it off, neither Enter nor Ctrl+Enter
  // inserts one, until SetWantCtrlReturn lets Ctrl+Enter through.
  Key(VK_RETURN);
  EXPECT_EQ(edit->GetTitle(), L"a\n");
  edit->SetWantReturn(false);
  Key(VK_RETURN);
  Key(VK_RETURN, true);
  EXPECT_EQ(edit->GetTitle(), L"a\n");
  edit->SetWantCtrlReturn(true);
  Key(VK_RETURN, true);
  EXPECT_EQ(edit->GetTitle(), L"a\n\n");

  // Many lines: the caret stays in view at the bottom; the page movements scroll.
  edit->SetWantReturn(true);
  // Twelve more lines than the 80-pixel-high editor can show, so it must scroll down.
  for (int i = 0; i < 12; ++i) {
    Type(L"line");
    Key(VK_RETURN);
  }
  // The text rect is relative to the control; the shift by its position puts it in the caret's
  // window coordinates.
  const MRect area = edit->GetTextRect().Offset(20, 20);
  const int line = edit->Field().GetLineHeight();
  EXPECT_GT(edit->GetScrollPos().y, 0);
  const MRect caret = edit->Field().GetCaretRect();
  EXPECT_GE(caret.top, area.top);
  EXPECT_LE(caret.bottom, area.bottom);
  edit->HomeUp();
  EXPECT_EQ(edit->GetScrollPos().y, 0);
  // One line down scrolls by the line height, so character 0 sits one line above the area's top.
  edit->LineDown();
  EXPECT_EQ(edit->GetScrollPos().y, line);
  EXPECT_EQ(edit->PosFromChar(0).y, area.top - line);
  edit->EndDown();
  const int bottom = edit->GetScrollPos().y;
  // Already at the bottom after EndDown, PageDown cannot scroll further.
  edit->PageDown();
  EXPECT_EQ(edit->GetScrollPos().y, bottom);
  // A notch of the wheel scrolls three lines.
  backend->Wheel(hwnd, 100, 60, WHEEL_DELTA);
  Pump();
  EXPECT_EQ(edit->GetScrollPos().y, bottom - 3 * line);
}

TEST_F(RichEditTest, ClickNotifiesOneAndTwoAndGivesTheCaret) {
  edit->SetControlTitle(L"hello");
  // A click after the end of "hello" puts the caret at 5 and opens editing with a focused frame.
  ClickAt(MPoint(200, 60));
  EXPECT_EQ(Codes(kEditId), (std::vector<unsigned>{FSN_LBUTTONDOWN, FSN_CLICK}));
  EXPECT_TRUE(edit->IsEditing());
  EXPECT_EQ(edit->GetFrameState(), MRichEdit::kFrameFocused);
  long start = 0;
  long end = 0;
  edit->GetSel(start, end);
  EXPECT_EQ(end, 5);  // the click put the caret after the text
  EXPECT_EQ(backend->TextInputRect(), edit->Field().GetCaretRect());

  // Released outside: no click.
  dlg.notes.clear();
  // Pressed inside and released at (360, 200) outside: only the press is reported.
  backend->LButtonDown(hwnd, 200, 60);
  backend->MouseMove(hwnd, 360, 200);
  backend->LButtonUp(hwnd, 360, 200);
  Pump();
  EXPECT_EQ(Codes(kEditId), (std::vector<unsigned>{FSN_LBUTTONDOWN}));

  // The focus elsewhere closes the editor; a disabled editor ignores clicks.
  ClickAt(MPoint(395, 215));
  EXPECT_FALSE(edit->IsEditing());
  dlg.notes.clear();
  // A disabled editor records nothing from a click and reports kFrameDisabled.
  edit->SetEnabled(0);
  ClickAt(MPoint(200, 60));
  EXPECT_TRUE(Codes(kEditId).empty());
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_EQ(edit->GetFrameState(), MRichEdit::kFrameDisabled);
}

// Neutral mid-tone: red strictly between 90 and 170, green within 11 of red, and blue within 11 of
// green. 0xFF808080 passes; 0xFF808095 fails, as blue is 21 above green.
bool Grey(uint32_t p) {
  const int r = (p >> 16) & 0xFF;
  const int g = (p >> 8) & 0xFF;
  const int b = p & 0xFF;
  return r > 90 && r < 170 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
}

// True when each of the red, green and blue bytes is above 220; alpha is ignored.
bool Bright(uint32_t p) {
  return ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 220;
}

// Copies a rectangle of the window into a PNG artefact.
void SaveRegion(HeadlessBackend* backend, HWND hwnd, const MRect& r, const std::string& name) {
  // The surface is flushed before its data is written directly and marked dirty after, as cairo
  // requires for direct access; alpha is forced to 0xFF so the saved picture is opaque.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.Width(), r.Height());
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < r.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < r.Width(); ++x)
      row[x] = backend->PixelAt(hwnd, r.left + x, r.top + y) | 0xFF000000u;
  }
  cairo_surface_mark_dirty(s);
  EXPECT_TRUE(control_artefacts::SavePng(s, name));
  cairo_surface_destroy(s);
}

TEST_F(RichEditDialogTest, TipTextAndFrameAreDrawnForEachClass) {
  // Four classes share one dialog; a single Pump draws them all, after which both images must have
  // loaded.
  auto* ex = Add(new MEditEx(&dlg, 60, MRect(20, 20, 220, 52)));
  ex->SetTipInfo(L"Search keys");
  auto* logon = Add(new CLogonEdit(&dlg, 61, MRect(20, 64, 220, 100), L"player one"));
  logon->SetIconImage(L"img_spin_up.png", 4);
  auto* rich = Add(new MRichEdit(&dlg, 62, MRect(240, 20, 400, 100),
                                 L"Several lines of text\nКириллица\n中文文本"));
  rich->SetMultiLine(true);
  rich->SetTextColor(0xFFFFFFFF);
  auto* spin = Add(new CSpinButton(&dlg, 63, MRect(20, 120, 100, 150)));
  spin->SetCurValue(42);
  Pump();
  ASSERT_NE(ex->GetImage(), nullptr);
  ASSERT_NE(logon->GetIconImage(), nullptr);

  // The empty field shows its tip in grey, and its frame differs from the dialog below it.
  // The tip reaches past where the short typed text ends.
  const MRect text_area = ex->GetTextRect().Offset(20, 20);
  // The tip area starts 30 pixels into the text area, so after "Fn" is typed only where the tip
  // was is checked.
  const MRect tip_area(text_area.left + 30, text_area.top, text_area.right, text_area.bottom);
  EXPECT_GT(CountPixels(tip_area, Grey), 10);
  // Columns 20 and 21 at the field's left edge must differ from column 10, where only the dialog
  // lies.
  EXPECT_NE(Pixel(20, 36), Pixel(10, 36));
  EXPECT_NE(Pixel(21, 36), Pixel(10, 36));
  SaveRegion(backend, hwnd, ex->GetRect(), "rich_edit_ex_tip.png");
  // Typed text replaces the tip; the tip shows again once the text is empty.
  dlg.paint_manager.SetFocusControl(ex);
  Type(L"Fn");
  Pump();
  EXPECT_EQ(CountPixels(tip_area, Grey), 0);
  EXPECT_GT(CountPixels(text_area, Bright), 10);
  SaveRegion(backend, hwnd, ex->GetRect(), "rich_edit_ex_typed.png");
  // Two Backspaces empty "Fn", and the grey tip must show again.
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_GT(CountPixels(tip_area, Grey), 10);

  // The logon field keeps its icon in the left area and its text after it.
  EXPECT_GE(logon->GetTextRect().left, CLogonEdit::kIconAreaWidth);
  EXPECT_LT(logon->GetIconRect().right, CLogonEdit::kIconAreaWidth);
  EXPECT_GT(CountPixels(logon->GetTextRect().Offset(20, 64), Bright), 10);
  SaveRegion(backend, hwnd, logon->GetRect(), "rich_edit_logon.png");

  // Several lines with a selection while focused.
  dlg.paint_manager.SetFocusControl(rich);
  // A selection spanning part of the first line, made while focused, must add bright pixels within
  // the control.
  rich->SetSel(4, 12);
  Pump();
  EXPECT_GT(CountPixels(rich->GetRect(), Bright), 30);
  SaveRegion(backend, hwnd, rich->GetRect(), "rich_edit_multiline.png");
  SaveRegion(backend, hwnd, spin->GetRect(), "rich_edit_spin.png");
  // The whole 420 by 160 corner holding all four controls is saved as one picture.
  SaveRegion(backend, hwnd, MRect(0, 0, 420, 160), "rich_edits.png");
}

}  // namespace
