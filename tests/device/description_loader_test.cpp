// Reading config.xml and layout files into a KeyboardModel.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "description_test_support.h"
#include "device/description_loader_values.h"

namespace {

// Four keyboards: Alpha with two modes, Lonely with none, Beta with one, and Beta Twin, which
// repeats Beta's device_type 201 but points at Alpha's layout name. Numbers come in several
// spellings ("0x3A5C", "3a5c", "0301", "1A") to exercise hexadecimal parsing with and without the
// prefix. The software section has no store element.
const char kConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device.info>
    <keyboard name="Alpha" device_type="301" device_info="alpha">
      <mode value="0" desc="cable" vid="0x3A5C" pid="0301" rev="0x0105" product_name="" hid_interface="VID_3A5C&amp;PID_0301&amp;MI_01"/>
      <mode value="2" desc="receiver" vid="3a5c" pid="0x0311" rev="1A" hid_interface="VID_3A5C&amp;PID_0311&amp;MI_01"/>
    </keyboard>
    <keyboard name="Lonely" device_type="101" device_info="lonely"/>
    <keyboard name="Beta" device_type="201" device_info="beta">
      <mode value="0" vid="0x3A5C" pid="0x0201" rev="0x0001" product_name="Beta USB"/>
    </keyboard>
    <keyboard name="Beta Twin" device_type="201" device_info="alpha"/>
  </device.info>
  <software name="Vantor" version="2.3.4">
    <website url="https://www.example.invalid/"/>
    <upgrade url="https://updates.example.invalid/"/>
    <copyright info="(c) test"/>
  </software>
</config>
)";

// A layout with the menu macro 0 / lighting 1, two modes, and keys that exercise
// row_col of three and four characters, fn-layer locks and a rectangle.
const char kAlphaLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<device.info>
  <menu macro="0" light_mode="1"/>
  <function sleep_time="1"/>
  <firmware version="7" file="fw.bin" url="https://fw.invalid/" dongle_url="https://dongle.invalid/"/>
  <light rgb_keyboard="1" default_mode="2" default_brightness="4" default_speed="3" brightness_max="5" speed_max="6">
    <info name="800" mode="1" attribute="113"/>
    <info name="808" mode="2" attribute="513"/>
  </light>
  <Keyboard xpos="7" ypos="120" width="300" height="200" image="kb_alpha.png" row_count="6" col_count="21">
    <KeyItems>
      <key code="0x04" name="A" desc="Letter A" key_index="5" light_index="9" row_col="3_7" rect="10#20#30#40"/>
      <key code="AF" name="Fn" key_index="6" light_index="10" fnlayer_disable="1" row_col="3_12" rect="50#20#30#40"/>
      <key code="0x1E4" name="Wide" key_index="7" light_index="11" row_col="5,31" rect="90#20#30#40"/>
    </KeyItems>
  </Keyboard>
</device.info>
)";

// Each test starts with config.xml and layouts/alpha.xml written into a fresh temporary program
// folder, with a fresh model and a fresh recording observer.
class DescriptionLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("config.xml", kConfig);
    folder.Write("layouts/alpha.xml", kAlphaLayout);
  }
  // Each call builds a new loader over the same model and observer. Tests that read
  // FailedLayoutPath or call LoadLayout more than once keep a single instance.
  DescriptionLoader Loader() { return DescriptionLoader(model, folder.Path(), &observer); }

  TempProgramFolder folder;
  KeyboardModel model;
  RecordingObserver observer;
};

