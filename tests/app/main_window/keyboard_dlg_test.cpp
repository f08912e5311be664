// The main window on the headless back end: frame, tab strip, routing, the close and exit
// paths, the language and the fast timer. Settings live in a private folder; the HID link is
// the simulated keyboard's.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/main_window/describe_window.h"
#include "app/main_window/keyboard_dlg.h"
#include "app/main_window_tabs.h"
#include "app/pages/placeholder_page.h"
#include "app/task_codes.h"
#include "app/thread_basic.h"
#include "app/worker_task_queue.h"
#include "base/text_utf.h"
#include "device/description_loader.h"
#include "platform/language_text.h"
#include "platform/reg_settings.h"
#include "platform/tray_icon.h"
#include "support/headless_window_test.h"
#include "support/sim_rig.h"
#include "support/temp_env.h"
#include "tessel/controls/mpicture.h"
#include "tessel/controls/mtab_ctrl.h"
#include "tessel/controls/mtext.h"
#include "tessel/device/cdevice_ctrl.h"

namespace {

// A tray whose presence the test decides.
class FakeTray final : public TrayIcon {
 public:
  // `available` decides whether Show succeeds, standing in for a desktop with or without a tray.
  explicit FakeTray(bool available) : available_(available) {}
  // Shown becomes true only when available, and Show returns that result. With no tray the window
  // is expected to minimise rather than hide.
  bool Show(const std::wstring&, Sink) override { return shown_ = available_; }
  void Remove() override { shown_ = false; }
  bool Shown() const override { return shown_; }

 private:
  bool available_;
  bool shown_ = false;
};

// The close-behaviour dialog as the user answers it: stores a choice, or none.
class AnsweringPrompt final : public CloseBehaviourPrompt {
 public:
  explicit AnsweringPrompt(const wchar_t* choice) : choice_(choice) {}
  // Counts each time the dialog is opened. A non-null choice is written to the exit_mode setting
  // as the dialog would store it; null leaves the setting untouched, as closing the dialog without
  // choosing does.
  void Ask(MDialog&) override {
    ++asked;
    if (choice_ != nullptr) WriteRegSetting(kExitModeSetting, choice_);
  }
  int asked = 0;

 private:
  const wchar_t* choice_;
};

// A worker whose one task takes a few steps and, once begun, always runs to its end.
class UploadWorker final : public CThreadBasic {
 public:
  // Stops the thread before the atomics it touches are destroyed.
  ~UploadWorker() override { Stop(); }
  std::atomic<int> steps{0};
  std::atomic<bool> began{false};

 protected:
  // Returns at once once any step is done, so only the first Run performs the five 5 ms steps.
  // Later calls cannot push steps past 5.
  void Run() override {
    if (steps > 0) return;
    began = true;
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++steps;
    }
  }
};

// A worker stuck in a task until the test lets it go.
class StuckWorker final : public CThreadBasic {
 public:
  // Release comes first; otherwise Stop would wait on a thread blocked in wait for ever.
  ~StuckWorker() override {
    Release();
    Stop();
  }
  // The flag is set under the lock, so a Run that has checked it but not yet slept cannot miss the
  // wake-up.
  void Release() {
    std::lock_guard guard(lock_);
    released_ = true;
    wake_.notify_all();
  }
  std::atomic<bool> began{false};

