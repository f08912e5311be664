// scripts/run-tests: CTest's own summary, then the skipped tests, one line each with the
// reason the test gave; CTest's exit status is kept.
#include <gtest/gtest.h>

#include <string>

#include "scripts/script_run.h"
#include "support/temp_env.h"

namespace {

const std::string kRunTests = VANTOR_SOURCE_DIR "/scripts/run-tests";

// A test that prints what a GoogleTest test prints.
std::string GoogleTestLike(const std::string& name, const std::string& lines) {
  return "add_test(NAME " + name + " COMMAND sh -c \"printf '[ RUN      ] " + name + "\\\\n" +
         lines + "'\")\nset_tests_properties(" + name +
         " PROPERTIES SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n";
}

TEST(RunTests, SkippedTestsAreListedWithTheirReasonsAndAFailureStillFails) {
  TempFolder project;
  // There are three skips: a one-line reason, a reason split over two lines with indentation, and
  // a blank reason. Plain.Fails exits 1.
  WriteTextFile(project / "CMakeLists.txt",
                "cmake_minimum_required(VERSION 3.20)\nproject(probe NONE)\nenable_testing()\n" +
                    GoogleTestLike("Folders.ForeignOwner",
                                   "x_test.cpp:88: Skipped\\\\nneeds root\\\\n\\\\n"
                                   "[  SKIPPED ] Folders.ForeignOwner (0 ms)\\\\n") +
                    GoogleTestLike("Store.FullDisk",
                                   "y_test.cpp:9: Skipped\\\\nmounting a tmpfs\\\\n  is not "
                                   "allowed here\\\\n[  SKIPPED ] Store.FullDisk (1 ms)\\\\n") +
                    GoogleTestLike("Quiet.Skip",
                                   "z_test.cpp:1: Skipped\\\\n\\\\n[  SKIPPED ] Quiet.Skip\\\\n") +
                    GoogleTestLike("Plain.Passes", "[       OK ] Plain.Passes\\\\n") +
                    "add_test(NAME Plain.Fails COMMAND sh -c \"exit 1\")\n");
  const auto env = script_test::CurrentEnvironment();
  const auto configured = script_test::Run(
      "cmake -S " + project.path() + " -B " + (project / "build"), env, project / "cmake.out");
  ASSERT_EQ(configured.status, 0) << configured.output;

  const auto run =
      script_test::Run(kRunTests + " " + (project / "build") + " -j2", env, project / "run.out");
  // The failing test keeps the run's status nonzero even though the skip list is printed.
  EXPECT_NE(run.status, 0) << run.output;
  // The list comes last and in name order. A split reason is joined by single spaces, and an empty
  // one is shown as (no reason given).
  const std::string summary =
      "\nSkipped tests (3), with their reasons:\n"
      "  Folders.ForeignOwner: needs root\n"
      "  Quiet.Skip: (no reason given)\n"
      "  Store.FullDisk: mounting a tmpfs is not allowed here\n";
  ASSERT_GE(run.output.size(), summary.size()) << run.output;
  // Only the end of the output is compared, after CTest's own summary.
  EXPECT_EQ(run.output.substr(run.output.size() - summary.size()), summary) << run.output;
}

TEST(RunTests, NoSkipNoList) {
  TempFolder project;
  WriteTextFile(project / "CMakeLists.txt",
                "cmake_minimum_required(VERSION 3.20)\nproject(probe NONE)\nenable_testing()\n"
                "add_test(NAME Plain.Passes COMMAND true)\n");
  const auto env = script_test::CurrentEnvironment();
  ASSERT_EQ(script_test::Run("cmake -S " + project.path() + " -B " + (project / "build"), env,
                             project / "cmake.out")
                .status,
            0);
  const auto run =
      script_test::Run(kRunTests + " " + (project / "build"), env, project / "run.out");
  EXPECT_EQ(run.status, 0) << run.output;
  // With nothing skipped, the word Skipped appears nowhere, not even as a heading.
  EXPECT_EQ(run.output.find("Skipped"), std::string::npos) << run.output;
}

}  // namespace
