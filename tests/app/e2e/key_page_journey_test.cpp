// The key page of the real program on the test display, tried as a new user would with the
// simulated keyboard of the framed (301) and the report-7 (201) family: a profile added and
// renamed, a Windows shortcut through the key menu and the custom key dialog, a picker
// function, the layers, the Fn switch, the profile deleted. After each step that sends, the
// simulated keyboard ("sim keys") must hold what the program's database file says.
#include <sstream>

#include "app/dialogs/custom_key_dlg.h"
#include "app/pages/key_page.h"
#include "base/text_utf.h"
#include "support/device_checker.h"
#include "running_program.h"
#include "store/data_store.h"

namespace {

using e2e::Description;
using e2e::RunningProgram;
using e2e::Shown;
using e2e::TopWindow;
using e2e::WaitForTopWindow;

constexpr int kKeyA = 4;  // HID usages of the keys the journey assigns
constexpr int kKeyB = 5;
constexpr int kVolumeUpCell = 234;
constexpr int kMessageBoxWidth = 380;
constexpr int kMessageBoxHeight = 200;
// The key menu's rows: restore default, macro, Windows shortcut, disable.
constexpr int kMenuTop = 2;
constexpr int kMenuRow = 30;

bool Connected(const Description& d) {
  return d.enabled && d.queued == 0 && d.Has("control", kKeysProfileList) && d.Has("row", 0);
}

// The selected row's index and text ("" when none).
std::pair<int, std::string> SelectedRow(const Description& d) {
  for (const Shown& item : d.items)
    if (item.kind == "row" && item.text.rfind("* ", 0) == 0) return {item.key, item.text.substr(2)};
  return {-1, ""};
}
int RowCount(const Description& d) {
  return static_cast<int>(std::count_if(d.items.begin(), d.items.end(),
                                        [](const Shown& item) { return item.kind == "row"; }));
}

// A right click on the item; the menu it opens (a window at the pointer), if any.
std::optional<Description> RightClick(const Description& d, const Shown& item) {
  const int x = d.left + item.CentreX(), y = d.top + item.CentreY();
  const std::string cmd = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                          " click 3 >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::nullopt;
  return WaitForTopWindow(0, 0, x, y);
}

// Clicks at a point of a window until the window goes (a window just mapped may not take
// the first click); false when it stays.
bool ClickUntilGone(const Description& window, int x, int y) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    RunningProgram::Click(window, x, y);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
      if (!TopWindow(window.right - window.left, window.bottom - window.top, window.left,
                     window.top))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  return false;
}

bool Keys(const std::string& keys) {
  return std::system(("xdotool key --delay 60 " + keys + " >/dev/null 2>&1").c_str()) == 0;
}

// "sim keys" read back into the keyboard's state, with the program's current profile and layer.
struct HeldKeys {
  int profile = 0, layer = 0;
  SimKeyboardState state;
};
HeldKeys ParseHeld(const std::string& text) {
  HeldKeys held;
  std::istringstream lines(text);
  std::string line;
  auto strokes = [](std::istringstream& in) {
    SimMacro macro;
    std::string stroke;
    while (in >> stroke) {
      const size_t colon = stroke.find(':');
      SimMacroEvent e;
      e.usage = static_cast<uint8_t>(std::stoi(stroke.substr(0, colon)));
      e.pressed = stroke.substr(colon + 1) == "1";
      macro.events.push_back(e);
    }
    return macro;
  };
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    int a = 0, b = 0, c = 0;
    if (kind == "keys") in >> held.profile >> held.layer;
    if (kind == "fn") in >> held.state.fnSwitch;
    if (kind == "value" && in >> a >> b >> c) held.state.keyValues[{a, b}] = c;
    if (kind == "macro" && in >> a >> b) {
      SimMacro macro = strokes(in);
      macro.layer = a, macro.keyCode = b;
      held.state.macros[{a, b}] = macro;
    }
    if (kind == "slot" && in >> a >> b && a >= 0 && a < static_cast<int>(R7_SLOT_TABLE_SIZE))
      held.state.slotTable[a] = static_cast<uint8_t>(b);
    if (kind == "slotkey" && in >> a >> b >> c) held.state.keySlots[a] = {b, c};
    if (kind == "slotmacro" && in >> a >> b) {
      SimMacro macro = strokes(in);
      macro.slot = a, macro.keyCode = b;
      held.state.macroSlots[a] = macro;
    }
  }
  return held;
}