 protected:
  // `began` is set before blocking so the test knows the task is inside Run. The predicate also
  // covers a Release that came first and spurious wake-ups.
  void Run() override {
    began = true;
    std::unique_lock guard(lock_);
    wake_.wait(guard, [this] { return released_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool released_ = false;
};

// Each test runs with HOME and the config folder inside a private temporary folder, so settings
// written through WriteRegSetting stay there.
class MainWindow : public test_support::ProgramFolderWindowTest {
 protected:
  // The language is saved and forced to 1033 so texts such as L"Keys" compare the same on any
  // machine. TearDown puts it back.
  void SetUp() override {
    ProgramFolderWindowTest::SetUp();
    env_.Set("HOME", root_.path());
    env_.Set("XDG_CONFIG_HOME", root_ / "config");
    env_.Set("VANTOR_PROGRAM_DIR", VANTOR_PROGRAM_DIR);
    saved_language_ = CurrentLanguage;
    CurrentLanguage = 1033;
  }
  // The window is destroyed first, while the language and the back end it uses are still in place.
  void TearDown() override {
    dlg_.reset();
    CurrentLanguage = saved_language_;
    ProgramFolderWindowTest::TearDown();
  }

  // The window with the shipped description files and test doubles for what it closes.
  KeyboardDlg& Open(MainWindowServices s = {}) {
    // Any service a test leaves empty gets the fixture's double. The queue is replaced only when
    // unset, but the loader and the three callbacks are always replaced.
    if (!s.queue) s.queue = &queue_;
    // Loads the shipped device list into model_ and returns its device type, so later checks can
    // read the same model the window was given.
    s.load_descriptions = [this](ModelLoadObserver& observer) {
      DescriptionLoader loader(model_, L"" VANTOR_PROGRAM_DIR, &observer);
      loader.LoadDeviceList();
      return model_.device_type;
    };
    // Counters and a recorded type stand in for closing the database, ending the process and
    // switching model, so the tests can see whether each happened.
    s.close_database = [this] { ++database_closed_; };
    s.end_process_now = [this] { ++process_ended_; };
    s.request_switch = [this](int type) { switched_to_ = type; };
    dlg_ = std::make_unique<KeyboardDlg>(std::move(s));
    // Counts each re-send the lighting tab asks for.
    dlg_->SetLightingTabHook([this] { ++lighting_resends_; });
    // A 1280x720 frame; the press positions in the drag test depend on this size.
    hwnd_ = dlg_->Create(nullptr, L"Vantor", 0x96000000, 0, MRect(0, 0, 1280, 720));
    EXPECT_NE(hwnd_, nullptr);
    // Runs the work posted during OnInitDialog, for example the start-up tasks queued for the
    // worker.
    Pump();
    return *dlg_;
  }
  bool WindowOpen() const { return WindowSystem::Get().IsWindow(hwnd_); }
  std::wstring TextOf(unsigned id) const {
    auto* text = dynamic_cast<MText*>(Find(id));
    return text ? text->GetControlTitle() : L"<none>";
  }
  MControl* Find(unsigned id) const { return FindIn(dlg_->paint_manager.GetControls(), id); }
  // Depth-first in control order; the first control with the id wins.
  static MControl* FindIn(const std::vector<MControl*>& controls, unsigned id) {
    for (MControl* c : controls) {
      if (c->GetControlID() == id) return c;
      if (MControl* inner = FindIn(c->GetControls(), id)) return inner;
    }
    return nullptr;
  }
  // A control counts as shown only if it and its parents are visible, since hiding a panel leaves
  // its children's own flags set.
  bool Shown(unsigned id) const {
    MControl* c = Find(id);
    return c != nullptr && c->IsVisible() && c->IsParentVisible();
  }
  // What a connected keyboard of the selected model makes the window show.
  void Connect() {
    // Marks the selected model as connected and shows its pages, as a keyboard arriving would.
    dlg_->SetDeviceState(model_.device_type, DEVICE_CONNECTED);
    dlg_->Connection().ShowPages(true);
    Pump();
  }

  // dlg_ is declared after model_ and queue_, which Open hands to it, so the window is destroyed
  // before either.
  TempFolder root_;
  ScopedEnv env_;
  int saved_language_ = 0;
  KeyboardModel model_;
  WorkerTaskQueue queue_;
  std::unique_ptr<KeyboardDlg> dlg_;
  HWND hwnd_ = nullptr;
  int database_closed_ = 0;
  int process_ended_ = 0;
  int lighting_resends_ = 0;
  int switched_to_ = 0;
};

TEST_F(MainWindow, OpensOnTheHomePageWithTheStripHiddenAndSettingsPinnedToItsBottom) {
  KeyboardDlg& dlg = Open();
  MTabCtrl* tabs = dlg.TabStrip();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetItemCount(), 5);
  const int ids[] = {kTabHome, kTabKeys, kTabMacros, kTabLighting, kTabSettings};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->GetItemID(i), ids[i]);
  EXPECT_EQ(tabs->GetItemInfo(1)->text, L"Keys");
  EXPECT_EQ(tabs->GetItemInfo(4)->text, L"Settings");
  EXPECT_FALSE(Shown(frame_id::kTabStrip));
  EXPECT_TRUE(Shown(frame_id::kHomePanel));
  // All four page panels stay hidden until a tab other than home is picked.
  for (unsigned panel : {51u, 52u, 53u, 54u}) EXPECT_FALSE(Shown(panel)) << panel;
  EXPECT_EQ(dlg.CurrentTabId(), kTabHome);
  // The settings item ends 36 pixels above the strip's bottom, below the others.
  const MRect strip = tabs->GetRect();
  // The settings item sits lower than the item before it, with its bottom 36 pixels above the
  // strip's bottom.
  EXPECT_EQ(tabs->GetItemInfo(4)->rect.bottom, strip.bottom - 36);
  EXPECT_GT(tabs->GetItemInfo(4)->rect.top, tabs->GetItemInfo(3)->rect.bottom);
  // Frame texts: the name, the version and copyright of config.xml, no keyboard yet.
  EXPECT_EQ(TextOf(frame_id::kCaptionText), L"Vantor");
  EXPECT_EQ(TextOf(frame_id::kVersion), L"Ver: " + model_.softwareVersion);
  EXPECT_EQ(TextOf(frame_id::kCopyright), model_.copyrightInfo);
  EXPECT_EQ(TextOf(kHomeTitleId), LoadText(kDialogTexts, 61));
  // The start-up work is queued for the worker.
  EXPECT_EQ(queue_.Front(), TASK_CHECK_SOFTWARE);
  // Two start-up tasks are queued, the software check first.
  EXPECT_EQ(queue_.Size(), 2u);
}

TEST_F(MainWindow, EachTabShowsItsPageTitleAndIconAndHomeHidesTheStrip) {
  KeyboardDlg& dlg = Open();
  Connect();
  EXPECT_TRUE(Shown(frame_id::kTabStrip));
  EXPECT_EQ(dlg.CurrentTabId(), kTabKeys);  // a connection opens the key page
  struct Case {
    int index, item;
    unsigned panel;
    int title;
  } cases[] = {{2, kTabMacros, 53, 52},
               {3, kTabLighting, 52, 53},
               {4, kTabSettings, 54, 56},
               {1, kTabKeys, 51, 51}};
  // The strip's clicks are routed, so selecting an item below reaches the window as a user click
  // would.
  EXPECT_TRUE(dlg.Routes().Routes(frame_id::kTabStrip, FSN_CLICK));
  for (const Case& c : cases) {
    dlg.TabStrip()->SetSelectItem(c.index);  // notifies through the routing table
    Pump();
    EXPECT_EQ(dlg.CurrentTabId(), c.item);
    // Panel 50 is checked too but is no case's panel, so it must be hidden on every strip tab.
    for (unsigned panel : {50u, 51u, 52u, 53u, 54u})
      EXPECT_EQ(Shown(panel), panel == c.panel) << "tab " << c.item << " panel " << panel;
    EXPECT_EQ(TextOf(frame_id::kPageTitle), LoadText(kDialogTexts, c.title));
    EXPECT_TRUE(Find(frame_id::kPageIcon)->IsVisible());
  }
  // Lighting appears once among the cases, so exactly one re-send is counted.
  EXPECT_EQ(lighting_resends_, 1);  // the lighting tab re-sends its mode, the others do not
  dlg.TabStrip()->SetSelectItem(0);
  Pump();
  EXPECT_FALSE(Shown(frame_id::kTabStrip));
  EXPECT_FALSE(Shown(frame_id::kTabBackground));
  EXPECT_TRUE(Shown(frame_id::kHomePanel));
  EXPECT_EQ(TextOf(frame_id::kPageTitle), L"");
}

TEST_F(MainWindow, ADeviceListClickReadsTheTypeFirst) {
  KeyboardDlg& dlg = Open();
  // Beside every row (no device connected, type 0): nothing opens, nothing is queued.
  EXPECT_EQ(dlg.OnMessage(kDeviceListId, FSN_LBUTTONDOWN, 0, 0), 0);
  EXPECT_FALSE(Shown(frame_id::kTabStrip));
  EXPECT_EQ(dlg.CurrentTabId(), kTabHome);
  EXPECT_EQ(switched_to_, 0);

  // The selected model: its pages open, no switch.
  dlg.SetDeviceState(model_.device_type, DEVICE_CONNECTED);
  EXPECT_EQ(dlg.OnMessage(kDeviceListId, FSN_LBUTTONDOWN, 0, 0), 1);
  EXPECT_TRUE(Shown(frame_id::kTabStrip));
  EXPECT_EQ(dlg.CurrentTabId(), kTabKeys);
  EXPECT_EQ(switched_to_, 0);

  // Another model: a switch to it is asked for.
  const int other = model_.keyboards.back().device_type;
  ASSERT_NE(other, model_.device_type);
  dlg.ClearDeviceStates();
  dlg.SetDeviceState(other, DEVICE_CONNECTED);
  EXPECT_EQ(dlg.OnMessage(kDeviceListId, FSN_LBUTTONDOWN, 0, 0), 1);
  EXPECT_EQ(switched_to_, other);
}

TEST_F(MainWindow, TheCloseButtonFollowsExitModeAndNeverStrandsAWindowWithoutTray) {
  struct Case {
    const char* name;
    const wchar_t* stored;  // "exit_mode" before (null: absent)
    const wchar_t* choice;  // what the dialog stores (null: closed without a choice)
    bool tray;
    int asked;
    bool exits, hidden, minimised;
  } cases[] = {
      {"absent, no choice", nullptr, nullptr, false, 1, true, false, false},
      {"absent, hide, no tray", nullptr, L"1", false, 1, false, false, true},
      {"absent, hide, tray", nullptr, L"1", true, 1, false, true, false},
      {"absent, exit", nullptr, L"2", true, 1, true, false, false},
      {"hide, no tray", L"1", nullptr, false, 0, false, false, true},
      {"exit", L"2", nullptr, true, 0, true, false, false},
      {"unreadable asks", L"abc", L"1", false, 1, false, false, true},
  };
  // Each case runs twice, once through the close button and once through WM_CLOSE, and both paths
  // must act the same.
  for (const Case& c : cases) {
    for (bool alt_f4 : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (alt_f4 ? " (Alt+F4)" : " (button)"));
      // Clears the stored exit_mode from the previous run, so the case starts from its own stored
      // value or none.
      std::filesystem::remove_all(root_ / "config");
      if (c.stored) WriteRegSetting(kExitModeSetting, c.stored);
      FakeTray tray(c.tray);
      AnsweringPrompt prompt(c.choice);
      MainWindowServices s;
      s.tray = &tray;
      s.close_prompt = &prompt;
      KeyboardDlg& dlg = Open(s);
      dlg.ShowWindow(SW_SHOW);
      // The database count is compared from here because the counter keeps growing across runs.
      const int closed_before = database_closed_;
      if (alt_f4) {
        WindowSystem::Get().PostMessageW(hwnd_, WM_CLOSE, 0, 0);  // the desktop's request
        Pump();
      } else {
        EXPECT_EQ(dlg.OnMessage(frame_id::kClose, FSN_CLICK, 0, 0), 1);
        Pump();
      }
      EXPECT_EQ(prompt.asked, c.asked);
      EXPECT_EQ(!WindowOpen(), c.exits);
      EXPECT_EQ(database_closed_ - closed_before, c.exits ? 1 : 0);
      // A window that stays open must be either hidden or minimised, never both: hidden only when
      // a tray exists to bring it back.
      if (!c.exits) {
        EXPECT_EQ(!dlg.IsWindowVisible(), c.hidden);
        EXPECT_EQ(dlg.IsIconic(), c.minimised);
        // The tray's click (or a second start) brings it back.
        dlg.OnWindowMessage(kMsgTrayCallback, 0, WM_LBUTTONDOWN);
        Pump();
        EXPECT_TRUE(dlg.MainWindowVisible());
      }
      // Destroys this run's window before the next run opens another.
      dlg_.reset();
    }
  }
}

