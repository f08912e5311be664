// The keyboard descriptions that ship in data/: every model loads and is consistent.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "base/text_utf.h"
#include "description_test_support.h"

namespace {

// Wide form of the shipped data folder, as the loader takes it; VANTOR_SOURCE_DIR is a string
// literal joined with "/data" at compile time.
const std::wstring kDataFolder = WideFromUtf8(VANTOR_SOURCE_DIR "/data");

// A missing file yields an empty string, so LanguageIds returns an empty set and every name check
// against that language fails instead of throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Ids of the KB.DIALOG section of a language file that have a non-empty text.
std::set<std::string> LanguageIds(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::set<std::string> ids;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    // Drops the CR of CRLF endings so "[KB.DIALOG]" compares equal and "Name=\r" is not taken as
    // having text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Every header line switches the section, so only lines between "[KB.DIALOG]" and the next
      // header are collected.
      inSection = line == "[KB.DIALOG]";
      continue;
    }
    const size_t eq = line.find('=');
    // Requiring a character after '=' leaves out "Name=" with empty text; "Wave=Welle" adds
    // "Wave", and lines without '=' are skipped.
    if (inSection && eq != std::string::npos && eq + 1 < line.size())
      ids.insert(line.substr(0, eq));
  }
  return ids;
}

class ShippedDescriptions : public ::testing::Test {
 protected:
  // Each test starts from a freshly loaded device list; layouts are loaded later, per keyboard, by
  // the test itself.
  void SetUp() override { DescriptionLoader(model, kDataFolder, &observer).LoadDeviceList(); }
  KeyboardModel model;
  RecordingObserver observer;
};

TEST_F(ShippedDescriptions, ConfigListsOneModelPerFamilyWithCableAndReceiver) {
  EXPECT_EQ(model.softwareName, L"Vantor");
  EXPECT_FALSE(model.softwareVersion.empty());
  EXPECT_FALSE(model.upgradeUrl.empty());
  std::set<int> types;
  for (const DeviceModeEntry& kb : model.keyboards) types.insert(kb.device_type);
  // All three families 101, 201 and 301 must be among the listed keyboards.
  EXPECT_TRUE(types.count(101) && types.count(201) && types.count(301));

  for (const DeviceModeEntry& kb : model.keyboards) {
    std::set<int> modes;
    // Collects the interface entries of this keyboard's family, which must cover exactly the modes
    // 0 and 2.
    for (const DeviceModeEntry& m : model.deviceModes) {
      if (m.device_type != kb.device_type) continue;
      SCOPED_TRACE(Utf8FromWide(m.hidInterface));
      modes.insert(m.mode);
      char expected[40];
      // For vid 0x3A5C and pid 0x0301 this builds "VID_3A5C&PID_0301&MI_"; rfind at position 0
      // checks that hid_interface starts with it.
      std::snprintf(expected, sizeof expected, "VID_%04X&PID_%04X&MI_", m.vid, m.pid);
      EXPECT_EQ(Utf8FromWide(m.hidInterface).rfind(expected, 0), 0u);
      EXPECT_TRUE(m.productName.empty());  // any product string matches a shipped model
    }
    EXPECT_EQ(modes, (std::set<int>{0, 2})) << kb.device_type;
  }
  // The set only reaches the entry count if no two interface entries share a vid and pid pair.
  std::set<std::pair<int, int>> ids;
  for (const DeviceModeEntry& m : model.deviceModes) ids.insert({m.vid, m.pid});
  EXPECT_EQ(ids.size(), model.deviceModes.size());
}

