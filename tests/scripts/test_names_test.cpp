// The names CTest gives the tests of this tree: a parameterized test is named by its case (the
// suite's name generator), never by the bytes of its parameter, so names stay the same from
// build to build and read as words.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "scripts/script_run.h"
#include "support/temp_env.h"

namespace {

TEST(TestNames, EveryTestIsNamedInWordsOfLettersDigitsAndUnderscores) {
  // Listed from a folder of its own: `ctest -N` rewrites Testing/Temporary/LastTest.log of the
  // folder it lists, and the build tree's is the one of the run this test is part of.
  TempFolder dir;
  WriteTextFile(dir / "CTestTestfile.cmake",
                "include(\"" VANTOR_BUILD_DIR "/tests/CTestTestfile.cmake\")\n");
  const auto listed = script_test::Run("ctest --test-dir " + dir.path() + " -N",
                                       script_test::CurrentEnvironment(), dir / "out");
  ASSERT_EQ(listed.status, 0) << listed.output;
  // "Prefix/Suite.Test/case_name", "Suite.Test".
  const std::regex name(R"(([A-Za-z0-9_]+/)?[A-Za-z0-9_]+\.[A-Za-z0-9_]+(/[A-Za-z0-9_]+)?)");
  const std::regex entry(R"(^\s*Test\s+#\d+: (.*)$)");
  std::istringstream in(listed.output);
  int tests = 0;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, entry)) continue;
    ++tests;
    EXPECT_TRUE(std::regex_match(m[1].str(), name)) << m[1];
  }
  EXPECT_GT(tests, 0) << listed.output;
}

}  // namespace