TEST_F(MainWindow, TheCloseTooltipFollowsTheChoiceMadeFromTheTray) {
  AnsweringPrompt prompt(L"2");
  MainWindowServices s;
  s.close_prompt = &prompt;
  KeyboardDlg& dlg = Open(s);
  // Before any choice, the tooltip is text 171. After the tray's menu stores "2" it is 172,
  // matching CloseButtonTooltipText(2).
  EXPECT_EQ(Find(frame_id::kClose)->GetTooltip(), LoadText(kDialogTexts, 171));
  dlg.OnWindowMessage(WM_COMMAND, kTrayCommandCloseBehaviour, 0);
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_TRUE(WindowOpen());
  EXPECT_EQ(Find(frame_id::kClose)->GetTooltip(), LoadText(kDialogTexts, 172));
  dlg.OnWindowMessage(WM_COMMAND, kTrayCommandExit, 0);
  Pump();
  EXPECT_FALSE(WindowOpen());
}

// The simulated keyboard is connected through rig.hid, so the exit can be seen closing its
// interfaces.
TEST_F(MainWindow, ExitLetsTheRunningTaskFinishThenClosesKeyboardAndDatabase) {
  SimRig rig;
  rig.CableKeyboard(301);
  UploadWorker worker;
  MainWindowServices s;
  s.worker = &worker;
  s.hid = &rig.hid;
  KeyboardDlg& dlg = Open(s);
  ASSERT_TRUE(worker.IsRunning());  // OnInitDialog started it
  while (!worker.began) std::this_thread::yield();
  dlg.ExitNow();
  Pump();
  // ExitNow waited for all five steps; then the HID link and the database are closed and the
  // process is left to end normally.
  EXPECT_EQ(worker.steps, 5);  // the upload was not cut
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(rig.hid.InterfaceCount(), 0u);
  EXPECT_FALSE(rig.hid.Initialised());
  EXPECT_EQ(database_closed_, 1);
  EXPECT_EQ(process_ended_, 0);
  EXPECT_FALSE(WindowOpen());
}

