// The lighting page of the real program on the test display, tried as a new user would with
// the simulated keyboard of each family: every mode of the shipped layout chosen, the
// brightness slider and the palette dragged with the pointer (press, 60 moves, release),
// numbers typed into the colour edits, keys painted and applied. After each step the
// simulated keyboard ("sim light") must hold the final state.
#include <sstream>

#include "base/text_utf.h"
#include "device/light_mode_descriptor.h"
#include "lighting/default_key_lights.h"
#include "lighting/lighting_rules.h"
#include "running_program.h"
#include "store/data_store.h"

namespace {

using e2e::Description;
using e2e::RunningProgram;
using e2e::Shown;

constexpr int kKeysTab = 1;
constexpr int kLightingTab = 3;
constexpr int kKeysAddProfileButton = 60;

// What "sim light" says.
struct HeldLight {
  int mode = -1, brightness = -1, speed = -1, direction = -1, colorIndex = -1;
  int r = 0, g = 0, b = 0, colorful = 0;
  int commands = 0, applies = 0, storedFrames = 0, beginColours = 0, liveFrames = 0;
  std::map<int, unsigned> stored;  // light index -> rrggbb
};

HeldLight ParseLight(const std::string& text) {
  HeldLight held;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "light")
      in >> held.mode >> held.brightness >> held.speed >> held.direction >> held.colorIndex >>
          held.r >> held.g >> held.b >> held.colorful;
    if (kind == "counts")
      in >> held.commands >> held.applies >> held.storedFrames >> held.beginColours >>
          held.liveFrames;
    int index = 0;
    std::string hex;
    if (kind == "stored" && in >> index >> hex) held.stored[index] = std::stoul(hex, nullptr, 16);
  }
  return held;
}

std::vector<Shown> Rows(const Description& d) {
  std::vector<Shown> rows;
  for (const Shown& item : d.items)
    if (item.kind == "row") rows.push_back(item);
  return rows;
}

bool Idle(const Description& d) { return d.enabled && d.queued == 0; }

bool LightingShown(const Description& d) {
  return Idle(d) && d.Has("control", kLightModeList) && !Rows(d).empty();
}

// One xdotool command: press at `from`, `moves` steps to `to`, release.
bool Drag(const Description& d, int fromX, int fromY, int toX, int toY, int moves = 60) {
  std::string cmd = "xdotool mousemove " + std::to_string(d.left + fromX) + " " +
                    std::to_string(d.top + fromY) + " mousedown 1";
  for (int i = 1; i <= moves; ++i)
    cmd += " sleep 0.016 mousemove " + std::to_string(d.left + fromX + (toX - fromX) * i / moves) +
           " " + std::to_string(d.top + fromY + (toY - fromY) * i / moves);
  cmd += " mouseup 1 >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool Keys(const std::string& keys) {
  return std::system(("xdotool key --delay 60 " + keys + " >/dev/null 2>&1").c_str()) == 0;
}

struct Model {
  int device_type;
  const wchar_t* name;
};

class LightPageSdl : public ::testing::TestWithParam<Model> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(RunningProgram::CheckTools()); }
  void TearDown() override { DataStore::Instance().Close(); }

  std::string Shot(const std::string& step) const {
    return "e2e_light_" + std::to_string(GetParam().device_type) + "_" + step + ".png";
  }
  HeldLight Held() const { return ParseLight(program_.Command("sim light")); }
  // Waits (up to 10 s) until the keyboard holds what `done` asks for.
  HeldLight WaitHeld(const std::function<bool(const HeldLight&)>& done) const {
    HeldLight held = Held();
    for (int i = 0; i < 400 && !done(held); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      held = Held();
    }
    return held;
  }
  // The stored row of the active mode of the profile, and how many rows it has.
  LightData ActiveRow(int profile = 1, int* rows = nullptr) {
    LightData row;
    DataStore& store = DataStore::Instance();
    store.SetDatabaseFolder(DatabaseFolder::kSimulated);
    if (store.OpenForModel(WideFromUtf8(root_ / "data/Vantor Files/"), GetParam().name)) {
      store.GetLight(profile, store.GetActiveLightMode(profile), row);
      if (rows) *rows = store.CountLights(profile);
    }
    store.Close();
    return row;
  }
  Description Choose(const Description& d, size_t row) {
    const Shown item = Rows(d).at(row);
    EXPECT_TRUE(RunningProgram::Click(d, item));
    return program_.WaitFor([&](const Description& now) {
      return LightingShown(now) && Rows(now).size() > row &&
             Rows(now)[row].text.rfind("* ", 0) == 0;
    });
  }

  TempFolder root_;
  RunningProgram program_{root_};
};