TEST_F(ShippedDescriptions, EveryLayoutIsConsistent) {
  const std::set<std::string> langs[] = {LanguageIds(VANTOR_SOURCE_DIR "/data/language/2052.lan"),
                                         LanguageIds(VANTOR_SOURCE_DIR "/data/language/1033.lan"),
                                         LanguageIds(VANTOR_SOURCE_DIR "/data/language/1049.lan"),
                                         LanguageIds(VANTOR_SOURCE_DIR "/data/language/1041.lan")};
  // Families missing from these maps skip the key-count and macro-event checks.
  const std::map<int, size_t> expectedKeys = {{301, 104}, {201, 87}, {101, 68}};
  const std::map<int, int> expectedMacroEvents = {{301, 60}, {201, 80}, {101, 80}};
  int allCaps = 0;
  DescriptionLoader loader(model, kDataFolder, &observer);
  for (const DeviceModeEntry& kb : model.keyboards) {
    SCOPED_TRACE(Utf8FromWide(kb.deviceInfo));
    // An assertion, because every check below reads the layout this call fills into the model.
    ASSERT_TRUE(loader.LoadLayout(kb.device_type));
    if (expectedKeys.count(kb.device_type))
      EXPECT_EQ(model.keys.size(), expectedKeys.at(kb.device_type));

    // Unique codes and indices within range of the device tables.
    std::set<int> keyIndices, lightIndices;
    for (const LayoutKey& k : model.keys) {
      SCOPED_TRACE(Utf8FromWide(k.desc));
      EXPECT_GT(k.code, 0);
      EXPECT_LT(k.code, 256);
      EXPECT_LT(k.keyIndex, 110);
      EXPECT_LT(k.lightIndex, 108);
      keyIndices.insert(k.keyIndex);
      lightIndices.insert(k.lightIndex);
      ASSERT_GE(k.row, 0);
      EXPECT_LT(k.row, model.rowCount);
      EXPECT_LT(k.col, model.colCount);
      // The key matrix cell at the key's row and column must hold the key's own code.
      EXPECT_EQ(model.keyMatrix[k.row][k.col], k.code);
      EXPECT_FALSE(k.name.empty());
      // Inside the picture, and not overlapping any other key.
      EXPECT_GE(k.rect.left, 0);
      EXPECT_GE(k.rect.top, 0);
      EXPECT_LE(k.rect.right, model.pictureWidth);
      EXPECT_LE(k.rect.bottom, model.pictureHeight);
      EXPECT_LT(k.rect.left, k.rect.right);
      EXPECT_LT(k.rect.top, k.rect.bottom);
      // Rectangles overlap only if each starts before the other ends on both axes, so keys whose
      // edges merely touch pass.
      for (const LayoutKey& o : model.keys)
        if (&o != &k)
          EXPECT_FALSE(k.rect.left < o.rect.right && o.rect.left < k.rect.right &&
                       k.rect.top < o.rect.bottom && o.rect.top < k.rect.bottom)
              << "overlaps " << Utf8FromWide(o.desc);
    }
    EXPECT_EQ(model.keyIndexByCode.size(), model.keys.size());
    // Set sizes equal to the key count mean no two keys share a key index or a light index.
    EXPECT_EQ(keyIndices.size(), model.keys.size());
    EXPECT_EQ(lightIndices.size(), model.keys.size());
    EXPECT_FALSE(model.pictureImage.empty());
    EXPECT_LE(model.pictureRect.right, 1280);

    // Lighting: limits, modes numbered from 1, names present in every language.
    EXPECT_GT(model.brightnessMax, 0);
    EXPECT_GT(model.speedMax, 0);
    ASSERT_FALSE(model.lightModes.empty());
    bool defaultListed = false;
    for (size_t i = 0; i < model.lightModes.size(); ++i) {
      const LightModeDescriptor& mode = model.lightModes[i];
      // Modes are numbered 1, 2, 3 in list order, and their attribute may use only bits inside
      // kAllLightCaps.
      EXPECT_EQ(mode.mode, static_cast<int>(i) + 1);
      EXPECT_EQ(mode.attribute & ~kAllLightCaps, 0);
      // Gathered over all keyboards, so the final check needs each capability bit used by some
      // mode of some model.
      allCaps |= mode.attribute;
      defaultListed |= mode.mode == model.defaultLightMode;
      // Each mode name must be an id with text in the KB.DIALOG section of all four language
      // files.
      for (const auto& ids : langs)
        EXPECT_TRUE(ids.count(Utf8FromWide(mode.name))) << Utf8FromWide(mode.name);
    }
    // The default light mode must be one of the listed mode numbers.
    EXPECT_TRUE(defaultListed);
    if (expectedMacroEvents.count(kb.device_type))
      EXPECT_EQ(model.maxMacroEvents, expectedMacroEvents.at(kb.device_type));
  }
  EXPECT_EQ(allCaps, kAllLightCaps);
}

}  // namespace
