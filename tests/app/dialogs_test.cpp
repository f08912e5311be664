// The program's dialogs on the headless back end: the message box's results, the close
// behaviour dialog's choices, and the wait dialog closing when its task ends or the keyboard
// is pulled. Modal loops are driven from the back end's idle hook.
#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/dialogs/close_window_tip_dlg.h"
#include "app/dialogs/custom_key_dlg.h"
#include "app/dialogs/dialog_support.h"
#include "app/dialogs/ui_message_box.h"
#include "app/dialogs/wait_dlg.h"
#include "app/settings/exit_mode.h"
#include "app/task_codes.h"
#include "keys/keys_rig.h"
#include "platform/language_text.h"
#include "platform/reg_settings.h"
#include "protocol/key_names.h"
#include "support/artefact_dir.h"
#include "support/headless_window_test.h"
#include "support/temp_env.h"
#include "support/worker_rig.h"
#include "tessel/controls/cradio_button.h"
#include "tessel/controls/mcombo_box.h"
#include "tessel/controls/mtext.h"

namespace {

// The window's state without its frame picture (GetWindowState hands back a new reference).
HeadlessBackend::WindowState StateOf(HeadlessBackend& backend, HWND window) {
  HeadlessBackend::WindowState state;
  backend.GetWindowState(window, &state);
  // Released at once so no returned state carries a surface; callers read only the rectangle and
  // the flags.
  if (state.frame != nullptr) cairo_surface_destroy(state.frame);
  state.frame = nullptr;
  return state;
}

// Stands for the main window that owns the dialogs.
class OwnerWindow : public MDialog {};

// Each test gets a temporary config home, the program folder, English texts, and a visible
// 1280x720 popup at the origin that every dialog is opened over.
class DialogsTest : public test_support::ProgramFolderWindowTest {
 protected:
  void SetUp() override {
    ProgramFolderWindowTest::SetUp();
    env_.Set("XDG_CONFIG_HOME", home_ / "config");
    env_.Set("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR);
    // The global language is saved here and restored in TearDown so that pinning it to 1033 does
    // not leak into other tests.
    saved_language_ = CurrentLanguage.load();
    CurrentLanguage = 1033;
    ASSERT_NE(owner_.Create(nullptr, L"Vantor", WS_POPUP | WS_VISIBLE, 0, MRect(0, 0, 1280, 720)),
              nullptr);
  }
  void TearDown() override {
    // The idle hook is cleared first, since it captures this test's locals by reference and must
    // not run during the owner's destruction or a later test.
    backend->SetIdleHook(nullptr);
    owner_.DestroyWindow();
    CurrentLanguage = saved_language_;
    ProgramFolderWindowTest::TearDown();
  }

  // Runs `act` once, the first time the modal loop of the window titled `title` waits.
  void WhenShown(const wchar_t* title, std::function<void(HWND)> act) {
    // Reset on every call so that each looped case acts exactly once.
    acted_ = false;
    backend->SetIdleHook([this, title, act] {
      HWND window = WindowSystem::Get().FindWindowW(L"TesselClient", title);
      // Idles before the window appears do nothing; once acted_ is set, later idles while the
      // window is still closing do not run act again.
      if (window == nullptr || acted_) return;
      acted_ = true;
      act(window);
    });
  }

  TempFolder home_;
  ScopedEnv env_;
  OwnerWindow owner_;
  bool acted_ = false;
  int saved_language_ = 1033;
};

// Table of cases for the 380x200 box: the first button at (120,175) answers 1. The second button
// at (260,175), Escape and a desktop close all answer 2. The lone button of the one-button mode at
// (190,175) answers 1.
TEST_F(DialogsTest, MessageBoxAnswersOneOnlyForItsFirstButton) {
  const struct {
    const char* name;
    int mode;
    std::function<void(HeadlessBackend&, HWND)> act;
    int result;
  } cases[] = {
      {"two buttons, first", kMessageBoxTwoButtons,
       [](HeadlessBackend& b, HWND w) { b.Click(w, 120, 175); }, 1},
      {"two buttons, second", kMessageBoxTwoButtons,
       [](HeadlessBackend& b, HWND w) { b.Click(w, 260, 175); }, 2},
      {"one button", kMessageBoxOneButton, [](HeadlessBackend& b, HWND w) { b.Click(w, 190, 175); },
       1},
      {"Escape", kMessageBoxTwoButtons, [](HeadlessBackend& b, HWND w) { b.KeyDown(w, VK_ESCAPE); },
       2},
      // Closed by the desktop: a dismissal, never a confirmation.
      {"desktop close", kMessageBoxTwoButtons, [](HeadlessBackend& b, HWND w) { b.Close(w); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool owner_disabled = false;
    HeadlessBackend::WindowState state;
    // Capturing the locals by reference is enough because ShowMessageBox returns only after the
    // hook has run.
    WhenShown(L"MessageBox", [&](HWND box) {
      owner_disabled = !owner_.IsWindowEnabled();
      // The state is read while the box is open; after ShowMessageBox returns, the window is gone,
      // which the last check confirms.
      state = StateOf(*backend, box);
      // Only one case saves the picture, so the artefact is not overwritten by the later cases.
      if (std::string(c.name) == "two buttons, first")
        backend->SaveFrame(box, test_support::ArtefactPath("message_box_two_buttons.png"));
      c.act(*backend, box);
    });
    EXPECT_EQ(ShowMessageBox(167, owner_.GetSafeHwnd(), 168, c.mode), c.result);
    EXPECT_TRUE(acted_);
    EXPECT_TRUE(owner_disabled) << "modal over its owner";
    // The owner must be enabled again once the modal box has closed, whichever way it closed.
    EXPECT_TRUE(owner_.IsWindowEnabled());
    EXPECT_EQ(state.rect.Width(), 380);
    EXPECT_EQ(state.rect.Height(), 200);
    EXPECT_TRUE(state.tool);
    EXPECT_EQ(WindowSystem::Get().FindWindowW(L"TesselClient", L"MessageBox"), nullptr);
  }
}

// The box is asked for from a worker thread; the hook records that it actually runs on the UI
// thread.
TEST_F(DialogsTest, MessageBoxAskedOnAnotherThreadOpensOnTheUiThreadAndWaits) {
  std::atomic<bool> box_seen_on_ui_thread{false};
  WhenShown(L"MessageBox", [&](HWND box) {
    box_seen_on_ui_thread = WindowSystem::Get().IsUIThread();
    backend->Click(box, 120, 175);
  });
  std::atomic<int> result{-1};
  std::thread worker(
      [&] { result = ShowMessageBox(L"Update found", owner_.GetSafeHwnd(), L"Update", 4); });
  // The test thread pumps messages at about 1 ms each, up to 10000 times, and stops as soon as
  // result leaves its starting value of -1.
  for (int i = 0; i < 10000 && result.load() < 0; ++i) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_TRUE(box_seen_on_ui_thread.load());
}

// Each case writes a stored exit mode (a null entry is written as "0"). It optionally clicks a
// radio at x 40 (y 75 for the first, 110 for the second), then clicks OK at (290,165). Both the
// returned value and the mode read back must equal the expected mode.
TEST_F(DialogsTest, CloseTipShowsTheStoredChoiceAndOkStoresTheRadioChecked) {
  const struct {
    const wchar_t* stored;  // nullptr: absent
    int click_y;            // a radio to click first, 0 for none
    ExitMode expected;
  } cases[] = {
      {nullptr, 0, ExitMode::kMinimise},  // the first radio is checked: OK minimises
      {L"abc", 110, ExitMode::kExit},     // unreadable asks; the second radio exits
      {L"2", 0, ExitMode::kExit},         // OK without change keeps 2
      {L"2", 75, ExitMode::kMinimise},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.click_y);
    WriteRegSetting(L"exit_mode", c.stored ? c.stored : L"0");
    WhenShown(L"CloseWindowTipDlg", [&](HWND tip) {
      backend->SaveFrame(tip, test_support::ArtefactPath("close_window_tip.png"));
      if (c.click_y) backend->Click(tip, 40, c.click_y);
      backend->Click(tip, 290, 165);
    });
    EXPECT_EQ(RunCloseWindowTipDlg(owner_.GetSafeHwnd()), static_cast<int>(c.expected));
    EXPECT_EQ(ReadExitMode(), c.expected);
    EXPECT_TRUE(owner_.IsWindowEnabled());
  }
  // Escape closes it without a choice.
  WriteRegSetting(L"exit_mode", L"0");
  WhenShown(L"CloseWindowTipDlg", [&](HWND tip) { backend->KeyDown(tip, VK_ESCAPE); });
  EXPECT_EQ(RunCloseWindowTipDlg(owner_.GetSafeHwnd()), 0);
  EXPECT_EQ(ReadExitMode(), ExitMode::kAsk);
}

// The dialog is created directly, without a modal loop, so its controls can be inspected. Stored 0
// and 1 check the tray radio; only 2 checks the exit radio.
TEST_F(DialogsTest, CloseTipIsTitledCloseBehaviourWithTheStoredRadioChecked) {
  for (int stored : {0, 1, 2}) {
    SCOPED_TRACE(stored);
    WriteRegSetting(L"exit_mode", std::to_wstring(stored));
    CloseWindowTipDlg tip;
    ASSERT_NE(tip.Create(owner_.GetSafeHwnd(), L"CloseWindowTipDlg", 0x96000000u, 0,
                         MRect(0, 0, 360, 200)),
              nullptr);
    // dynamic_cast gives null for a missing or differently typed control; the ASSERT stops the
    // test before any of them is dereferenced.
    auto* title = dynamic_cast<MText*>(tip.GetControl(CloseWindowTipDlg::kTitleId));
    auto* tray = dynamic_cast<CRadioButton*>(tip.GetControl(CloseWindowTipDlg::kTrayRadioId));
    auto* exit = dynamic_cast<CRadioButton*>(tip.GetControl(CloseWindowTipDlg::kExitRadioId));
    ASSERT_TRUE(title && tray && exit);
    EXPECT_EQ(title->GetTitle(), LoadText(kDialogTexts, 10));
    EXPECT_NE(title->GetTitle(), exit->GetTitle()) << "the title is not the second answer";
    EXPECT_EQ(tray->GetTitle(), LoadText(kDialogTexts, 171));
    EXPECT_EQ(exit->GetTitle(), LoadText(kDialogTexts, 170));
    EXPECT_EQ(tray->GetCheck(), stored == 2 ? 0 : 1);
    EXPECT_EQ(exit->GetCheck(), stored == 2 ? 1 : 0);
    tip.DestroyWindow();
  }
}

// The custom key dialog names the key, offers the kind it was opened for and that kind's
// values, and saves through the key rules, which refuse a macro without key events.
TEST_F(DialogsTest, CustomKeyDlgOffersTheKindsValuesAndRefusesAnEmptyMacro) {
  KeysRig rig(301);
  rig.Connect();
  // The "Empty" macro is added to the store with no key events. "Macro 1" gets one event, and its
  // id is kept to check the saved value.
  rig.store.AddMacro(L"Empty");
  const int full = rig.AddMacro(L"Macro 1", {0x41});
  const CustomKeyRequest request{30, rig.rules->CurrentProfile(), 0, ASSIGN_MACRO};
  CustomKeyDlg dialog(*rig.rules, request);
  dialog.LoadBKImage(L"bk_prompt.png");
  dialog.SetBackMode(BACK_MODE_FRAME, 30);
  ASSERT_NE(dialog.Create(owner_.GetSafeHwnd(), L"CustomKeyDlg", kDialogWindowStyle, 0,
                          MRect(0, 0, CustomKeyDlg::kWidth, CustomKeyDlg::kHeight)),
            nullptr);
  auto* heading = dynamic_cast<MText*>(dialog.GetControl(CustomKeyDlg::kHeadingId));
  auto* kind = dynamic_cast<MComboBox*>(dialog.GetControl(CustomKeyDlg::kKindComboId));
  auto* value = dynamic_cast<MComboBox*>(dialog.GetControl(CustomKeyDlg::kValueComboId));
  ASSERT_TRUE(heading && kind && value);
  EXPECT_EQ(heading->GetTitle(), HidUsageName(30));
  ASSERT_EQ(kind->GetItemCount(), 1);
  EXPECT_EQ(kind->GetItemText(0), LoadText(kDialogTexts, keytext::kTitleMacro));
  // The value list holds "Empty" at index 0, which starts selected, and "Macro 1" at index 1.
  ASSERT_EQ(value->GetItemCount(), 2);
  EXPECT_EQ(value->GetItemText(1), L"Macro 1");
  EXPECT_EQ(value->GetCurSel(), 0);

  // Applying the empty macro is refused. It posts the empty-macro message under the macro title
  // and stores no assignment for the key.
  EXPECT_FALSE(dialog.Apply());
  EXPECT_EQ(rig.view.messages.back(),
            (std::pair<int, int>{keytext::kEmptyMacro, keytext::kTitleMacro}));
  KeyMacroData row;
  EXPECT_FALSE(rig.store.GetKeyAssignment(request.profile, 0, 30, row));
  value->SetCurSel(1);
  EXPECT_TRUE(dialog.Apply());
  ASSERT_TRUE(rig.store.GetKeyAssignment(request.profile, 0, 30, row));
  EXPECT_EQ(row.macro_value, full);
}

// Escape makes RunCustomKeyDlg answer false with nothing stored. Clicking at (kWidth - 100,
// kHeight - 42) saves with the first shortcut, which is stored as shortcut value 1.
TEST_F(DialogsTest, CustomKeyDlgAnswersWhetherItSaved) {
  KeysRig rig(301);
  rig.Connect();
  const CustomKeyRequest request{31, rig.rules->CurrentProfile(), 1, ASSIGN_SHORTCUT};
  WhenShown(L"CustomKeyDlg", [&](HWND dialog) {
    EXPECT_TRUE(backend->SaveFrame(dialog, test_support::ArtefactPath("custom_key_dlg.png")));
    backend->KeyDown(dialog, VK_ESCAPE);
  });
  EXPECT_FALSE(RunCustomKeyDlg(owner_.GetSafeHwnd(), *rig.rules, request));
  KeyMacroData row;
  EXPECT_FALSE(rig.store.GetKeyAssignment(request.profile, 1, 31, row));

  // Apply with the first shortcut chosen.
  WhenShown(L"CustomKeyDlg", [&](HWND dialog) {
    backend->Click(dialog, CustomKeyDlg::kWidth - 100, CustomKeyDlg::kHeight - 42);
  });
  EXPECT_TRUE(RunCustomKeyDlg(owner_.GetSafeHwnd(), *rig.rules, request));
  ASSERT_TRUE(rig.store.GetKeyAssignment(request.profile, 1, 31, row));
  EXPECT_EQ(row.macro_type, ASSIGN_SHORTCUT);
  EXPECT_EQ(row.macro_value, 1);
  EXPECT_TRUE(owner_.IsWindowEnabled());
}

class WaitDialogTest : public DialogsTest {
 protected:
  WorkerRig rig_;
};

// The hook works in phases. On the first idle with the wait dialog open, it records that the owner
// is disabled and reads the window state, then sleeps so the picture's timer can fire. On the
// second idle, it saves the frame and runs one worker cycle, which runs the task and ends the
// dialog.
TEST_F(WaitDialogTest, ClosesWhenItsTaskEndsAndWasKnownBeforeTheTaskRan) {
  auto cable = rig_.ConnectCable();
  bool dialog_known_when_task_ran = false;
  // The task records whether the wait dialog already existed when it ran.
  rig_.tasks.Register(TASK_SEND_KEYS, [&] {
    dialog_known_when_task_ran =
        WindowSystem::Get().FindWindowW(L"TesselClient", L"WaitDlg") != nullptr;
  });
  bool owner_disabled = false;
  HeadlessBackend::WindowState state;
  int idle = 0;
  backend->SetIdleHook([&] {
    HWND wait = WindowSystem::Get().FindWindowW(L"TesselClient", L"WaitDlg");
    if (wait == nullptr) return;
    if (++idle == 1) {
      owner_disabled = !owner_.IsWindowEnabled();
      state = StateOf(*backend, wait);
      // The picture turns on the toolkit's fast timer, which runs on the steady clock.
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      return;
    }
    if (idle == 2) {
      backend->SaveFrame(wait, test_support::ArtefactPath("wait_dialog.png"));
      rig_.worker.Cycle();
    }
  });
  EXPECT_TRUE(RunTaskWithWaitDialog(rig_.queue, TASK_SEND_KEYS, owner_.GetSafeHwnd(), true));
  EXPECT_TRUE(dialog_known_when_task_ran);
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(owner_.IsWindowEnabled());
  EXPECT_TRUE(rig_.queue.Empty());
  // Centred over the owner, on top, a tool window.
  EXPECT_EQ(state.rect, MRect(589, 309, 691, 411));
  EXPECT_TRUE(state.topmost);
  EXPECT_TRUE(state.tool);
  EXPECT_EQ(WindowSystem::Get().FindWindowW(L"TesselClient", L"WaitDlg"), nullptr);
}

TEST_F(WaitDialogTest, ClosesWhenTheKeyboardIsPulledBeforeItsTaskRuns) {
  auto cable = rig_.ConnectCable();
  int runs = 0;
  rig_.tasks.Register(TASK_SEND_LIGHT, [&] { ++runs; });
  // The cable is unplugged and the monitor refreshed before the dialog opens, so the worker cycle
  // finds no keyboard.
  rig_.bus->Unplug(cable);
  rig_.monitor.RefreshDevice();
  WhenShown(L"WaitDlg", [&](HWND) { rig_.worker.Cycle(); });
  EXPECT_TRUE(RunTaskWithWaitDialog(rig_.queue, TASK_SEND_LIGHT, owner_.GetSafeHwnd(), true));
  // The task never ran, yet the queue was emptied and the dialog closed.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(rig_.queue.Empty());
  EXPECT_TRUE(owner_.IsWindowEnabled());
}

// The worker runs freely on its own thread, so the task may end before the modal loop starts.
// Twenty runs give that ordering many chances to appear.
TEST_F(WaitDialogTest, ATaskThatEndsBeforeTheDialogIsShownStillClosesIt) {
  auto cable = rig_.ConnectCable();
  rig_.tasks.Register(TASK_SEND_KEYS, [] {});
  // The worker runs on its own thread and may finish the task before the modal loop starts.
  ASSERT_TRUE(rig_.worker.Start());
  int stalls = 0;
  backend->SetIdleHook([&] {
    // The count is cumulative over all twenty runs. Past 20000 idles of 200 microseconds each, the
    // modal loop is ended by a quit message, so a dialog that never closes fails the test rather
    // than hanging it.
    if (++stalls > 20000) WindowSystem::Get().PostQuitMessage(-1);  // fail, do not hang
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  });
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(RunTaskWithWaitDialog(rig_.queue, TASK_SEND_KEYS, owner_.GetSafeHwnd(), false));
    ASSERT_EQ(WindowSystem::Get().FindWindowW(L"TesselClient", L"WaitDlg"), nullptr);
    ASSERT_TRUE(owner_.IsWindowEnabled()) << i;
  }
  EXPECT_LE(stalls, 20000) << "a wait dialog stayed open";
  rig_.worker.Stop();
}

// With the task already queued, no dialog opens, the call answers false, and the queue still holds
// one entry rather than two.
TEST_F(WaitDialogTest, QueueIfIdleShowsNoDialogWhenTheTaskIsAlreadyWaiting) {
  rig_.queue.Append(TASK_SEND_LIGHT);
  WhenShown(L"WaitDlg", [&](HWND) { FAIL() << "no dialog expected"; });
  EXPECT_FALSE(RunTaskWithWaitDialog(rig_.queue, TASK_SEND_LIGHT, owner_.GetSafeHwnd(), true));
  EXPECT_EQ(rig_.queue.Size(), 1u);
  EXPECT_TRUE(owner_.IsWindowEnabled());
}

// The dialog object and its window are destroyed at the end of the inner scope while the queue
// still has the ender. The test passes when ending the dialog and pumping afterwards return
// normally.
TEST_F(WaitDialogTest, EndingADialogThatIsAlreadyGoneIsHarmless) {
  std::shared_ptr<WaitDialogHandle> ender;
  {
    WaitDlg dialog;
    ASSERT_NE(dialog.CreateOver(owner_.GetSafeHwnd()), nullptr);
    ender = dialog.Ender();
    rig_.queue.SetWaitDialog(ender);
  }  // the UI thread deleted the dialog object and its window
  ender.reset();
  rig_.queue.EndWaitDialog();  // posts to a handle that no longer exists
  Pump();
  SUCCEED();
}

}  // namespace