struct Model {
  int device_type;
  const wchar_t* name;
};

class KeyPageSdl : public ::testing::TestWithParam<Model> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(RunningProgram::CheckTools()); }
  void TearDown() override { DataStore::Instance().Close(); }

  std::string Shot(const std::string& step) const {
    return "e2e_keys_" + std::to_string(GetParam().device_type) + "_" + step + ".png";
  }
  Description WaitConnected(const std::function<bool(const Description&)>& also) const {
    return program_.WaitFor([&](const Description& d) { return Connected(d) && also(d); }, 20000);
  }

  // Opens the program's database file (closed again by the caller or TearDown).
  bool OpenDatabase() {
    DataStore& store = DataStore::Instance();
    store.SetDatabaseFolder(DatabaseFolder::kSimulated);
    return store.OpenForModel(WideFromUtf8(root_ / "data/Vantor Files/"), GetParam().name);
  }
  std::wstring StoredConfig(const std::wstring& key) {
    std::wstring value = L"<none>";
    if (OpenDatabase()) DataStore::Instance().GetConfig(key, value);
    DataStore::Instance().Close();
    return value;
  }

  // The differences between the simulated keyboard and the program's database file.
  std::vector<std::string> KeyboardAgainstDatabase() {
    const std::string text = program_.Command("sim keys");
    const HeldKeys held = ParseHeld(text);
    DataStore& store = DataStore::Instance();
    if (!OpenDatabase()) return {"the database file does not open"};
    std::vector<std::string> diffs;
    if (held.profile <= 0) diffs.push_back("no current profile: " + text);
    const CommandFamilyRecord& family = FamilyOf(GetParam().device_type);
    if (family.key_upload == KeyUploadKind::BothLayers)
      device_checker::CheckFramed(held.state, store, held.profile, {}, diffs);
    else if (family.key_upload == KeyUploadKind::Report7Slots)
      device_checker::CheckReport7(held.state, store, held.profile, held.layer, {}, diffs);
    store.Close();
    return diffs;
  }

  TempFolder root_;
  RunningProgram program_{root_};
};