TEST_F(MainWindow, AWorkerThatDoesNotStopInTimeEndsTheProcess) {
  // Freed only once its thread has ended (the destructor waits for that), while the stop that
  // gave up may still be joining it: that stop touches the object no more by then.
  auto stuck = std::make_unique<StuckWorker>();
  StuckWorker* worker = stuck.get();
  MainWindowServices s;
  s.worker = worker;
  // The worker stays blocked until released, so after 50 ms the exit gives up and ends the process
  // instead of closing anything.
  s.worker_stop_limit_ms = 50;
  KeyboardDlg& dlg = Open(s);
  while (!worker->began) std::this_thread::yield();
  dlg.ExitNow();
  EXPECT_EQ(process_ended_, 1);
  EXPECT_EQ(database_closed_, 0);  // the process ends with the task; nothing else is closed
  // Lets the thread end so that unique_ptr's destructor, which waits for it, can return at the end
  // of the test.
  worker->Release();
}

TEST_F(MainWindow, TheExitRequestNeedsItsCodeAndLanguageRequestRewritesEveryText) {
  KeyboardDlg& dlg = Open();
  Connect();
  dlg.TabStrip()->SetSelectItem(3);
  Pump();
  // With lParam 611 the request returns 0 and the window stays open; only 610 below is accepted.
  EXPECT_EQ(WindowSystem::Get().SendMessageW(hwnd_, kMsgExitRequest, 0, 611), 0);
  EXPECT_TRUE(WindowOpen());

  // Kept so the whole description can be checked to change after the language switch.
  const std::string english = DescribeWindow(dlg);
  CurrentLanguage = 1041;
  WindowSystem::Get().SendMessageW(hwnd_, kMsgApplyLanguage, 0, 0);
  Pump();
  // Each label is compared with whatever the table gives for 1041, and the check below makes sure
  // that is not the 1033 text.
  EXPECT_EQ(dlg.TabStrip()->GetItemInfo(1)->text, LoadText(kDialogTexts, 51));
  EXPECT_EQ(dlg.TabStrip()->GetItemInfo(4)->text, LoadText(kDialogTexts, 56));
  EXPECT_EQ(TextOf(frame_id::kPageTitle), LoadText(kDialogTexts, 53));
  EXPECT_EQ(TextOf(kLightingPlaceholderId), LoadText(kDialogTexts, 53));
  EXPECT_EQ(TextOf(kLightingPlaceholderId + 1), LoadText(kDialogTexts, kTextComingLater));
  EXPECT_EQ(Find(frame_id::kMinimise)->GetTooltip(), LoadText(kDialogTexts, 2));
  EXPECT_NE(LoadText(kDialogTexts, 51), L"Keys");
  EXPECT_NE(DescribeWindow(dlg), english);

  EXPECT_EQ(WindowSystem::Get().SendMessageW(hwnd_, kMsgExitRequest, 0, 610), 1);
  Pump();
  EXPECT_FALSE(WindowOpen());
}

