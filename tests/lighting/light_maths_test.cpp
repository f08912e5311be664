/*
 * Checks the pure lighting helpers with table-driven cases and no database or device. Channel
 * texts are parsed and clamped, and three channels are packed into one colour. Direction values
 * and buttons come from the device family and the mode's caps. A default stored row is built from
 * a model and a mode entry. Key colours are laid into a colour table by light index. Each case
 * stands alone, so a failure points straight at one helper.
 */
#include "lighting/light_maths.h"

#include <gtest/gtest.h>

#include "device/keyboard_model.h"

// Each case gives the edit text, the value expected after clamping to 0..255, and whether the
// edit's text must be rewritten. Text that parses in range keeps its text, and so does text with
// no number, which reads 0. For example "300" reads 255 and is rewritten, while "12px" reads 12
// and is left as typed.
TEST(LightMaths, ChannelEditsClampAndRewriteOnlyOutOfRangeNumbers) {
  struct Case {
    std::wstring text;
    int value;
    bool rewrite;
  };
  const Case cases[] = {
      {L"0", 0, false},    {L"255", 255, false}, {L"128", 128, false},
      {L"300", 255, true}, {L"256", 255, true},  {L"99999999999999", 255, true},
      {L"-5", 0, true},    {L"", 0, false},      {L"abc", 0, false},  // no number: 0, text kept
      {L" 12", 12, false}, {L"12px", 12, false},
  };
  for (const Case& c : cases) {
    const ChannelValue got = ClampChannel(c.text);
    EXPECT_EQ(got.value, c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(got.rewrite, c.rewrite) << std::string(c.text.begin(), c.text.end());
  }
}

// Red sits in the lowest byte, green in the next and blue in the third, so "1","2","3" packs to
// 0x030201. In the third case "x" gives red 0, "300" clamps green to 0xFF and "16" gives blue
// 0x10. ChannelOf reads channel c back as byte c.
TEST(LightMaths, ColourFromEditsPutsRedInTheLowestByte) {
  EXPECT_EQ(ColourFromEdits(L"255", L"0", L"0"), 0x0000FFu);
  EXPECT_EQ(ColourFromEdits(L"1", L"2", L"3"), 0x030201u);
  EXPECT_EQ(ColourFromEdits(L"x", L"300", L"16"), 0x10FF00u);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(ChannelOf(0x030201u, c), c + 1);
}

// Right is stored as 2 on family 201 and as 0 on 101 and 301; in the cases shown, left and down
// read 1 and up reads 2.
TEST(LightMaths, DirectionValuesFollowTheFamily) {
  struct Case {
    int deviceType;
    DirectionButton button;
    int value;
  };
  const Case cases[] = {
      {201, DirectionButton::kRight, 2}, {101, DirectionButton::kRight, 0},
      {301, DirectionButton::kRight, 0}, {201, DirectionButton::kLeft, 1},
      {301, DirectionButton::kLeft, 1},  {101, DirectionButton::kUp, 2},
      {201, DirectionButton::kDown, 1},  {301, DirectionButton::kDown, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DirectionValue(c.deviceType, c.button), c.value) << c.deviceType;
}

// With both direction caps set, only the left/right pair shows. For a left/right mode, stored
// directions 0 and 2 both check right. A mode with neither direction cap shows nothing and checks
// kNone.
TEST(LightMaths, DirectionButtonsShowOnePairLeftRightFirst) {
  using B = DirectionButton;
  struct Case {
    int caps;
    int direction;
    DirectionShown shown;
  };
  const Case cases[] = {
      {LIGHT_CAP_DIR_LR | LIGHT_CAP_DIR_UD, 1, {true, true, false, B::kLeft}},
      {LIGHT_CAP_DIR_LR, 0, {true, true, false, B::kRight}},
      {LIGHT_CAP_DIR_LR, 2, {true, true, false, B::kRight}},
      {LIGHT_CAP_DIR_UD, 2, {true, false, true, B::kUp}},
      {LIGHT_CAP_DIR_UD, 1, {true, false, true, B::kDown}},
      {LIGHT_CAP_SPEED, 1, {false, false, false, B::kNone}},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectionButtons(c.caps, c.direction), c.shown) << c.caps;
}

// The row takes its profile, name, mode and config byte from the arguments and its brightness and
// speed from the model. It starts colourful on colour index 7 with red 0x0000FF. Its direction is
// the family's value for right: 2 for 201, 0 for 301.
TEST(LightMaths, DefaultRowCarriesTheModelsDefaults) {
  KeyboardModel model;
  model.device_type = 201;
  model.defaultBrightness = 3;
  model.defaultSpeed = 2;
  const LightData row = DefaultLightRow(model, {L"801", 5, 0x73}, 4);
  EXPECT_EQ(row.profile, 4);
  EXPECT_EQ(row.name, L"801");
  EXPECT_EQ(row.mode, 5);
  EXPECT_EQ(row.brightness, 3);
  EXPECT_EQ(row.speed, 2);
  EXPECT_EQ(row.direction, 2);  // right on report-7 keyboards
  EXPECT_EQ(row.colorful, 1);
  EXPECT_EQ(row.colorindex, 7);
  EXPECT_EQ(row.color_value, 0x0000FF);
  EXPECT_EQ(row.config_func, 0x73);
  EXPECT_EQ(row.status, 0);
  model.device_type = 301;
  EXPECT_EQ(DefaultLightRow(model, {L"801", 5, 0x73}, 4).direction, 0);
}

// Key 6 has no entry in the index map, and key 7's index 200 falls outside the table, so only two
// entries end up coloured. Each entry is stored red first, so byte 0 is the low byte of 0x030201.
TEST(LightMaths, ColourTablePlacesKeysByLightIndexAndSkipsTheUnplaceable) {
  const std::vector<KeyColour> keys = {{4, 0x030201}, {5, 0x060504}, {6, 0x090807}, {7, 0x0C0B0A}};
  const std::map<int, int> indices = {{4, 0}, {5, 107}, {7, 200}};  // 6 missing, 7 too far
  const ColourTable table = BuildColourTable(keys, indices);
  EXPECT_EQ(table.Get(0), 0x030201u);
  EXPECT_EQ(table.Get(107), 0x060504u);
  EXPECT_EQ(table.Bytes()[0], 0x01);  // red first
  int coloured = 0;
  for (int i = 0; i < COLOUR_TABLE_ENTRIES; ++i) coloured += table.Get(i) != 0;
  EXPECT_EQ(coloured, 2);

  // Without a map every key lands on index 0: the last one stays.
  EXPECT_EQ(BuildColourTable(keys, {}).Get(0), 0x0C0B0Au);
}
