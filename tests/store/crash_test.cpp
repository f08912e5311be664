// A process saving per-key colour sets is killed at random moments: every time, the file
// opens, passes SQLite's integrity check and holds one whole set, the last one saved or
// the one being saved, never a mix or a gap.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "store/sqlite_statement.h"
#include "store_test_util.h"

using namespace store_test;

namespace {

constexpr int kKeys = 104;
constexpr int kKills = 50;
constexpr int kLongestDelayUs = 3000;

// Set number `generation`: every key has that number as its colour.
std::vector<KeyLightData> ColourSet(int generation) {
  std::vector<KeyLightData> set(kKeys);
  for (int k = 0; k < kKeys; ++k) set[k] = KeyLightData{0, 1, 128, k + 1, generation};
  return set;
}

// The child: saves set after set from `first` on, and writes each set's number to the
// pipe once it is saved. Never returns; the parent kills it.
[[noreturn]] void SaveForever(const std::wstring& data, int saved_fd, int first) {
  DataStore store;
  if (!store.OpenForModel(data, L"K100")) _exit(2);
  for (int generation = first;; ++generation) {
    if (store.ReplaceKeyLights(ColourSet(generation)) != kKeys) _exit(3);
    if (write(saved_fd, &generation, sizeof generation) != sizeof generation) _exit(4);
  }
}

unsigned SeedFromEnvironmentOrRandom() {
  if (const char* text = std::getenv("VANTOR_CRASH_SEED")) return std::strtoul(text, nullptr, 10);
  return std::random_device{}();
}

std::string IntegrityCheck(DataStore& store) {
  SQLiteStatement st;
  if (store.Database()->Prepare(st, "PRAGMA integrity_check") != SQLITE_OK) return "no check";
  if (st.Step() != SQLITE_ROW || !st.GetText(0)) return "no answer";
  return st.GetText(0);
}

}  // namespace

TEST_F(StoreTest, KilledWhileSavingColourSetsTheFileHoldsOneWholeSet) {
  const unsigned seed = SeedFromEnvironmentOrRandom();
  std::cout << "crash test seed " << seed << " (VANTOR_CRASH_SEED=" << seed << " repeats it)\n";
  RecordProperty("seed", std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, kLongestDelayUs);

  ASSERT_TRUE(Open());
  ASSERT_EQ(store_.ReplaceKeyLights(ColourSet(1)), kKeys);
  store_.Close();
  int next = 2;
  int interrupted = 0;  // kills that left a transaction for the next open to roll back
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_fds[0]);
      SaveForever(data_, pipe_fds[1], next);
    }
    close(pipe_fds[1]);
    // The first save tells that the child is inside its saving loop.
    int acknowledged = 0;
    ASSERT_EQ(read(pipe_fds[0], &acknowledged, sizeof acknowledged),
              static_cast<ssize_t>(sizeof acknowledged));
    usleep(static_cast<useconds_t>(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself with status " << status;
    for (int saved = 0; read(pipe_fds[0], &saved, sizeof saved) == sizeof saved;) {
      acknowledged = saved;
    }
    close(pipe_fds[0]);
    if (std::filesystem::exists(FileOf(L"K100") + "-journal")) ++interrupted;

    ASSERT_TRUE(Open());
    EXPECT_EQ(IntegrityCheck(store_), "ok");
    std::vector<KeyLightData> set;
    ASSERT_EQ(store_.LoadKeyLights(128, set), kKeys);
    const int generation = set[0].key_rgb;
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(set[k].key_rgb, generation) << "a mix of two sets";
      ASSERT_EQ(set[k].key_code, k + 1);
    }
    // The last set reported saved, or the next one when the kill came after its commit.
    EXPECT_TRUE(generation == acknowledged || generation == acknowledged + 1)
        << "kept " << generation << ", last saved " << acknowledged;
    store_.Close();
    next = generation + 1;
  }
  std::cout << interrupted << " of " << kKills << " kills interrupted a save\n";
}
