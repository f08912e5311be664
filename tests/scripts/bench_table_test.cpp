// scripts/bench-table: Google Benchmark's JSON results and bench/goals.txt-style goals make
// one table row per benchmark: goal, median, ratio to the baseline, and whether the goal is met.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scripts/script_run.h"
#include "support/temp_env.h"

namespace {

const std::string kBenchTable = VANTOR_SOURCE_DIR "/scripts/bench-table";

// One result entry; `extra` is spliced in as further JSON members.
std::string Entry(const std::string& name, const std::string& type, double real_time,
                  const std::string& unit, const std::string& extra = "") {
  // Every entry reports cpu_time 1.0 whatever real_time is, so a cpu goal always sees 1 in the
  // entry's unit.
  return "{\"name\": \"" + name + "\", \"run_name\": \"" + name + "\", \"run_type\": \"" + type +
         "\", \"iterations\": 10, \"real_time\": " + std::to_string(real_time) +
         ", \"cpu_time\": 1.0, \"time_unit\": \"" + unit + "\"" + extra + "}";
}

// An aggregate is named after its run with the aggregate name appended, while run_name keeps the
// plain name the table should show.
std::string Aggregate(const std::string& name, const std::string& which, double real_time,
                      const std::string& unit) {
  return "{\"name\": \"" + name + "_" + which + "\", \"run_name\": \"" + name +
         "\", \"run_type\": \"aggregate\", \"aggregate_name\": \"" + which +
         "\", \"iterations\": 10, \"real_time\": " + std::to_string(real_time) +
         ", \"cpu_time\": 1.0, \"time_unit\": \"" + unit + "\"}";
}

std::string Results(const std::vector<std::string>& entries) {
  // Entries are joined with ", " into the benchmarks array; an empty list gives an empty array.
  std::string text = "{\"context\": {}, \"benchmarks\": [";
  for (size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
  return text + "]}";
}

// The table's rows by benchmark name, each cell as printed.
std::map<std::string, std::vector<std::string>> Rows(const std::string& output) {
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream in(output);
  std::string line;
  std::getline(in, line);  // header
  std::getline(in, line);  // rule
  // Cells are split on runs of two or more spaces, so a cell such as "2.00x BM_Floor/repeats:3"
  // stays whole.
  const std::regex gap(" {2,}");
  while (std::getline(in, line)) {
    std::vector<std::string> cells(std::sregex_token_iterator(line.begin(), line.end(), gap, -1),
                                   std::sregex_token_iterator());
    if (!cells.empty()) rows[cells[0]] = cells;
  }
  return rows;
}

TEST(BenchTable, EveryBenchmarkGetsItsGoalMedianAndBaselineRatio) {
  TempFolder dir;
  // Columns are pattern, goal and baseline, with - for none. BM_Paint* and BM_Floor* must match
  // the names that carry /repeats:3.
  WriteTextFile(dir / "goals.txt",
                "# comment\n"
                "BM_Paint*        <4ms                   BM_Floor*\n"
                "BM_Floor*        -                      -\n"
                "BM_Slow          <1ms                   -\n"
                "BM_Worker        cpu<5ms                -\n"
                "BM_Download      <=1.2x                 BM_Curl\n"
                "BM_Idle          cpu_pct<1,wakeups<=1   -\n"
                "BM_Broken        <1s                    -\n");
  WriteTextFile(
      dir / "a.json",
      Results({Aggregate("BM_Paint/repeats:3", "mean", 9.0, "ms"),
               Aggregate("BM_Paint/repeats:3", "median", 3.0, "ms"),
               Entry("BM_Floor/repeats:3", "iteration", 1000, "us"),
               Entry("BM_Floor/repeats:3", "iteration", 1500, "us"),
               Entry("BM_Floor/repeats:3", "iteration", 9000, "us"),
               Entry("BM_Slow", "iteration", 2.5, "ms"), Entry("BM_Worker", "iteration", 5.8, "ms"),
               Entry("BM_Broken", "iteration", 0, "ms",
                     ", \"error_occurred\": true, \"error_message\": \"no DISPLAY\"")}));
  WriteTextFile(
      dir / "b.json",
      Results({Entry("BM_Download", "iteration", 1300, "ms"),
               Entry("BM_Curl", "iteration", 1000, "ms"),
               Entry("BM_Idle", "iteration", 60, "s", ", \"cpu_pct\": 0.4, \"wakeups\": 2.0"),
               Entry("BM_Unlisted", "iteration", 42, "ns")}));
  const auto run = script_test::Run(
      kBenchTable + " " + (dir / "goals.txt") + " " + (dir / "a.json") + " " + (dir / "b.json"),
      script_test::CurrentEnvironment(), dir / "out");
  // Missed goals and a failed benchmark still leave the exit status at 0.
  ASSERT_EQ(run.status, 0) << run.output;
  const auto rows = Rows(run.output);

  using Row = std::vector<std::string>;
  // BM_Paint's floor is the median of 1000, 1500 and 9000 us, which is 1.5 ms, so its 3 ms median
  // is 2.00x the floor and under 4 ms. BM_Download's 1300 ms prints as 1.3 s and is 1.30x BM_Curl,
  // over 1.2x. BM_Idle meets cpu_pct < 1, but its 2 wakeups miss, so the row is MISSED.
  const std::map<std::string, Row> expected = {
      // The median aggregate, not the mean; the floor is the median of its repetitions.
      {"BM_Paint/repeats:3",
       {"BM_Paint/repeats:3", "<4ms", "3 ms", "2.00x BM_Floor/repeats:3", "met"}},
      {"BM_Floor/repeats:3", {"BM_Floor/repeats:3", "-", "1.5 ms", "-", "-"}},
      {"BM_Slow", {"BM_Slow", "<1ms", "2.5 ms", "-", "MISSED"}},
      // The CPU time (1 ms in every entry here), not the 5.8 ms of wall time.
      {"BM_Worker", {"BM_Worker", "cpu<5ms", "1 ms cpu", "-", "met"}},
      {"BM_Download", {"BM_Download", "<=1.2x", "1.3 s", "1.30x BM_Curl", "MISSED"}},
      {"BM_Curl", {"BM_Curl", "-", "1 s", "-", "-"}},
      {"BM_Idle", {"BM_Idle", "cpu_pct<1,wakeups<=1", "0.4 cpu_pct, 2 wakeups", "-", "MISSED"}},
      {"BM_Broken", {"BM_Broken", "<1s", "not run: no DISPLAY", "-", "-"}},
      {"BM_Unlisted", {"BM_Unlisted", "-", "42 ns", "-", "-"}},
  };
  // Equal counts show that the mean and median aggregates make no rows of their own, and that an
  // unlisted benchmark still gets one.
  EXPECT_EQ(rows.size(), expected.size()) << run.output;
  for (const auto& [name, row] : expected) {
    ASSERT_TRUE(rows.count(name)) << name << "\n" << run.output;
    EXPECT_EQ(rows.at(name), row) << run.output;
  }
}

TEST(BenchTable, AGoalItCannotReadIsReportedWithItsLine) {
  TempFolder dir;
  WriteTextFile(dir / "goals.txt", "BM_A  <4ms  -\nBM_B  fast  -\n");
  WriteTextFile(dir / "a.json", Results({}));
  const auto run =
      script_test::Run(kBenchTable + " " + (dir / "goals.txt") + " " + (dir / "a.json"),
                       script_test::CurrentEnvironment(), dir / "out");
  // An unreadable goal fails the run, and the message names the file, the line number and the goal
  // text.
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("goals.txt:2: goal 'fast' is not understood"), std::string::npos)
      << run.output;
}

TEST(BenchTable, TheShippedGoalsFileIsRead) {
  TempFolder dir;
  WriteTextFile(dir / "a.json",
                Results({Entry("BM_StartToFirstPaint/repeats:10", "iteration", 150, "ms")}));
  const auto run =
      script_test::Run(kBenchTable + " " VANTOR_SOURCE_DIR "/bench/goals.txt " + (dir / "a.json"),
                       script_test::CurrentEnvironment(), dir / "out");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Rows(run.output)["BM_StartToFirstPaint/repeats:10"],
            (std::vector<std::string>{"BM_StartToFirstPaint/repeats:10", "<200ms", "150 ms", "-",
                                      "met"}));
}

}  // namespace