TEST_P(KeyPageSdl, ANewUserSetsUpAProfileAndTheKeyboardFollowsTheDatabase) {
  program_.Start(std::to_string(GetParam().device_type));
  Description d = WaitConnected([](const Description& now) { return RowCount(now) == 3; });
  ASSERT_TRUE(Connected(d)) << program_.ErrorOutput();
  ASSERT_EQ(RowCount(d), 3);
  EXPECT_EQ(SelectedRow(d), std::make_pair(0, std::string("Profile 1")));
  ASSERT_TRUE(d.Has("key", kKeyA) && d.Has("key", kKeyB) && d.Has("cell", kVolumeUpCell));
  EXPECT_TRUE(program_.Snap(Shot("01_page")));

  // A profile added: the fourth, selected.
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kKeysAddProfile)));
  d = WaitConnected([](const Description& now) { return SelectedRow(now).first == 3; });
  EXPECT_EQ(SelectedRow(d), std::make_pair(3, std::string("Profile 4")));

  // Renamed in place: the editor opens on the selected row with its text.
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kKeysRenameProfile)));
  // The editor shows `text` on the selected row.
  auto editorShows = [&](const std::string& text) {
    return SelectedRow(program_.WaitFor([&](const Description& now) {
             return SelectedRow(now).second == "> " + text;
           })).second == "> " + text;
  };
  std::string typed = "Profile 4";
  ASSERT_TRUE(editorShows(typed)) << "the editor did not open";
  // Emptied, then "Gaming 2" typed (the editor takes ten characters), one key at a time, each
  // once the editor shows the one before.
  while (!typed.empty()) {
    typed.pop_back();
    ASSERT_TRUE(Keys("BackSpace") && editorShows(typed));
  }
  for (const char* key : {"G", "a", "m", "i", "n", "g", "space", "2"}) {
    typed += std::string(key) == "space" ? " " : key;
    ASSERT_TRUE(Keys(key) && editorShows(typed)) << "typed " << typed;
  }
  ASSERT_TRUE(Keys("Return"));
  d = WaitConnected([](const Description& now) { return SelectedRow(now).second == "Gaming 2"; });
  EXPECT_EQ(SelectedRow(d), std::make_pair(3, std::string("Gaming 2")));

  // A Windows shortcut through the key menu (its third item) and the custom key dialog.
  const auto menu = RightClick(d, *d.Find("key", kKeyA));
  ASSERT_TRUE(menu.has_value()) << "no key menu";
  ASSERT_TRUE(ClickUntilGone(*menu, 40, kMenuTop + kMenuRow * 2 + kMenuRow / 2));
  const auto dialog = WaitForTopWindow(CustomKeyDlg::kWidth, CustomKeyDlg::kHeight);
  ASSERT_TRUE(dialog.has_value()) << "the custom key dialog did not open";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn before the shot
  EXPECT_TRUE(RunningProgram::Screenshot(*dialog, Shot("02_custom_key_dialog")));
  // Apply with the first shortcut the dialog offers.
  ASSERT_TRUE(ClickUntilGone(*dialog, CustomKeyDlg::kWidth - 100, CustomKeyDlg::kHeight - 42));
  d = WaitConnected([](const Description& now) { return now.Has("mark", kKeyA); });
  EXPECT_EQ(d.TextOf("mark", kKeyA), "Windows shortcut: Select all (Ctrl+A)");
  EXPECT_EQ(KeyboardAgainstDatabase(), std::vector<std::string>());

  // A picker function: the key selected, then the cell clicked.
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("key", kKeyB)));
  d = program_.WaitFor(Connected);
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("cell", kVolumeUpCell)));
  d = WaitConnected([](const Description& now) { return now.Has("mark", kKeyB); });
  EXPECT_EQ(d.TextOf("mark", kKeyB), "Key function: Volume up");
  EXPECT_EQ(KeyboardAgainstDatabase(), std::vector<std::string>());
  EXPECT_TRUE(program_.Snap(Shot("03_assigned")));


  // The Fn layer has none of them; back on the standard layer both are there.
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kKeysLayer1)));
  d = WaitConnected([](const Description& now) { return !now.Has("mark", kKeyA); });
  EXPECT_FALSE(d.Has("mark", kKeyA) || d.Has("mark", kKeyB));
  EXPECT_TRUE(program_.Snap(Shot("04_fn_layer")));
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kKeysLayer0)));
  d = WaitConnected([](const Description& now) { return now.Has("mark", kKeyA); });
  EXPECT_TRUE(d.Has("mark", kKeyA) && d.Has("mark", kKeyB));

  // The Fn switch is stored, and a framed keyboard has it at once (the others do not take
  // the command).
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kKeysFnSwitch1)));
  const bool framed = FamilyOf(GetParam().device_type).key_upload == KeyUploadKind::BothLayers;
  HeldKeys held = ParseHeld(program_.Command("sim keys"));
  for (int i = 0; framed && i < 200 && held.state.fnSwitch != 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    held = ParseHeld(program_.Command("sim keys"));
  }
  EXPECT_EQ(held.state.fnSwitch, framed ? 1 : -1);
  EXPECT_EQ(StoredConfig(L"fn_switch"), L"1");

  // The profile deleted after the question: the one before it is current, and the keyboard
  // holds its keys.
  d = program_.WaitFor(Connected);
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kKeysDeleteProfile)));
  const auto question = WaitForTopWindow(kMessageBoxWidth, kMessageBoxHeight);
  ASSERT_TRUE(question.has_value()) << "no question before the delete";
  ASSERT_TRUE(ClickUntilGone(*question, kMessageBoxWidth / 2 - 70, kMessageBoxHeight - 25));
  d = WaitConnected([](const Description& now) { return RowCount(now) == 3; });
  EXPECT_EQ(RowCount(d), 3);
  EXPECT_EQ(SelectedRow(d), std::make_pair(2, std::string("Profile 3")));
  EXPECT_FALSE(d.Has("mark", kKeyA));
  EXPECT_EQ(KeyboardAgainstDatabase(), std::vector<std::string>());
  EXPECT_TRUE(program_.Snap(Shot("05_deleted")));

  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Families, KeyPageSdl,
                         ::testing::Values(Model{301, L"Vantor K3 Full"},
                                           Model{201, L"Vantor K2 TKL"}),
                         [](const auto& info) { return std::to_string(info.param.device_type); });

}  // namespace