// Mode entries are counted across keyboards (2 + 0 + 1 + 0 = 3), while the keyboard list keeps
// every entry, including the duplicate type and the one without modes.
TEST_F(DescriptionLoaderTest, DeviceListReadsEveryKeyboardAndIdentity) {
  Loader().LoadDeviceList();

  ASSERT_EQ(model.keyboards.size(), 4u);
  EXPECT_EQ(model.keyboards[1].productName, L"Lonely");
  EXPECT_EQ(model.keyboards[1].device_type, 101);
  EXPECT_EQ(model.keyboards[1].vid, 0);
  // With no mode element, Lonely keeps vid 0 and reservedIndex -1.
  EXPECT_EQ(model.keyboards[1].reservedIndex, -1);

  ASSERT_EQ(model.deviceModes.size(), 3u);
  const DeviceModeEntry& cable = model.deviceModes[0];
  EXPECT_EQ(cable.device_type, 301);
  EXPECT_EQ(cable.deviceInfo, L"alpha");
  EXPECT_EQ(cable.mode, 0);
  EXPECT_EQ(cable.desc, L"cable");
  EXPECT_EQ(cable.vid, 0x3A5C);
  EXPECT_EQ(cable.pid, 0x0301);  // hexadecimal without "0x"
  EXPECT_EQ(cable.rev, 0x0105);
  EXPECT_EQ(cable.hidInterface, L"VID_3A5C&PID_0301&MI_01");
  EXPECT_EQ(cable.productName, L"");  // an empty product_name overwrites the model name
  EXPECT_EQ(cable.present, 0);
  EXPECT_EQ(cable.reservedIndex, -1);
  const DeviceModeEntry& receiver = model.deviceModes[1];
  EXPECT_EQ(receiver.mode, 2);
  EXPECT_EQ(receiver.vid, 0x3A5C);  // lower-case hexadecimal
  EXPECT_EQ(receiver.rev, 0x1A);
  EXPECT_EQ(receiver.desc, L"receiver");
  EXPECT_EQ(model.deviceModes[2].productName, L"Beta USB");
  EXPECT_EQ(model.deviceModes[2].device_type, 201);

  // A keyboard without identities is listed but gives the HID layer no filter.
  ASSERT_EQ(observer.devices.size(), 4u);
  // Lonely is still reported to the observer as a device, paired with its type.
  EXPECT_EQ(observer.devices[1], std::make_pair(std::wstring(L"Lonely"), 101));
  ASSERT_EQ(observer.filters.size(), 3u);
  EXPECT_TRUE(std::none_of(observer.filters.begin(), observer.filters.end(),
                           [](const DeviceModeEntry& e) { return e.device_type == 101; }));

  // Software section; the missing store element is skipped.
  EXPECT_EQ(model.softwareName, L"Vantor");
  EXPECT_EQ(model.softwareVersion, L"2.3.4");
  EXPECT_EQ(model.websiteUrl, L"https://www.example.invalid/");
  EXPECT_EQ(model.storeUrl, L"");
  EXPECT_EQ(model.upgradeUrl, L"https://updates.example.invalid/");
  EXPECT_EQ(observer.version, L"2.3.4");
  EXPECT_EQ(observer.copyright, L"(c) test");

  // Then the 301 model is selected and notifications are registered last.
  EXPECT_EQ(model.device_type, 301);
  EXPECT_EQ(model.modelName, L"Alpha");
  EXPECT_EQ(observer.databases, std::vector<std::wstring>{L"Alpha"});
  // Each keyboard reports "device" and then one "filter" per mode: Alpha (2 filters), Lonely (0),
  // Beta (1), Beta Twin (0). Software data follows, then the selected model's database, then
  // notification registration.
  const std::vector<std::wstring> order = {L"device",    L"filter",   L"filter",       L"device",
                                           L"device",    L"filter",   L"device",       L"version",
                                           L"copyright", L"database", L"notifications"};
  EXPECT_EQ(observer.calls, order);
}