TEST_F(MainWindow, CloseAllPopupsClosesTheDialogsAndHidesTheTipAndComboWindows) {
  KeyboardDlg& dlg = Open();
  struct Popup {
    const wchar_t* caption;
    bool closed;  // else hidden
  } popups[] = {{L"CloseWindowTipDlg", true}, {L"MessageBox", true},
                {L"WaitDlg", true},           {L"Menu Window", true},
                {L"ComboWnd", false},         {L"KeyboardTip Window", false}};
  // Owned here, so the closed dialogs leave null handles in objects the loop can still read.
  std::vector<std::unique_ptr<MDialog>> windows;
  for (const Popup& p : popups) {
    windows.push_back(std::make_unique<MDialog>());
    ASSERT_NE(windows.back()->Create(hwnd_, p.caption, WS_POPUP, 0, MRect(0, 0, 100, 100)),
              nullptr);
    windows.back()->ShowWindow(SW_SHOWNOACTIVATE);
  }
  dlg.CloseAllPopups();
  Pump();
  for (size_t i = 0; i < windows.size(); ++i) {
    const HWND h = windows[i]->GetSafeHwnd();
    if (popups[i].closed) {
      // A closed popup's object no longer has a window handle; a hidden one keeps its handle but
      // is not visible.
      EXPECT_EQ(h, nullptr) << Utf8FromWide(popups[i].caption);
    } else {
      ASSERT_NE(h, nullptr) << Utf8FromWide(popups[i].caption);
      EXPECT_FALSE(WindowSystem::Get().IsWindowVisible(h)) << Utf8FromWide(popups[i].caption);
    }
  }
  EXPECT_TRUE(WindowOpen());
}

