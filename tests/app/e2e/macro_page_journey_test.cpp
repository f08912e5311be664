// The macro page of the real program on the test display with the simulated framed keyboard:
// a macro made and recorded through the keyboard grab (letters, Shift, Tab, Alt+F4 and a keypad
// key, none of which may reach the window's own handling), then a recording cut short by the
// focus going to another window, which stops it and keeps what was recorded.
#include "app/dialogs/file_dlg.h"
#include "app/pages/macro_page.h"
#include "base/text_utf.h"
#include "running_program.h"
#include "store/data_store.h"

namespace {

using e2e::Description;
using e2e::RunningProgram;
using e2e::Shown;
using e2e::TopWindow;
using e2e::WaitForTopWindow;

constexpr int kMacroTab = 2;
constexpr const wchar_t* kModel = L"Vantor K3 Full";
constexpr int kMessageBoxWidth = 380;
constexpr int kMessageBoxHeight = 200;

bool Idle(const Description& d) { return d.enabled && d.queued == 0; }

std::vector<Shown> Events(const Description& d) {
  std::vector<Shown> events;
  for (const Shown& item : d.items)
    if (item.kind == "event") events.push_back(item);
  return events;
}

bool Keys(const std::string& keys) {
  return std::system(("xdotool key --delay 80 " + keys + " >/dev/null 2>&1").c_str()) == 0;
}

// A plain window of another client that takes the keyboard focus, as another program would.
class OtherWindow {
 public:
  OtherWindow() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~OtherWindow() {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  bool TakeFocus() {
    if (display_ == nullptr) return false;
    // A keyboard grab of another client is released only by that client: like a window
    // manager, we wait until the program has given it up before the focus can move, so
    // the focus is set and the grab of the program ends when it loses the focus.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    return true;
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

class MacroPageSdl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(RunningProgram::CheckTools()); }
  void TearDown() override { DataStore::Instance().Close(); }

  std::vector<MacroRecordData> StoredEvents() {
    DataStore& store = DataStore::Instance();
    store.SetDatabaseFolder(DatabaseFolder::kSimulated);
    std::vector<MacroRecordData> records;
    if (!store.OpenForModel(WideFromUtf8(root_ / "data/Vantor Files/"), kModel)) return records;
    std::vector<MacroData> macros;
    store.LoadMacros(macros);
    if (!macros.empty()) store.LoadMacroRecords(macros.back().macro_id, records);
    store.Close();
    return records;
  }

  Description OnMacroPage() {
    Description d = program_.WaitFor(
        [](const Description& now) { return Idle(now) && now.Has("tab", kMacroTab); }, 20000);
    EXPECT_TRUE(d.Has("tab", kMacroTab)) << program_.ErrorOutput();
    if (!d.Has("tab", kMacroTab)) return d;
    RunningProgram::Click(d, *d.Find("tab", kMacroTab));
    return program_.WaitFor(
        [](const Description& now) { return Idle(now) && now.Has("control", kMacroNew); });
  }

  TempFolder root_;
  RunningProgram program_{root_};
};

TEST_F(MacroPageSdl, KeysAreRecordedThroughTheGrabAndNeverReachTheWindow) {
  program_.Start("301");
  Description d = OnMacroPage();
  ASSERT_TRUE(d.Has("control", kMacroNew)) << program_.ErrorOutput();
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kMacroNew)));
  d = program_.WaitFor([](const Description& now) { return now.Has("row", 0); });
  ASSERT_EQ(d.TextOf("row", 0), "* Macro 1");

  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kMacroRecord)));
  d = program_.WaitFor([](const Description& now) { return now.Has("control", kMacroStop); });
  ASSERT_TRUE(d.Has("control", kMacroStop));
  EXPECT_FALSE(d.Has("control", kMacroRecord));
  std::optional<Shown> focus;
  for (const Shown& item : d.items)
    if (item.kind == "focus") focus = item;

  ASSERT_TRUE(Keys("a shift+b Tab alt+F4 KP_1"));
  d = program_.WaitFor([](const Description& now) { return Events(now).size() >= 10; });
  EXPECT_TRUE(program_.Snap("e2e_macro_01_recording.png"));
  // Each row: "type delay name"; a press and a release per key, Shift pressed before B and
  // Alt before F4.
  const std::vector<int> types = {2, 3, 2, 2, 3, 3, 2, 3, 2, 2, 3, 3, 2, 3};
  const std::vector<Shown> events = Events(d);
  ASSERT_GE(events.size(), 10u);
  for (size_t i = 0; i < events.size() && i < types.size(); ++i) {
    EXPECT_EQ(events[i].text.substr(0, 2), std::to_string(types[i]) + " ") << i;
    EXPECT_GT(events[i].text.size(), 4u) << i;  // a name follows the delay
  }
  // Still open, still recording, the focus where it was (Tab moved nothing).
  d = program_.WaitFor([](const Description& now) { return Events(now).size() == 14; });
  EXPECT_EQ(Events(d).size(), 14u);
  EXPECT_TRUE(d.valid && d.visible);
  EXPECT_TRUE(d.Has("control", kMacroStop));
  std::optional<Shown> focusNow;
  for (const Shown& item : d.items)
    if (item.kind == "focus") focusNow = item;
  EXPECT_EQ(focus.has_value(), focusNow.has_value());
  if (focus && focusNow) EXPECT_EQ(focus->key, focusNow->key);

  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kMacroStop)));
  d = program_.WaitFor([](const Description& now) { return now.Has("control", kMacroRecord); });
  EXPECT_TRUE(d.Has("control", kMacroRecord));
  EXPECT_TRUE(program_.Snap("e2e_macro_02_recorded.png"));
  const std::vector<MacroRecordData> stored = StoredEvents();
  ASSERT_EQ(stored.size(), 14u);
  // xdotool lets go of a chord's modifier first.
  const std::vector<int> vks = {0x41, 0x41, 0xA0, 0x42, 0xA0, 0x42, 0x09,
                                0x09, 0xA4, 0x73, 0xA4, 0x73, 0x61, 0x61};
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].value, vks[i]) << i;
    EXPECT_EQ(stored[i].record_index, static_cast<int>(i));
  }
  // Keys typed now reach the window again: the program still runs after Alt+F4 was recorded.
  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