// menu macro="0" light_mode="1" gives 0x45, the keys, lighting and settings pages. The Beta test's
// macro="1" gives 0x47, so the macro flag adds 0x02.
TEST_F(DescriptionLoaderTest, LayoutFillsModelMapsMatrixAndPictures) {
  Loader().LoadDeviceList();

  EXPECT_EQ(model.pageFlags, 0x45);
  EXPECT_EQ(observer.pageFlags, std::vector<int>{kPageKeys | kPageLighting | kPageSettings});
  EXPECT_TRUE(model.sleepTimeAvailable);
  EXPECT_EQ(model.firmwareVersion, L"7");
  EXPECT_EQ(model.firmwareFile, L"fw.bin");
  EXPECT_EQ(model.firmwareUrl, L"https://fw.invalid/");
  EXPECT_EQ(model.dongleUrl, L"https://dongle.invalid/");
  EXPECT_EQ(observer.firmwareAvailable, std::vector<bool>{true});

  EXPECT_TRUE(model.rgbKeyboard);
  EXPECT_EQ(model.defaultLightMode, 2);
  EXPECT_EQ(observer.lightRanges, std::make_pair(5, 6));
  ASSERT_EQ(model.lightModes.size(), 2u);
  EXPECT_EQ(model.lightModes[1].name, L"808");
  EXPECT_EQ(model.lightModes[1].mode, 2);
  // The attribute is kept as a bit set: 513 equals the two capability flags OR'd together.
  EXPECT_EQ(model.lightModes[1].attribute, LIGHT_CAP_BRIGHTNESS | LIGHT_CAP_MUSIC);
  ASSERT_EQ(observer.lightRecords.size(), 2u);
  // The second record gets profile 1, and its brightness and speed come from the light element's
  // defaults (4 and 3). config_func carries the raw attribute. direction, colorful, colorindex and
  // color_value take the values checked below for this layout.
  const LightModeRecord& rec = observer.lightRecords[1];
  EXPECT_EQ(rec.profile, 1);
  EXPECT_EQ(rec.name, L"808");
  EXPECT_EQ(rec.brightness, 4);
  EXPECT_EQ(rec.speed, 3);
  EXPECT_EQ(rec.direction, 0);
  EXPECT_EQ(rec.colorful, 1);
  EXPECT_EQ(rec.colorindex, 7);
  EXPECT_EQ(rec.color_value, 255);
  EXPECT_EQ(rec.config_func, 513);

  EXPECT_EQ(model.rowCount, 6);
  EXPECT_EQ(model.colCount, 21);
  // The picture rectangle adds the size to the origin: {7, 120, 7+300, 120+200}. A key rect works
  // the same way, so "10#20#30#40" gives {10, 20, 40, 60}.
  EXPECT_EQ(model.pictureRect, (KeyRect{7, 120, 307, 320}));
  EXPECT_EQ(model.keyIndexByCode.at(0x04), 5);
  // Code "AF" has no "0x" prefix and is still read as hexadecimal 0xAF.
  EXPECT_EQ(model.lightIndexByCode.at(0xAF), 10);
  EXPECT_EQ(model.fnLayerDisabled, (std::map<int, int>{{0xAF, 1}}));
  ASSERT_EQ(model.keys.size(), 3u);
  EXPECT_EQ(model.keys[0].rect, (KeyRect{10, 20, 40, 60}));
  EXPECT_EQ(model.keys[0].desc, L"Letter A");

  // Matrix: three- and four-character row_col; the low byte of a wide code.
  EXPECT_EQ(model.keyMatrix[3][7], 0x04);
  EXPECT_EQ(model.keyMatrix[3][12], 0xAF);
  // The code 0x1E4 does not fit a matrix byte, so only its low byte 0xE4 is stored. row_col "5,31"
  // uses a comma as the separator.
  EXPECT_EQ(model.keyMatrix[5][31], 0xE4);
  int placed = 0;
  for (const auto& row : model.keyMatrix)
    placed += static_cast<int>(
        std::count_if(row.begin(), row.end(), [](uint8_t c) { return c != kNoKey; }));
  EXPECT_EQ(placed, 3);

  // Every picture enabled by the page flags is cleared, configured and filled.
  EXPECT_EQ(observer.clearedPictures, (std::vector<int>{kPageKeys, kPageLighting, kPageSettings}));
  ASSERT_EQ(observer.pictures.size(), 3u);
  EXPECT_EQ(observer.pictures[1].page, kPageLighting);
  EXPECT_EQ(observer.pictures[1].rect, (KeyRect{7, 120, 307, 320}));
  EXPECT_EQ(observer.pictures[1].image, L"kb_alpha.png");
  EXPECT_EQ(observer.pictures[1].width, 300);
  // Three keys on each of the three enabled pictures give nine key placements.
  EXPECT_EQ(observer.pictureKeys.size(), 9u);
}