TEST_P(LightPageSdl, ANewUserTriesEveryModeDragsTypesAndPaints) {
  program_.Start(std::to_string(GetParam().device_type));
  Description d = program_.WaitFor(
      [](const Description& now) { return Idle(now) && now.Has("tab", kLightingTab); }, 20000);
  ASSERT_TRUE(d.Has("tab", kLightingTab)) << program_.ErrorOutput();
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("tab", kLightingTab)));
  d = program_.WaitFor(LightingShown, 20000);
  ASSERT_TRUE(LightingShown(d)) << program_.ErrorOutput();
  const size_t modes = Rows(d).size();
  ASSERT_GE(modes, 6u);
  EXPECT_TRUE(program_.Snap(Shot("01_page")));

  // Every mode; the keyboard takes each one that is not a live mode.
  for (size_t row = 0; row < modes; ++row) {
    d = Choose(d, row);
    const LightData active = ActiveRow();
    ASSERT_EQ(active.mode, static_cast<int>(row) + 1) << Rows(d)[row].text;
    if (active.config_func & (LIGHT_CAP_MUSIC | LIGHT_CAP_SCREEN)) continue;
    const HeldLight held = WaitHeld([&](const HeldLight& h) { return h.mode == active.mode; });
    EXPECT_EQ(held.mode, active.mode) << Rows(d)[row].text;
  }

  // The brightness slider of the second mode, dragged from its left end to its right end.
  d = Choose(d, 1);
  ASSERT_TRUE(d.Has("control", kLightBrightness));
  const Shown slider = *d.Find("control", kLightBrightness);
  const int y = slider.CentreY();
  ASSERT_TRUE(Drag(d, slider.left + 3, y, slider.right - 3, y));
  d = program_.WaitFor(Idle);
  LightData row = ActiveRow();
  EXPECT_EQ(row.mode, 2);
  const HeldLight bright =
      WaitHeld([&](const HeldLight& h) { return h.brightness == row.brightness; });
  EXPECT_GT(row.brightness, 1);
  if (GetParam().device_type != 101) EXPECT_EQ(bright.brightness, row.brightness);

  // The palette of the first mode dragged across the wheel; the edits show the colour where
  // the button went up, and the row (and an opcode keyboard) holds it.
  d = Choose(d, 0);
  ASSERT_TRUE(d.Has("control", kLightPalette));
  const Shown wheel = *d.Find("control", kLightPalette);
  // A click puts the wheel's thumb under the pointer; the drag takes it from there.
  ASSERT_TRUE(RunningProgram::Click(d, wheel.CentreX() - 40, wheel.CentreY() - 10));
  d = program_.WaitFor(Idle);
  ASSERT_TRUE(Drag(d, wheel.CentreX() - 40, wheel.CentreY() - 10, wheel.CentreX() + 30,
                   wheel.CentreY() + 35));
  d = program_.WaitFor(Idle);
  row = ActiveRow();
  const int red = std::stoi(d.TextOf("control", kLightChannelEditFirst));
  const int green = std::stoi(d.TextOf("control", kLightChannelEditFirst + 1));
  const int blue = std::stoi(d.TextOf("control", kLightChannelEditFirst + 2));
  EXPECT_EQ(row.color_value, red | (green << 8) | (blue << 16));
  EXPECT_EQ(row.colorful, 0);
  if (GetParam().device_type == 101) {
    const HeldLight held = WaitHeld([&](const HeldLight& h) { return h.r == red && h.g == green; });
    EXPECT_EQ(std::make_tuple(held.r, held.g, held.b), std::make_tuple(red, green, blue));
  }
  EXPECT_TRUE(program_.Snap(Shot("02_palette")));

  // 300 typed into the red edit becomes 255.
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kLightChannelEditFirst)));
  ASSERT_TRUE(Keys("End BackSpace BackSpace BackSpace 3 0 0 Return"));
  d = program_.WaitFor([](const Description& now) {
    return Idle(now) && now.TextOf("control", kLightChannelEditFirst) == "255";
  });
  EXPECT_EQ(d.TextOf("control", kLightChannelEditFirst), "255");
  EXPECT_EQ(ActiveRow().color_value & 0xFF, 0xFF);

  // Painting, where the layout has a per-key mode.
  size_t perKey = modes;
  for (size_t i = 0; i < modes; ++i) {
    d = Choose(d, i);
    if (ActiveRow().config_func & LIGHT_CAP_PER_KEY) {
      perKey = i;
      break;
    }
  }
  if (perKey < modes) {
    ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kLightDefaultColourFirst + 2)));
    d = program_.WaitFor(Idle);
    for (int key : {0x14, 0x08, 0x1A}) {  // Q, E, W
      ASSERT_TRUE(d.Has("key", key));
      ASSERT_TRUE(RunningProgram::Click(d, *d.Find("key", key)));
      d = program_.WaitFor(Idle);
    }
    const HeldLight painted = WaitHeld([](const HeldLight& h) {
      return std::count_if(h.stored.begin(), h.stored.end(),
                           [](const auto& e) { return e.second == 0x00FF00; }) >= 3;
    });
    EXPECT_GE(std::count_if(painted.stored.begin(), painted.stored.end(),
                            [](const auto& e) { return e.second == 0x00FF00; }),
              3);
    ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kLightApply)));
    EXPECT_EQ(WaitHeld([](const HeldLight& h) { return h.applies >= 1; }).applies, 1);
    d = program_.WaitFor(Idle);
    EXPECT_TRUE(program_.Snap(Shot("03_painted")));
  }

  // A profile added on the key page has its own lighting when the lighting tab opens again.
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("tab", kKeysTab)));
  d = program_.WaitFor([](const Description& now) {
    return Idle(now) && now.Has("control", kKeysAddProfileButton);
  });
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("control", kKeysAddProfileButton)));
  d = program_.WaitFor([](const Description& now) { return Idle(now) && Rows(now).size() == 4; });
  ASSERT_TRUE(RunningProgram::Click(d, *d.Find("tab", kLightingTab)));
  d = program_.WaitFor(LightingShown);
  ASSERT_EQ(Rows(d).size(), modes);
  d = Choose(d, 1);
  int rows = 0;
  const LightData fresh = ActiveRow(4, &rows);
  EXPECT_EQ(rows, static_cast<int>(modes));
  EXPECT_EQ(fresh.mode, 2);
  EXPECT_EQ(fresh.colorful, 1);
  EXPECT_EQ(WaitHeld([](const HeldLight& h) { return h.mode == 2; }).mode, 2);

  EXPECT_EQ(program_.Command("exit"), "ok\n");
  EXPECT_EQ(program_.WaitExit(), 0) << program_.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Families, LightPageSdl,
                         ::testing::Values(Model{301, L"Vantor K3 Full"},
                                           Model{201, L"Vantor K2 TKL"},
                                           Model{101, L"Vantor K1 Compact"}),
                         [](const auto& info) { return std::to_string(info.param.device_type); });

}  // namespace