TEST_F(MainWindow, PageMessagesAndDeviceChangesReachTheirHooks) {
  std::vector<std::string> log;
  MainWindowServices s;
  s.device_change = [&](WPARAM event, LPARAM path) -> LRESULT {
    // lParam carries a pointer to the path. Here it is a local wstring, which is still alive
    // because SendMessageW returns only once the hook has run.
    log.push_back("device " + std::to_string(event) + " " +
                  Utf8FromWide(*reinterpret_cast<const std::wstring*>(path)));
    return 1;
  };
  KeyboardDlg& dlg = Open(s);
  EXPECT_TRUE(dlg.SetPageMessageHook(kMsgKeyMenuChoice, [&](WPARAM, LPARAM l) -> LRESULT {
    log.push_back("key menu " + std::to_string(l));
    return 1;
  }));
  // WM_PAINT is refused as a page message hook.
  EXPECT_FALSE(dlg.SetPageMessageHook(WM_PAINT, [](WPARAM, LPARAM) -> LRESULT { return 1; }));
  auto& ws = WindowSystem::Get();
  const std::wstring path = L"VID_3A5C&PID_0301&MI_01#/DEV/HIDRAW3";
  // The event 0x8000 shows in the log as 32768.
  EXPECT_EQ(ws.SendMessageW(hwnd_, WM_DEVICECHANGE, 0x8000, reinterpret_cast<LPARAM>(&path)), 1);
  EXPECT_EQ(ws.SendMessageW(hwnd_, kMsgKeyMenuChoice, 0, 607), 1);
  // Without a hook the message gives 0 and adds nothing to the log.
  EXPECT_EQ(ws.SendMessageW(hwnd_, kMsgMacroMenuChoice, 0, 610), 0);  // no page took it yet
  EXPECT_EQ(log, (std::vector<std::string>{"device 32768 VID_3A5C&PID_0301&MI_01#/DEV/HIDRAW3",
                                           "key menu 607"}));
}