// Beta and Beta Twin share type 201. Only the first is used, so the layout comes from "beta"
// rather than Twin's "alpha".
TEST_F(DescriptionLoaderTest, DuplicateDeviceTypeSelectsTheFirstKeyboard) {
  folder.Write("layouts/beta.xml",
               "<device.info><menu macro=\"1\" light_mode=\"1\"/></device.info>");
  DescriptionLoader loader = Loader();
  loader.LoadDeviceList();
  // This beta layout has only a menu element with macro enabled, which gives 0x47.
  EXPECT_TRUE(loader.LoadLayout(201));
  EXPECT_EQ(model.modelName, L"Beta");
  EXPECT_EQ(model.layoutName, L"beta");
  EXPECT_EQ(model.pageFlags, 0x47);
}

// The limit depends on the selected type: 301 gives 60 and 201 gives 80. Switching back restores
// 60, so the value is recomputed on every load, not kept from the previous one.
TEST_F(DescriptionLoaderTest, MacroEventLimitFollowsTheCommandFamily) {
  folder.Write("layouts/beta.xml", "<device.info/>");
  DescriptionLoader loader = Loader();
  loader.LoadDeviceList();
  EXPECT_EQ(model.maxMacroEvents, 60);
  loader.LoadLayout(201);
  EXPECT_EQ(model.maxMacroEvents, 80);  // not left at 60 by the earlier model
  loader.LoadLayout(301);
  EXPECT_EQ(model.maxMacroEvents, 60);
}

// The new empty folder has no config.xml at all.
TEST_F(DescriptionLoaderTest, MissingConfigLeavesNoModels) {
  TempProgramFolder empty;
  DescriptionLoader loader(model, empty.Path(), &observer);
  // The lists are filled beforehand to show that a failed read empties them rather than leaving
  // old entries.
  model.keyboards.resize(2);  // stale lists are cleared
  model.deviceModes.resize(2);
  loader.LoadDeviceList();
  EXPECT_TRUE(model.keyboards.empty());
  EXPECT_TRUE(model.deviceModes.empty());
  EXPECT_TRUE(observer.devices.empty());
  EXPECT_TRUE(observer.filters.empty());
  // No model to select: no device_type, and no database under an empty name.
  EXPECT_EQ(model.device_type, 0);
  EXPECT_EQ(model.modelName, L"");
  EXPECT_TRUE(observer.databases.empty());
  EXPECT_EQ(observer.calls.back(), L"notifications");
}

// Selection order: a requested type if it is listed, otherwise 301, otherwise the first keyboard
// in file order. StartupDeviceType gives the same answer directly from the keyboard list.
TEST_F(DescriptionLoaderTest, StartupSelectsTheRequestedThenThePreferredThenTheFirstKeyboard) {
  folder.Write("layouts/beta.xml", "<device.info/>");
  folder.Write("layouts/lonely.xml", "<device.info/>");
  const char kWithout301[] = R"(<config><device.info>
      <keyboard name="Lonely" device_type="101" device_info="lonely"/>
      <keyboard name="Beta" device_type="201" device_info="beta"/>
    </device.info></config>)";
  struct Case {
    const char* config;
    std::optional<int> requested;
    int selected;
    const wchar_t* database;
  };
  const Case cases[] = {
      {kConfig, std::nullopt, 301, L"Alpha"},
      {kConfig, 201, 201, L"Beta"},   // the simulated keyboard asked for selects itself
      {kConfig, 555, 301, L"Alpha"},  // an unlisted request is not selected
      {kWithout301, std::nullopt, 101, L"Lonely"},  // no 301: the first keyboard
      {kWithout301, 201, 201, L"Beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " requested " << c.requested.value_or(0));
    folder.Write("config.xml", c.config);
    // Model and observer are reset for every case so that one case's selection and database calls
    // cannot leak into the next.
    model = KeyboardModel();
    observer = RecordingObserver();
    Loader().LoadDeviceList(c.requested);
    EXPECT_EQ(model.device_type, c.selected);
    EXPECT_EQ(StartupDeviceType(model.keyboards, c.requested), c.selected);
    EXPECT_EQ(observer.databases, std::vector<std::wstring>{c.database});
  }
  // An empty keyboard list selects nothing and gives 0, even when 301 is requested.
  EXPECT_EQ(StartupDeviceType({}, 301), 0);
}

