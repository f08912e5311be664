// The macro page built in a dialog on the headless back end over the macro rules and a fresh
// database: its buttons reach the rules, the lists show what they ask for, and key messages
// of the window go to the recording while it runs.
#include "app/pages/macro_page.h"

#include <gtest/gtest.h>

#include "device/keyboard_model.h"
#include "keys/macro_rules.h"
#include "platform/language_text.h"
#include "support/artefact_dir.h"
#include "support/headless_window_test.h"
#include "support/page_host.h"
#include "support/settings_home.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/dlist_box.h"
#include "tessel/controls/medit.h"
#include "tessel/device/record_list.h"

namespace {

// The scan code fed to the page as a key press. The row it records comes back with key 0x41, so
// the recording stores a key value derived from the scan code, not the scan code itself.
constexpr int kScanA = 4;

// SettingsHome supplies `store`, the database the rules write macros to and that the test reads
// back.
class MacroPageTest : public test_support::ProgramFolderWindowTest, protected SettingsHome {
 protected:
  // The base SetUp runs first so the headless back end exists before any window. The rules are set
  // before the page is opened, and the macro list is loaded only once the page's controls exist to
  // show it. Pump runs whatever those steps posted.
  void SetUp() override {
    ProgramFolderWindowTest::SetUp();
    page_.SetRules(&rules_, nullptr);
    ASSERT_TRUE(host_.Open(page_));
    rules_.LoadMacroList();
    Pump();
  }
  // The window goes before the base TearDown, which takes the back end down.
  void TearDown() override {
    host_.DestroyWindow();
    ProgramFolderWindowTest::TearDown();
  }
  // Clicks the centre of the control in window coordinates; a rect of (10,20)-(30,40) gives
  // (20,30). Pump lets the click's effects finish before the caller checks them.
  void ClickOn(unsigned id) {
    const MRect r = host_.GetControl(id)->GetRect();
    backend->Click(host_.GetSafeHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  // lParam holds a repeat count of 1 in its low bits and the scan code's low byte in bits 16 to
  // 23; for kScanA that is 1 | 4 << 16 = 0x40001. `time` is the message time that recorded delays
  // are computed from.
  MSG Key(UINT message, int scancode, int64_t time) {
    MSG msg;
    msg.hwnd = host_.GetSafeHwnd();
    msg.message = message;
    msg.lParam = WithKeyScancode(1 | (static_cast<LPARAM>(scancode & 0xFF) << 16), scancode);
    msg.time = time;
    return msg;
  }

  KeyboardModel model_;
  MacroPage page_;
  // Declared after model_ and page_, because its dependencies capture both and so need them built
  // first. The last two callbacks do nothing here.
  MacroRules rules_{MacroDeps{store, page_, [this]() -> const KeyboardModel& { return model_; },
                              [](int id) { return LoadText(kDialogTexts, id); },
                              [] { return 1033; }, [](int) {}, [] {}}};
  PageHost host_{53};
};

}  // namespace

// Every control id from 152 to 189 must exist, apart from those skipped by the condition.
TEST_F(MacroPageTest, ANewMacroIsRecordedFromTheWindowsKeysAndTheRowsAreShown) {
  for (unsigned id = 152; id <= 189; ++id) {
    if (id == 156 || (id > 154 && id < 164) || id == 181) continue;
    EXPECT_NE(host_.GetControl(id), nullptr) << id;
  }
  EXPECT_FALSE(host_.GetControl(kMacroRecord)->IsEnabled());  // no macro yet
  ClickOn(kMacroNew);
  auto* list = host_.Control<DListBox>(kMacroList);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0), L"Macro 1");
  EXPECT_TRUE(host_.GetControl(kMacroRecord)->IsEnabled());
  EXPECT_FALSE(host_.GetControl(kMacroFixedDelay)->IsEnabled());
  ClickOn(kMacroDelayMode3);
  EXPECT_TRUE(host_.GetControl(kMacroFixedDelay)->IsEnabled());
  // Back to the first delay mode before recording, under which the first row's delay is the
  // measured gap between its messages.
  ClickOn(kMacroDelayMode1);

  // Not recording: the window's keys go their usual way.
  EXPECT_FALSE(page_.OnKeyMessage(Key(WM_KEYDOWN, kScanA, 100)));
  // While recording, the list is disabled, so the selected macro cannot change under the
  // recording.
  ClickOn(kMacroRecord);
  EXPECT_TRUE(rules_.Recording());
  EXPECT_TRUE(host_.GetControl(kMacroStop)->IsVisible());
  EXPECT_FALSE(host_.GetControl(kMacroList)->IsEnabled());
  EXPECT_TRUE(page_.OnKeyMessage(Key(WM_KEYDOWN, kScanA, 1000)));
  EXPECT_TRUE(page_.OnKeyMessage(Key(WM_KEYUP, kScanA, 1070)));
  // A character message with scan code 0 is swallowed but adds no row, so only the down and up
  // remain.
  MSG typed = Key(WM_CHAR, 0, 1071);
  EXPECT_TRUE(page_.OnKeyMessage(typed));  // swallowed, recorded nothing
  // Losing focus ends the recording just as the stop button would, and restores the record button
  // and list.
  page_.OnFocusLost();
  EXPECT_FALSE(rules_.Recording());
  EXPECT_TRUE(host_.GetControl(kMacroRecord)->IsVisible());
  EXPECT_TRUE(host_.GetControl(kMacroList)->IsEnabled());

  auto* events = host_.Control<CRecordList>(kMacroEvents);
  // Two rows: the down's delay is 1070 - 1000 = 70, the gap to the up.
  const std::vector<RecordItem*> rows = events->GetRecordItems();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->type, RECORD_KEY_DOWN);
  EXPECT_EQ(rows[0]->delay, 70);
  EXPECT_EQ(rows[1]->type, RECORD_KEY_UP);
  EXPECT_EQ(rows[1]->key, 0x41);
  std::vector<MacroRecordData> stored;
  // The same two rows were written to the database for the selected macro, not only shown in the
  // list.
  store.LoadMacroRecords(rules_.SelectedMacro(), stored);
  EXPECT_EQ(stored.size(), 2u);

  // Repaints, then saves the frame as a test artefact.
  host_.InvalidateRect();
  Pump();
  EXPECT_TRUE(backend->SaveFrame(host_.GetSafeHwnd(), test_support::ArtefactPath("macro_page.png")));
}
