// udevgen: the rules file written from config.xml, and what it does with ids it cannot use.
#include "tools/udevgen/udev_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <utility>

#include "support/temp_env.h"
#include "tools/command_run.h"

namespace {

// A program folder holding only this config.xml.
std::string FolderWithConfig(const TempFolder& root, const std::string& keyboards) {
  // The keyboards text is placed inside device.info unchanged, so a case can pass partial markup.
  // The returned path is the folder, not the file, because that is what RulesFromConfig takes.
  WriteTextFile(root / "config.xml",
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config><device.info>" + keyboards +
                    "</device.info></config>\n");
  return root.path();
}

// Every case uses this one keyboard, so only the mode elements differ between cases.
std::string Keyboard(const std::string& modes) {
  return "<keyboard name=\"K\" device_type=\"301\" device_info=\"none\">" + modes + "</keyboard>";
}

// vid and pid are pasted in exactly as given, so cases can try 0x prefixes, letter case, zero,
// text and values wider than 16 bits.
std::string Mode(const std::string& vid, const std::string& pid) {
  return "<mode value=\"0\" desc=\"cable\" vid=\"" + vid + "\" pid=\"" + pid + "\"/>";
}

TEST(UdevRules, ShippedConfigGivesTheGoldenFile) {
  const udevgen::RulesResult result = udevgen::RulesFromConfig(VANTOR_SOURCE_DIR "/data");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  // The generated text, the golden copy and the build's own udev file must all be equal, so a
  // change to data/config.xml or to the generator shows up here as a golden-file difference.
  EXPECT_EQ(result.text, ReadTextFile(VANTOR_SOURCE_DIR "/tests/tools/golden/70-vantor.rules"));
  // The build wrote the same file.
  EXPECT_EQ(result.text, ReadTextFile(VANTOR_BUILD_DIR "/udev/70-vantor.rules"));
}

// Read from the file's text, not through the loader: every vid/pid pair of the shipped
// config.xml has its rule line, whichever way the number is written.
TEST(UdevRules, EveryShippedIdentityIsCovered) {
  // value_or turns a missing file into empty text, which then fails the size check below instead
  // of throwing.
  const std::string config = ReadTextFile(VANTOR_SOURCE_DIR "/data/config.xml").value_or("");
  const std::string rules = ReadTextFile(VANTOR_BUILD_DIR "/udev/70-vantor.rules").value_or("");
  // vid must be followed directly by pid, and an optional 0x or 0X before the digits is skipped,
  // so "0x3A5C" and "3a5c" both capture 3A5C.
  const std::regex mode(
      R"re(<mode [^>]*vid="(?:0[xX])?([0-9A-Fa-f]+)" pid="(?:0[xX])?([0-9A-Fa-f]+)")re");
  // Numeric pairs in a set, so one device written two ways is checked once.
  std::set<std::pair<long, long>> identities;
  for (std::sregex_iterator it(config.begin(), config.end(), mode), end; it != end; ++it)
    identities.insert({std::stol((*it)[1], nullptr, 16), std::stol((*it)[2], nullptr, 16)});
  // At least six distinct pairs must be found, so a regex that matches nothing cannot pass the
  // loop with no checks.
  ASSERT_GE(identities.size(), 6u);
  for (const auto& [vid, pid] : identities) {
    char line[160];
    // %04lx gives lower-case hex padded to four digits: vid 0x3a5c and pid 0x201 print as "3a5c"
    // and "0201". The trailing newline makes the match end where the rule line ends.
    std::snprintf(line, sizeof line,
                  "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04lx\", ATTRS{idProduct}==\"%04lx\", "
                  "TAG+=\"uaccess\"\n",
                  vid, pid);
    EXPECT_NE(rules.find(line), std::string::npos) << line;
  }
}

TEST(UdevRules, IdsAreReadLikeTheProgramDoesAndUnusableOnesAreLeftOutWithAWarning) {
  struct Case {
    const char* name;
    std::string modes;
    std::vector<std::string> lines;  // the rule lines, in order
    // How many ids in this case are left out, each giving one warning.
    size_t warnings;
  } cases[] = {
      {"with and without 0x, upper or lower case",
       Mode("0x3A5C", "0201") + Mode("3a5c", "0x0202"),
       {udevgen::RuleLine(0x3a5c, 0x201), udevgen::RuleLine(0x3a5c, 0x202)},
       0},
      {"a pair listed twice gives one line",
       Mode("0x3A5C", "0201") + Mode("3A5C", "0x0201"),
       {udevgen::RuleLine(0x3a5c, 0x201)},
       0},
      {"zero vid",
       Mode("0", "0x0201") + Mode("0x3A5C", "0x0301"),
       {udevgen::RuleLine(0x3a5c, 0x301)},
       1},
      {"zero, text and missing pid",
       Mode("0x3A5C", "0x0000") + Mode("0x3A5C", "zz") + "<mode value=\"2\" vid=\"0x3A5C\"/>" +
           Mode("0x3A5C", "0x0311"),
       {udevgen::RuleLine(0x3a5c, 0x311)},
       3},
      {"beyond 16 bits",
       Mode("0x13A5C", "0x0201") + Mode("0x3A5C", "0x10201") + Mode("0x3A5C", "0x0201"),
       {udevgen::RuleLine(0x3a5c, 0x201)},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    // A fresh folder per case, so the warning check below must find this case's own config.xml
    // path.
    const udevgen::RulesResult result =
        udevgen::RulesFromConfig(FolderWithConfig(root, Keyboard(c.modes)));
    ASSERT_TRUE(result.ok) << result.error;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    // Only the text from the first SUBSYSTEM onward is compared, which skips any heading the
    // generator writes. For example, the duplicate case must leave exactly one line.
    EXPECT_EQ(result.text.substr(result.text.find("SUBSYSTEM")), expected);
    EXPECT_EQ(result.warnings.size(), c.warnings);
    // Every warning has to name the config.xml it came from.
    for (const std::string& warning : result.warnings)
      EXPECT_NE(warning.find(root / "config.xml"), std::string::npos) << warning;
  }
  // RuleLine has no trailing newline; the generator adds one per line, as the expected text built
  // above assumes.
  EXPECT_EQ(udevgen::RuleLine(0x3a5c, 0x301),
            "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"3a5c\", ATTRS{idProduct}==\"0301\", "
            "TAG+=\"uaccess\"");
}

// The build stops on a config.xml it cannot use, naming the file; nothing is written.
TEST(UdevRules, UnusableConfigFailsTheToolNamingTheFile) {
  struct Case {
    const char* name;
    // These cases run the built udevgen program in its own process, so exit status and output are
    // checked as a build would see them.
    const char* config;  // null: no file
  } cases[] = {{"missing", nullptr},
               {"not well-formed", "<config><device.info><keyboard></config>"},
               {"not a config", "<other/>"},
               {"no usable identity",
                "<config><device.info><keyboard name=\"K\" device_type=\"301\">"
                "<mode value=\"0\" vid=\"0\" pid=\"0x0301\"/></keyboard></device.info></config>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    // A null config leaves the folder empty, which is the missing-file case.
    if (c.config) WriteTextFile(root / "config.xml", c.config);
    const CommandRun run = RunCommand(std::string(UDEVGEN_PATH) + " '" + root.path() + "' '" +
                                      (root / "out.rules") + "'");
    // Exit status 1, the config path in the output and no output file must all hold together.
    // has_value false means out.rules was not created at all, not even empty.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(root / "config.xml"), std::string::npos) << run.output;
    EXPECT_FALSE(ReadTextFile(root / "out.rules").has_value());
  }
  TempFolder root;
  // The same command on the shipped data exits 0 and writes the golden text, so the failures above
  // come from the configs, not from the command line.
  const CommandRun good = RunCommand(std::string(UDEVGEN_PATH) + " " VANTOR_SOURCE_DIR "/data '" +
                                     (root / "out.rules") + "'");
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_EQ(ReadTextFile(root / "out.rules"),
            ReadTextFile(VANTOR_SOURCE_DIR "/tests/tools/golden/70-vantor.rules"));
}

// udevadm's own check of the rules, where this udev has one (`verify` came with systemd 253).
TEST(UdevRules, UdevadmVerifyAcceptsTheRules) {
  // A nonzero status, from a missing udevadm or one without verify, skips the test instead of
  // failing it.
  if (RunCommand("udevadm verify --help").status != 0)
    GTEST_SKIP() << "udevadm with `verify` is not installed";
  const CommandRun run =
      RunCommand("udevadm verify --no-summary " VANTOR_BUILD_DIR "/udev/70-vantor.rules");
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