// Each refused switch must leave the 301 model exactly as it was loaded.
TEST_F(DescriptionLoaderTest, BrokenLayoutIsRefusedBeforeAnythingSwitches) {
  DescriptionLoader loader = Loader();
  loader.LoadDeviceList();
  ASSERT_EQ(model.keys.size(), 3u);
  // A copy taken before the failures, used to compare the firmware and dongle URLs afterwards.
  const KeyboardModel before = model;

  // "Beta" (201) has a malformed layout; "Lonely" (101) has none at all; 555 is not listed.
  folder.Write("layouts/beta.xml", "<device.info><menu macro=\"1\"><light></device.info>");
  struct Case {
    int type;
    std::wstring failedFile;
  };
  // The failed path is empty for 555 because an unlisted type has no layout file to try.
  const Case cases[] = {{201, folder.Path() + L"/layouts/beta.xml"},
                        {101, folder.Path() + L"/layouts/lonely.xml"},
                        {555, L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_FALSE(loader.LoadLayout(c.type));
    EXPECT_EQ(loader.FailedLayoutPath(), c.failedFile);
    // The old model stays selected with its own keys, data and database.
    EXPECT_EQ(model.device_type, 301);
    EXPECT_EQ(model.modelName, L"Alpha");
    EXPECT_EQ(model.firmwareUrl, before.firmwareUrl);
    EXPECT_EQ(model.dongleUrl, before.dongleUrl);
    EXPECT_EQ(model.firmwareVersion, L"7");
    EXPECT_EQ(model.pageFlags, 0x45);
    EXPECT_EQ(model.keys.size(), 3u);
    EXPECT_EQ(model.lightModes.size(), 2u);
    EXPECT_EQ(model.keyMatrix[3][7], 0x04);
    EXPECT_EQ(model.maxMacroEvents, 60);
  }
  // Only the startup database was opened; no failed switch opened another.
  EXPECT_EQ(observer.databases, (std::vector<std::wstring>{L"Alpha"}));
  // A successful load clears the path left by the earlier failures.
  EXPECT_TRUE(loader.LoadLayout(301));
  EXPECT_EQ(loader.FailedLayoutPath(), L"");
}

// At startup a bad layout does not block selection: the model, its name and its database are still
// taken, only with no keys. LoadLayout instead refuses to switch.
TEST_F(DescriptionLoaderTest, StartupModelWithABrokenLayoutIsStillSelected) {
  folder.Write("layouts/alpha.xml", "<device.info>");
  DescriptionLoader loader = Loader();
  loader.LoadDeviceList();
  EXPECT_EQ(loader.FailedLayoutPath(), folder.Path() + L"/layouts/alpha.xml");
  EXPECT_EQ(model.device_type, 301);
  EXPECT_EQ(model.modelName, L"Alpha");
  EXPECT_TRUE(model.keys.empty());
  EXPECT_EQ(observer.databases, (std::vector<std::wstring>{L"Alpha"}));
}

// Elements that are absent keep their earlier values and send no notification. Elements that are
// present are read in full, so rgbKeyboard falls back to false and the old keys, matrix and
// fn-layer locks are replaced.
TEST_F(DescriptionLoaderTest, MissingElementsAreSkippedAndKeepTheirValues) {
  DescriptionLoader loader = Loader();
  loader.LoadDeviceList();
  // No menu, function or firmware; the light element comes after a skipped one.
  folder.Write("layouts/alpha.xml", R"(<device.info>
      <light default_brightness="2"><info name="801" mode="1" attribute="3"/></light>
      <Keyboard width="10" height="10"><KeyItems><key code="0x05" row_col="0_0" rect="1#1#2#2"/></KeyItems></Keyboard>
    </device.info>)");
  // The observer is reset so that only this load's notifications are checked.
  observer = RecordingObserver();
  ASSERT_TRUE(loader.LoadLayout(301));
  EXPECT_EQ(model.pageFlags, 0x45);
  EXPECT_TRUE(observer.pageFlags.empty());
  EXPECT_TRUE(model.sleepTimeAvailable);
  EXPECT_EQ(model.firmwareVersion, L"7");
  EXPECT_TRUE(observer.firmwareAvailable.empty());
  ASSERT_EQ(model.lightModes.size(), 1u);
  EXPECT_EQ(model.lightRecords[0].brightness, 2);
  EXPECT_FALSE(model.rgbKeyboard);
  ASSERT_EQ(model.keys.size(), 1u);
  EXPECT_EQ(model.keyMatrix[3][7], kNoKey);  // the old layout's keys are gone
  EXPECT_EQ(model.keyMatrix[0][0], 0x05);
  EXPECT_TRUE(model.fnLayerDisabled.empty());
}

// device_info "../outside" would reach outside.xml at the program folder root, which holds a valid
// layout. The model is still selected under its name, but no keys are read and an explicit load
// fails.
TEST_F(DescriptionLoaderTest, LayoutNameCannotLeaveTheLayoutsFolder) {
  folder.Write("config.xml", R"(<config><device.info>
      <keyboard name="Evil" device_type="301" device_info="../outside"/></device.info></config>)");
  folder.Write("outside.xml", kAlphaLayout);
  DescriptionLoader loader = Loader();
  loader.LoadDeviceList();
  EXPECT_EQ(model.modelName, L"Evil");
  EXPECT_TRUE(model.keys.empty());
  EXPECT_FALSE(loader.LoadLayout(301));
}

// Decimal reading stops at the first non-digit after leading spaces (" 42x" is 42). Hexadecimal
// reading accepts an optional 0x or 0X and rejects a minus sign. Both give 0 when nothing is
// readable and clamp at 2147483647 on overflow.
TEST(DescriptionValues, NumbersRowColAndRectangles) {
  struct Num {
    const wchar_t* text;
    int dec, hex;
  };
  const Num nums[] = {
      {L"12", 12, 0x12},   {L"0x1F", 0, 0x1F}, {L"0X1f", 0, 0x1F},
      {L"abc", 0, 0xABC},  {L"zz", 0, 0},      {L"", 0, 0},
      {L" 42x", 42, 0x42}, {L"-7", -7, 0},     {L"99999999999", 2147483647, 2147483647},
      {L"0x", 0, 0}};
  for (const Num& n : nums) {
    // Each wide character is narrowed one by one, which is only for the trace text.
    SCOPED_TRACE(testing::Message() << "text " << std::string(n.text, n.text + wcslen(n.text)));
    EXPECT_EQ(ParseDecimalValue(n.text), n.dec);
    EXPECT_EQ(ParseHexValue(n.text), n.hex);
  }

  struct RowCol {
    const wchar_t* text;
    bool ok;
    int row, col;
  };
  // In these cases "_", "," and "-" all work as separators, and a column of one or two digits is
  // accepted. A missing separator, a three-digit column or a non-digit on either side fails.
  const RowCol rcs[] = {{L"3_7", true, 3, 7},    {L"3_12", true, 3, 12},  {L"0,0", true, 0, 0},
                        {L"9-99", true, 9, 99},  {L"37", false, -1, -1},  {L"3_123", false, -1, -1},
                        {L"x_1", false, -1, -1}, {L"1_x", false, -1, -1}, {L"", false, -1, -1}};
  for (const RowCol& rc : rcs) {
    // Both outputs start at 5 to show that a failed parse writes -1 into them rather than leaving
    // them as they were.
    int row = 5, col = 5;
    EXPECT_EQ(ParseRowCol(rc.text, &row, &col), rc.ok);
    EXPECT_EQ(row, rc.row);
    EXPECT_EQ(col, rc.col);
  }

  EXPECT_EQ(ParseKeyRect(L"10#20#30#40"), (KeyRect{10, 20, 40, 60}));
  // Missing width and height count as zero, so right and bottom equal left and top.
  EXPECT_EQ(ParseKeyRect(L"10#20"), (KeyRect{10, 20, 10, 20}));
  EXPECT_EQ(ParseKeyRect(L"a#b#c#d"), (KeyRect{0, 0, 0, 0}));
  // Adding the width 10 to 2147483647 clamps at the int maximum instead of wrapping around.
  EXPECT_EQ(ParseKeyRect(L"2147483647#0#10#0").right, 2147483647);
}

}  // namespace