TEST_F(MainWindow, TheFastTimerRunsOnlyWhileSomethingAnimatesOnAShownWindow) {
  KeyboardDlg& dlg = Open();
  dlg.ShowWindow(SW_SHOW);
  Pump();
  EXPECT_FALSE(dlg.FastTimerRunning());
  // A timer id of 0 means the paint manager has no fast timer.
  EXPECT_EQ(dlg.paint_manager.GetFastTimerId(), 0u);
  int preview = 0;
  dlg.SetAnimating(&preview, true);
  EXPECT_TRUE(dlg.FastTimerRunning());
  EXPECT_NE(dlg.paint_manager.GetFastTimerId(), 0u);
  dlg.ShowWindow(SW_MINIMIZE);
  EXPECT_FALSE(dlg.FastTimerRunning());
  // Restoring with the animation still on starts the timer again.
  dlg.Restore();
  EXPECT_TRUE(dlg.FastTimerRunning());
  dlg.SetAnimating(&preview, false);
  EXPECT_EQ(dlg.paint_manager.GetFastTimerId(), 0u);
}

TEST_F(MainWindow, APressOnAnEmptyPartDragsTheWindowAndOneOnAButtonDoesNot) {
  KeyboardDlg& dlg = Open();
  dlg.ShowWindow(SW_SHOW);
  Pump();
  auto& ws = WindowSystem::Get();
  // Positions inside the 1280x720 frame, each on an empty part that has no control to take the
  // press.
  for (MPoint empty :
       {MPoint(640, 25), MPoint(40, 70), MPoint(40, 705)}) {  // caption, strip, version
    ws.SendMessageW(hwnd_, WM_LBUTTONDOWN, 1, MakeLParam(empty.x, empty.y));
    EXPECT_TRUE(ws.IsDragging()) << empty.x << "," << empty.y;
    // Posted rather than sent, so the drag ends only when Pump delivers it.
    ws.PostMessageW(hwnd_, WM_LBUTTONUP, 0, MakeLParam(empty.x, empty.y));  // ends the drag
    Pump();
    EXPECT_FALSE(ws.IsDragging());
  }
  const MRect close = Find(frame_id::kClose)->GetRect();
  // A press 5 pixels inside the close button goes to the button, so no drag starts.
  ws.SendMessageW(hwnd_, WM_LBUTTONDOWN, 1, MakeLParam(close.left + 5, close.top + 5));
  EXPECT_FALSE(ws.IsDragging());
}

