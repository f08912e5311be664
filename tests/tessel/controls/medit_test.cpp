// MEdit in a headless window: the editing cycle and its notifications, typed and pasted
// text under the field's rules, keys routed to the open editor first, mouse selection,
// scrolling to the caret, and what the field shows (tip, mask, caret, selection).
#include <gtest/gtest.h>

#include <functional>

#include "edit_test_support.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/fonts.h"

using namespace edit_test;

namespace {

// The expected default password mask; the password test compares both GetPassWordChar and the
// masked text against it.
constexpr wchar_t kDot = L'\u25CF';

// True when each of the red, green and blue bytes of an ARGB pixel is above 230, whatever the
// alpha; 0xFFF0F0F0 passes, while 0xFFE6FFFF fails because 0xE6 is 230, not above it.
bool Bright(uint32_t p) {
  return ((p >> 16) & 0xFF) > 230 && ((p >> 8) & 0xFF) > 230 && (p & 0xFF) > 230;
}

TEST_F(EditDialogTest, OpeningTypingAndClosingReportOnceEach) {
  // Each 26 finds the title already changed.
  std::vector<std::wstring> live;
  // The handler runs as each notification arrives, so GetEditText here gives the text at the
  // moment of that FSN_TEXTCHANGE, not the final text.
  dlg.on_message = [&](window_test::RecordingDialog&, unsigned id, unsigned code) {
    if (id == kEditId && code == FSN_TEXTCHANGE) live.push_back(edit->GetEditText());
  };
  // Opening must record exactly these three codes, in this order, with no text change.
  Open();
  EXPECT_EQ(Codes(), (std::vector<unsigned>{FSN_EDITOPEN, FSN_LBUTTONDOWN, FSN_CLICK}));
  EXPECT_TRUE(edit->IsEditFocused());
  Type(L"ab");
  // Backspace removes "b", a third text change, so live ends as "a", "ab", "a".
  Key(VK_BACK);
  Type(L"\t");  // a control character changes nothing
  EXPECT_EQ(live, (std::vector<std::wstring>{L"a", L"ab", L"a"}));
  EXPECT_EQ(edit->GetTitle(), L"a");

  // Closing by focus loss (a click elsewhere) reports 29 once, and only once more per close.
  ClickAt(260, 36);
  EXPECT_FALSE(edit->IsEditFocused());
  EXPECT_EQ(Count(FSN_EDITCLOSE), 1u);
  // HideEdit on an editor that is already closed must not report another FSN_EDITCLOSE.
  edit->HideEdit();
  EXPECT_EQ(Count(FSN_EDITCLOSE), 1u);
  // Four ways to close the open editor; reading the control title is one of them. Each must add
  // exactly one FSN_EDITCLOSE.
  const std::function<void()> closes[] = {[&] { Key(VK_RETURN); }, [&] { edit->HideEdit(); },
                                          [&] { (void)edit->GetControlTitle(); },
                                          [&] { Key(VK_TAB); }};
  // Each round reopens the editor, so with the first Open above, FSN_EDITOPEN ends at 1 + 4 = 5.
  for (const auto& close : closes) {
    const size_t before = Count(FSN_EDITCLOSE);
    Open();
    ASSERT_TRUE(edit->IsEditFocused());
    close();
    EXPECT_FALSE(edit->IsEditFocused());
    EXPECT_EQ(Count(FSN_EDITCLOSE), before + 1);
  }
  // Only the last close, Tab, decides where the focus ends up.
  EXPECT_EQ(dlg.paint_manager.GetFocusControl(), other);  // Tab moved on
  EXPECT_EQ(Count(FSN_EDITOPEN), 5u);
}

TEST_F(EditDialogTest, SpaceClicksOnlyWhileTheEditorIsClosed) {
  Open();
  // With the editor open, Space is typed text, not a click: the count stays at the one click from
  // opening.
  Key(VK_SPACE);
  Type(L" ");
  EXPECT_EQ(edit->GetEditText(), L" ");
  EXPECT_EQ(Count(FSN_CLICK), 1u);  // the opening click only
  Key(VK_RETURN);                   // closes, keeps the focus
  ASSERT_EQ(dlg.paint_manager.GetFocusControl(), edit);
  // Cleared so that Codes() shows only what the next Space produces.
  dlg.notes.clear();
  // Closed but still focused, Space acts as a press and a click on the field.
  Key(VK_SPACE);
  EXPECT_EQ(Codes(), (std::vector<unsigned>{FSN_LBUTTONDOWN, FSN_CLICK}));
}

TEST_F(EditDialogTest, ReadOnlyFieldNeverOpens) {
  edit->SetTitle(L"fixed");
  // Read-only is set first, then every way in is tried: Open, ShowEdit, and moving the focus away
  // and back.
  edit->SetReadOnly(1);
  Open();
  edit->ShowEdit();
  dlg.paint_manager.SetFocusControl(other);
  dlg.paint_manager.SetFocusControl(edit);
  Type(L"x");
  EXPECT_FALSE(edit->IsEditFocused());
  EXPECT_EQ(Count(FSN_EDITOPEN), 0u);
  EXPECT_EQ(Count(FSN_TEXTCHANGE), 0u);
  EXPECT_EQ(edit->GetEditText(), L"fixed");
}

TEST_F(EditDialogTest, LimitRefusesTheCharacterPastItTypedOrPasted) {
  // With a limit of 120, the 119 typed characters leave room for exactly one more.
  ASSERT_EQ(edit->GetLimitText(), 120);
  Open();
  Type(std::wstring(119, L'x'));
  backend->SetClipboardText(L"yz");
  // Ctrl+V with "yz": only "y" fits, bringing the text to 120. The second Key argument is Ctrl,
  // the third Shift.
  Key('V', true);
  EXPECT_EQ(edit->GetEditText(), std::wstring(119, L'x') + L"y");
  // At the limit, neither typing "w" nor Shift+Insert may change the text, so the text-change
  // count taken here must not grow.
  const size_t changes = Count(FSN_TEXTCHANGE);
  Type(L"w");
  Key(VK_INSERT, false, true);  // Shift+Insert pastes too
  EXPECT_EQ(edit->GetEditText().size(), 120u);
  EXPECT_EQ(Count(FSN_TEXTCHANGE), changes);

  // Digits only refuses letters, pasted ones too.
  edit->SetNumberOnly(1);
  // Ctrl+A selects all 120 characters, so "12a" replaces them and only "12" is kept. The paste of
  // "3b" adds nothing at all, not even the digit "3".
  Key('A', true);
  Type(L"12a");
  backend->SetClipboardText(L"3b");
  Key('V', true);
  EXPECT_EQ(edit->GetEditText(), L"12");
}

TEST_F(EditDialogTest, PasswordShowsOneMaskPerCharacter) {
  EXPECT_EQ(edit->GetPassWordChar(), kDot);
  edit->EnablePassWord(1);
  Open();
  // Five characters in three scripts; the mask gives one dot per character whatever the script.
  Type(L"ab中文б");
  EXPECT_EQ(edit->GetEditText(), L"ab中文б");
  EXPECT_EQ(edit->GetTitleEx(), std::wstring(5, kDot));
  EXPECT_EQ(edit->GetEditWindow()->Engine().DisplayText(), std::wstring(5, kDot));
  // The clipboard never gets it.
  backend->SetClipboardText(L"kept");
  // Select all, copy and cut: with the password on, none of these may replace "kept" on the
  // clipboard.
  Key('A', true);
  Key('C', true);
  Key('X', true);
  EXPECT_EQ(backend->GetClipboardText(), L"kept");
  SaveArtefact("edit_password");
}

TEST_F(EditDialogTest, KeysGoToTheOpenEditorBeforeHotKeys) {
  other->SetHotKey('A', 0);
  Open();
  // Key down, character and key up are sent separately so that "a" arrives as typed text; with the
  // editor open, the hot key of other must not fire.
  backend->KeyDown(hwnd, 'A');
  backend->Char(hwnd, L'a');
  backend->KeyUp(hwnd, 'A');
  Pump();
  EXPECT_TRUE(other->keys.empty());
  EXPECT_EQ(edit->GetEditText(), L"a");
  // Closed, the hot key works again.
  edit->HideEdit();
  // After HideEdit the same key reaches the hot key of other, which records it once.
  Key('A');
  EXPECT_EQ(other->keys, (std::vector<int>{'A'}));
}

TEST_F(EditDialogTest, SelectionByKeysAndMouseReachesTheClipboard) {
  Open();
  Type(L"copy paste text");
  // From Home, Ctrl+Shift+Right selects up to after "copy ", and Shift+Left drops the space;
  // Ctrl+Insert then copies "copy".
  Key(VK_HOME);
  Key(VK_RIGHT, true, true);  // Ctrl+Shift+Right: "copy "
  Key(VK_LEFT, false, true);  // Shift+Left: "copy"
  Key(VK_INSERT, true);
  EXPECT_EQ(backend->GetClipboardText(), L"copy");

  // Double click inside the second word. The short text is not scrolled: it starts at the
  // left edge of the text area.
  EditField* field = edit->GetEditWindow();
  // Left edge of the text area at its vertical middle. Character offsets from TextIndexToRect are
  // added to it, which holds only while the text is not scrolled.
  const MPoint origin(TextArea().left, TextArea().top + TextArea().Height() / 2);
  const int y = origin.y;
  // Index 7 lies inside "paste" (indexes 5 to 9); one pixel right of its left edge lands within
  // that word.
  const MRect at = MRender::TextIndexToRect(L"copy paste text", field->GetFont(), 7);
  backend->LButtonDblClk(hwnd, origin.x + at.left + 1, y);
  backend->LButtonUp(hwnd, origin.x + at.left + 1, y);
  Pump();
  EXPECT_EQ(field->Engine().SelectedText(), L"paste");

  // Press at the start, drag to the end of "copy", release: a drag selection.
  const MRect end_copy = MRender::TextIndexToRect(L"copy paste text", field->GetFont(), 4);
  // Moving before the press starts the drag at index 0. The last move and the release sit on the
  // left edge of index 4, the space, so the drag ends right after "copy".
  backend->MouseMove(hwnd, origin.x, y);
  backend->LButtonDown(hwnd, origin.x, y);
  backend->MouseMove(hwnd, origin.x + end_copy.left - 1, y);
  backend->MouseMove(hwnd, origin.x + end_copy.left, y);
  backend->LButtonUp(hwnd, origin.x + end_copy.left, y);
  Pump();
  EXPECT_EQ(field->Engine().SelectedText(), L"copy");
  // Shift+click extends it from the anchor.
  backend->KeyDown(hwnd, VK_SHIFT);
  // Index 10 is the space after "paste". The click with Shift held extends from the drag's anchor
  // at 0 to there.
  const MRect end_paste = MRender::TextIndexToRect(L"copy paste text", field->GetFont(), 10);
  backend->Click(hwnd, origin.x + end_paste.left, y);
  backend->KeyUp(hwnd, VK_SHIFT);
  Pump();
  EXPECT_EQ(field->Engine().SelectedText(), L"copy paste");
  // Ctrl+X cuts "copy paste" and leaves the caret at 0, so the later paste goes in front of "
  // text".
  Key('X', true);
  EXPECT_EQ(backend->GetClipboardText(), L"copy paste");
  EXPECT_EQ(edit->GetEditText(), L" text");
  backend->SetClipboardText(L"粘贴");
  Key('V', true);
  EXPECT_EQ(edit->GetEditText(), L"粘贴 text");
}

TEST_F(EditDialogTest, LongTextScrollsToKeepTheCaretInView) {
  Open();
  // Sixty W are wider than the text area, so the field must scroll and still keep the caret
  // between the area's left and right edges.
  Type(std::wstring(60, L'W'));
  EditField* field = edit->GetEditWindow();
  const MRect area = TextArea();
  EXPECT_GT(field->GetScrollX(), 0);
  MRect caret = field->GetCaretRect();
  EXPECT_GE(caret.left, area.left);
  EXPECT_LT(caret.left, area.right);
  // The input method's box follows the caret.
  EXPECT_EQ(backend->TextInputWindow(), hwnd);
  EXPECT_EQ(backend->TextInputRect(), caret);
  // Home scrolls back to 0, and both the caret and the input method's box return to the area's
  // left edge.
  Key(VK_HOME);
  EXPECT_EQ(field->GetScrollX(), 0);
  EXPECT_EQ(field->GetCaretRect().left, area.left);
  EXPECT_EQ(backend->TextInputRect(), field->GetCaretRect());
}

TEST_F(EditDialogTest, FieldShowsGreyTipCaretSelectionAndState) {
  const MRect area = TextArea();
  // Empty: the tip in grey, nothing white.
  EXPECT_GT(CountPixels(area, [](uint32_t p) { return p == 0xFF808080u; }), 10);
  EXPECT_EQ(CountPixels(area, Bright), 0);
  SaveArtefact("edit_empty");

  Open();
  Type(L"Vantor Профиль 配置");
  const MRect caret = dlg.paint_manager.GetCaretRect();
  EXPECT_EQ(caret, edit->GetEditWindow()->GetCaretRect());
  EXPECT_TRUE(dlg.paint_manager.IsCaretVisible());
  // The caret rectangle must hold exactly as many bright pixels as it is tall.
  EXPECT_EQ(CountPixels(caret, Bright), caret.Height());
  // Typed text hides the tip, so none of its pixels remain.
  EXPECT_EQ(CountPixels(area, [](uint32_t p) { return p == 0xFF808080u; }), 0);
  SaveArtefact("edit_typed");

  // After typing, the caret is at the end. Shift+Home selects back to 0, Shift+End returns the
  // caret to the anchor and leaves the selection empty, and Ctrl+Shift+Left then selects only the
  // last word.
  Key(VK_HOME, false, true);
  Key(VK_END, false, true);
  Key(VK_LEFT, true, true);  // the last word selected
  EXPECT_EQ(edit->GetEditWindow()->Engine().SelectedText(), L"配置");
  // The selection must fill more than 50 pixels of 0xFF10A8FD.
  EXPECT_GT(CountPixels(area, [](uint32_t p) { return p == 0xFF10A8FDu; }), 50);
  SaveArtefact("edit_selected");

  // Closed: the text in white, no caret.
  ClickAt(260, 36);
  EXPECT_FALSE(dlg.paint_manager.IsCaretVisible());
  EXPECT_GT(CountPixels(area, Bright), 20);
  // Disabled, the field reports kDisabled and draws no bright pixel in its text area.
  edit->SetEnabled(0);
  Pump();
  EXPECT_EQ(edit->GetEditState(), MEdit::kDisabled);
  EXPECT_EQ(CountPixels(area, Bright), 0);
  SaveArtefact("edit_disabled");
  // Enabled again but read-only, Open must not open the editor.
  edit->SetEnabled(1);
  edit->SetReadOnly(1);
  Open();
  EXPECT_FALSE(edit->IsEditFocused());
  SaveArtefact("edit_readonly");
}

TEST_F(EditDialogTest, IconReportsPressAndReleaseAndClosesTheEditor) {
  // SetIconImage returns 1 once the image is set; the text must then end at least 26 pixels left
  // of the icon.
  ASSERT_EQ(edit->SetIconImage(L"img_spin_down.png", 4), 1);
  const MRect icon = edit->GetIconRect();
  ASSERT_FALSE(icon.IsEmpty());
  EXPECT_LE(edit->GetTextRect().right + 20, icon.left - 6);
  Open();
  dlg.notes.clear();
  // Pressing the icon's centre puts it in state 2 while held; the release puts it back to 1.
  const MPoint at(icon.left + icon.Width() / 2, icon.top + icon.Height() / 2);
  backend->MouseMove(hwnd, at.x, at.y);
  backend->LButtonDown(hwnd, at.x, at.y);
  Pump();
  EXPECT_EQ(edit->GetIconState(), 2);
  backend->LButtonUp(hwnd, at.x, at.y);
  Pump();
  // The release closes the editor first, then reports the Tab press and the inner button release,
  // in that order.
  EXPECT_EQ(Codes(), (std::vector<unsigned>{FSN_EDITCLOSE, FSN_TABPRESS, FSN_INNERBUTTONUP}));
  EXPECT_EQ(edit->GetIconState(), 1);
}

TEST_F(EditDialogTest, CreatedByNameWithItsDefaults) {
  // CreateControl builds an MEdit from its class name with id 50 and the given rect, and the last
  // argument becomes its tip.
  MControl* made = dlg.paint_manager.CreateControl(L"MEdit", 50, MRect(20, 60, 200, 90), L"tip");
  auto* e = dynamic_cast<MEdit*>(made);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetClassNameW(), L"FSControl");
  EXPECT_EQ(e->GetTipInfo(), L"tip");
  EXPECT_TRUE(e->IsTabStop());
  EXPECT_EQ(e->GetEditBKColor(), 0x351806u);
  EXPECT_EQ(e->GetEditTextColor(), 0xFFFFFFu);
  // The face must be what Arial resolves to on this system, and never the misspelt "Arail".
  EXPECT_EQ(e->GetEditFont().face, tessel_fonts::MatchedFamilyForFace(L"Arial"));
  EXPECT_NE(e->GetEditFont().face, L"Arail");
  EXPECT_EQ(e->GetEditFont().size, 14);
}

}  // namespace