TEST_F(MacroPageSdl, FocusTakenAwayStopsTheRecordingAndKeepsItsEvents) {
  program_.Start("301");
  Description d = OnMacroPage();
  ASSERT_TRUE(d.Has("control", kMacroNew)) << program_.ErrorOutput();
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kMacroNew)));
  d = program_.WaitFor([](const Description& now) { return now.Has("row", 0); });
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kMacroRecord)));
  d = program_.WaitFor([](const Description& now) { return now.Has("control", kMacroStop); });
  ASSERT_TRUE(Keys("c"));
  d = program_.WaitFor([](const Description& now) { return Events(now).size() == 2; });
  ASSERT_EQ(Events(d).size(), 2u);

  OtherWindow other;
  ASSERT_TRUE(other.TakeFocus());
  d = program_.WaitFor([](const Description& now) { return now.Has("control", kMacroRecord); });
  EXPECT_TRUE(d.Has("control", kMacroRecord));
  EXPECT_FALSE(d.Has("control", kMacroStop));
  EXPECT_EQ(StoredEvents().size(), 2u);
  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

// No portal on the tests' bus: the program's own dialog asks for the file, driven by the
// keyboard as a user would.
TEST_F(MacroPageSdl, WithoutAPortalTheProgramsFileDialogSavesAsksBeforeReplacingAndCancels) {
  program_.Start("301");
  Description d = OnMacroPage();
  ASSERT_TRUE(d.Has("control", kMacroNew)) << program_.ErrorOutput();
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kMacroNew)));
  d = program_.WaitFor([](const Description& now) { return now.Has("row", 0); });
  const std::string target = (root_ / "exported.macro.xml");
  auto exportTo = [&](const std::string& keys) {
    Description page = program_.WaitFor(Idle);
    if (!RunningProgram::Click(page, *page.Find("control", kMacroExport))) return false;
    const auto dialog = WaitForTopWindow(FileDlg::kWidth, FileDlg::kHeight);
    if (!dialog) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RunningProgram::Screenshot(*dialog, "e2e_macro_04_file_dialog.png");
    return std::system(("xdotool type --delay 20 '" + target + "' >/dev/null 2>&1").c_str()) == 0 &&
           Keys(keys);
  };
  ASSERT_TRUE(exportTo("Return"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_NE(std::filesystem::file_size(target), 0u);

  // Again to the same file: the question comes first.
  std::filesystem::resize_file(target, 0);
  ASSERT_TRUE(exportTo("Return"));
  const auto question = WaitForTopWindow(kMessageBoxWidth, kMessageBoxHeight);
  ASSERT_TRUE(question.has_value()) << "no question before the file is replaced";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(RunningProgram::Screenshot(*question, "e2e_macro_03_replace_question.png"));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
  RunningProgram::Click(*question, kMessageBoxWidth / 2 - 70, kMessageBoxHeight - 25);
  const auto until2 = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::filesystem::file_size(target) == 0 && std::chrono::steady_clock::now() < until2)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(std::filesystem::file_size(target), 0u);

  // Escape closes the dialog and writes nothing.
  std::filesystem::remove(target);
  ASSERT_TRUE(exportTo("Escape"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(TopWindow(FileDlg::kWidth, FileDlg::kHeight).has_value());
  EXPECT_FALSE(std::filesystem::exists(target));
  d = program_.WaitFor(Idle);
  EXPECT_TRUE(d.enabled);
  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

}  // namespace