TEST_F(MainWindow, TheNoKeyboardPageOffersASimulatedKeyboard) {
  struct Offer final : SimulatedKeyboardChoice {
    // Available only until started, which is how the offer disappears once taken.
    bool Available() const override { return !started; }
    void Start() override { started = true; }
    bool started = false;
  } offer;
  MainWindowServices s;
  s.simulated_offer = &offer;
  KeyboardDlg& dlg = Open(s);
  EXPECT_TRUE(Shown(kTrySimulatedId));
  EXPECT_EQ(dynamic_cast<MControlFont*>(Find(kTrySimulatedId))->GetControlTitle(),
            LoadText(kDialogTexts, kTextTrySimulated));
  EXPECT_EQ(dlg.OnMessage(kTrySimulatedId, FSN_CLICK, 0, 0), 1);
  EXPECT_TRUE(offer.started);
  EXPECT_FALSE(Shown(kTrySimulatedId));  // taken: not offered twice
  // A keyboard connected: no offer.
  offer.started = false;
  dlg.ShowTitleText(kTextSupportedDevices);
  EXPECT_FALSE(Shown(kTrySimulatedId));
  dlg.ShowTitleText(kTextNoKeyboard);
  EXPECT_TRUE(Shown(kTrySimulatedId));
}

TEST_F(MainWindow, ASimulatedKeyboardIsMarkedInTheCaptionWithAStopThatEndsIt) {
  struct Offer final : SimulatedKeyboardChoice {
    bool Available() const override { return !running; }
    void Start() override { running = true; }
    bool running = false;
  } offer;
  int stops = 0;
  MainWindowServices s;
  s.simulated_offer = &offer;
  s.stop_simulation = [&] { ++stops; };
  KeyboardDlg& dlg = Open(s);
  EXPECT_FALSE(Shown(frame_id::kSimulatedMark));
  EXPECT_FALSE(Shown(frame_id::kStopSimulation));

  EXPECT_EQ(dlg.OnMessage(kTrySimulatedId, FSN_CLICK, 0, 0), 1);
  // The test tells the window itself that the simulation runs; the click only started the offer.
  dlg.ShowSimulated(true);
  EXPECT_TRUE(Shown(frame_id::kSimulatedMark));
  EXPECT_TRUE(Shown(frame_id::kStopSimulation));
  EXPECT_EQ(dynamic_cast<MControlFont*>(Find(frame_id::kSimulatedMark))->GetControlTitle(),
            LoadText(kDialogTexts, 1011));
  EXPECT_EQ(dynamic_cast<MControlFont*>(Find(frame_id::kStopSimulation))->GetControlTitle(),
            LoadText(kDialogTexts, 1012));
  EXPECT_FALSE(Shown(kTrySimulatedId));  // not offered while one runs

  // The stop button calls stop_simulation once. The marks go only when the window is told, below.
  EXPECT_EQ(dlg.OnMessage(frame_id::kStopSimulation, FSN_CLICK, 0, 0), 1);
  EXPECT_EQ(stops, 1);
  // Made available again before the window is told, so the no-device page offers it once more.
  offer.running = false;
  dlg.ShowSimulated(false);
  EXPECT_FALSE(Shown(frame_id::kSimulatedMark));
  EXPECT_FALSE(Shown(frame_id::kStopSimulation));
  EXPECT_TRUE(Shown(kTrySimulatedId));  // offered again on the no-device page
}

TEST_F(MainWindow, DescribeListsVisibleControlsTabsAndDeviceRowsWithTheirPlaces) {
  KeyboardDlg& dlg = Open();
  dlg.SetDeviceState(model_.device_type, DEVICE_CONNECTED);
  dlg.ShowTitleText(60);
  dlg.ShowWindow(SW_SHOW);
  // The rows learn their drawn places only when painted, and the description lists those places.
  Pump();  // paints: the device rows know where they were drawn
  const std::string text = DescribeWindow(dlg);
  // rfind from position 0 checks that the text starts with "window ".
  EXPECT_EQ(text.rfind("window ", 0), 0u) << text;
  EXPECT_NE(text.find("\ncontrol 41 "), std::string::npos) << text;
  EXPECT_NE(text.find("\ncontrol 55 "), std::string::npos) << text;
  EXPECT_NE(text.find(" Supported devices\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ndevice " + std::to_string(model_.device_type) + " "), std::string::npos)
      << text;
  EXPECT_EQ(text.find("\ntab "), std::string::npos) << "the strip is hidden on the home page";
  EXPECT_EQ(text.find("\ncontrol 51 "), std::string::npos) << "hidden pages are not listed";
}

}  // namespace
