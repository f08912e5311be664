/*
 * Runs the layering reader over the real source tree, then over throw-away trees built for each
 * test. The first test reports each breach at its own file and line. The fixture tests write small
 * files under a fresh temporary folder and check which includes the reader flags and how it words
 * them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "include_layering.h"

namespace fs = std::filesystem;

namespace {

TEST(Layout, EveryIncludeOfTheSourceTreeFollowsTheLayering) {
  const fs::path root = VANTOR_SOURCE_DIR;
  for (const auto& breach : FindLayeringBreaches(root)) {
    // Reported at the offending line, so an editor jumps straight to it.
    const std::string where = (root / breach.file).string();
    ADD_FAILURE_AT(where.c_str(), breach.line) << Describe(breach);
  }
}

// A throw-away tree, so the reader itself is shown to find what it must.
class LayoutReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the edited pattern
    // becomes the root.
    std::string pattern = (fs::temp_directory_path() / "vantor-layout.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name) << text;
  }

  fs::path root_;
};

TEST_F(LayoutReader, NamesFileLineAndRuleOfEachForbiddenInclude) {
  // Creating app/ and tests/ makes those names folders of the tree, so includes of them are
  // checked rather than skipped.
  Write("app/task_codes.h", "#pragma once\n");
  Write("tests/rig.h", "#pragma once\n");
  Write("device/monitor.cpp",
        "#include \"device/monitor.h\"\n"
        "#include <vector>\n"
        "#include \"base/text_utf.h\"\n"
        "  #  include \"app/task_codes.h\"\n"
        "// #include \"app/commented_out.h\"\n");
  Write("platform/sub/folders.cpp", "#include \"tests/rig.h\"\n");
  Write("base/text.h", "#include \"gtest/gtest.h\"\n");  // not a folder of the tree

  const auto breaches = FindLayeringBreaches(root_);
  ASSERT_EQ(breaches.size(), 2u);
  EXPECT_EQ(Describe(breaches[0]),
            "platform/sub/folders.cpp:1: #include \"tests/rig.h\" breaks the layering: "
            "platform may include base, xml and itself, not tests");
  EXPECT_EQ(Describe(breaches[1]),
            "device/monitor.cpp:4: #include \"app/task_codes.h\" breaks the layering: "
            "device may include base, xml, protocol, platform, store and itself, not app");
}

TEST_F(LayoutReader, EachLayerReachesExactlyItsAllowedFolders) {
  // Every folder gets an x.h, so each included folder exists and no probe is skipped as being
  // outside the tree.
  for (const auto& folder : LayeredFolders()) Write(folder + "/x.h", "#pragma once\n");
  struct Case {
    std::string folder;
    std::string included;
    bool allowed;
  } cases[] = {
      {"base", "xml", false},        {"xml", "base", true},         {"xml", "tessel", false},
      {"protocol", "device", false}, {"tessel", "base", true},      {"tessel", "platform", false},
      {"platform", "xml", true},     {"platform", "tessel", false}, {"store", "platform", true},
      {"store", "device", false},    {"device", "store", true},     {"device", "tessel", false},
      {"emulator", "device", true},  {"emulator", "store", false},  {"keys", "store", true},
      {"lighting", "tessel", false}, {"update", "app", false},      {"app", "emulator", true},
      {"app", "tessel", true},
  };
  for (const auto& c : cases) {
    const std::string file = c.folder + "/probe.cpp";
    Write(file, "#include \"" + c.included + "/x.h\"\n");
    EXPECT_EQ(FindLayeringBreaches(root_).empty(), c.allowed) << c.folder << " -> " << c.included;
    // Removing the probe keeps each case's result down to its own include.
    fs::remove(root_ / file);
  }
}

}  // namespace
