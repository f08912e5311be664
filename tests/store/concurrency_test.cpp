// Two threads, as the user interface and the worker, hammer different operations at
// once: no write is lost and no operation sees another one half done.
#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "store_test_util.h"

using namespace store_test;

// The UI thread writes macros, switches the active profile and adds key-light batches, while the
// worker thread adds assignments and records and reads. The totals checked at the end only add up
// if no write was lost.
TEST_F(StoreTest, UiAndWorkerThreadsLoseNoWriteAndNeverInterleave) {
  ASSERT_TRUE(Open());
  // Creates profiles 1 to 3, so `1 + i % 3` always names one that exists; for example, i = 4 gives
  // profile 2.
  for (int i = 0; i < 3; ++i) ASSERT_GT(store_.AddProfile(ProfileData{}), 0);
  ASSERT_TRUE(store_.SetActiveProfile(1));
  // Expected totals: 150 macros, 150 assignments, 150 records and 150 × 20 = 3000 key lights.
  constexpr int kRounds = 150;
  constexpr int kBatch = 20;
  // These counters are atomic because both threads increment them.
  std::atomic<int> torn_active{0}, torn_batches{0}, failed_writes{0};
  // Only the UI thread writes this vector, and it is read only after both threads are joined.
  std::vector<int> macro_ids;

  std::thread ui([&] {
    for (int i = 0; i < kRounds; ++i) {
      const int id = store_.AddMacro(L"macro " + std::to_wstring(i));
      if (id <= 0) ++failed_writes;
      macro_ids.push_back(id);
      // Clears every profile, then sets one: another thread must never see the gap.
      if (!store_.SetActiveProfile(1 + i % 3)) ++failed_writes;
      std::vector<KeyLightData> set(kBatch);
      for (int k = 0; k < kBatch; ++k) {
        set[k].profile = 1;
        set[k].light_id = 128;
        set[k].key_code = k + 1;
        // `key_rgb = i` tags each batch with the round that wrote it.
        set[k].key_rgb = i;
      }
      if (store_.AddKeyLights(set) != kBatch) ++failed_writes;
      // A result of 0 means no profile was active at that moment.
      if (store_.GetActiveProfile() == 0) ++torn_active;
    }
  });
  std::thread worker([&] {
    std::vector<KeyLightData> seen;
    for (int i = 0; i < kRounds; ++i) {
      KeyMacroData k;
      k.profile = 2;
      // `key_code = i + 1` gives each round's assignment for profile 2 its own key, so 150 rows
      // are expected at the end.
      k.key_code = i + 1;
      k.macro_type = 2;
      k.macro_value = i + 1;
      if (store_.SaveKeyAssignment(k) <= 0) ++failed_writes;
      MacroRecordData r;
      // All records go under macro id 1000 with `record_index = i`. The worker is their only
      // writer, so they are expected back in index order.
      r.macro_id = 1000;
      r.record_index = i;
      r.type = 4;
      if (store_.AddMacroRecord(r) <= 0) ++failed_writes;
      if (store_.GetActiveProfile() == 0) ++torn_active;
      // A batch holds the lock through its transaction: never a partial set.
      if (store_.LoadKeyLights(128, seen) % kBatch != 0) ++torn_batches;
      store_.DeleteMacroAssignments(5000 + i);  // matching nothing
    }
  });
  ui.join();
  worker.join();

  EXPECT_EQ(failed_writes.load(), 0);
  EXPECT_EQ(torn_active.load(), 0);
  EXPECT_EQ(torn_batches.load(), 0);
  // 150 distinct ids means no two AddMacro calls were handed the same id.
  EXPECT_EQ(std::set<int>(macro_ids.begin(), macro_ids.end()).size(), size_t(kRounds));
  std::vector<MacroData> macros;
  EXPECT_EQ(store_.LoadMacros(macros), kRounds);
  std::vector<KeyMacroData> keys;
  EXPECT_EQ(store_.LoadProfileAssignments(2, keys), kRounds);
  std::vector<MacroRecordData> records;
  ASSERT_EQ(store_.LoadMacroRecords(1000, records), kRounds);
  for (int i = 0; i < kRounds; ++i) EXPECT_EQ(records[i].record_index, i);
  std::vector<KeyLightData> lights;
  EXPECT_EQ(store_.LoadKeyLights(128, lights), kRounds * kBatch);
  store_.Close();
  EXPECT_EQ(RawQuery(FileOf(L"K100"), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// The worker ignores the results of its calls. The test requires only that Open succeeds each
// time, that nothing crashes, and that the file passes SQLite's integrity check afterwards.
TEST_F(StoreTest, CloseWhileAnotherThreadWorksIsSafe) {
  ASSERT_TRUE(Open());
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop) {
      store_.AddMacro(L"m");
      store_.DeleteProfileAssignments(1);
      std::vector<MacroData> list;
      store_.LoadMacros(list);
    }
  });
  for (int i = 0; i < 30; ++i) {
    store_.Close();
    EXPECT_TRUE(Open());
  }
  stop = true;
  worker.join();
  EXPECT_EQ(RawQuery(FileOf(L"K100"), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(StoreTest, DeletesReportedDoneStayDoneWhenAnotherThreadsBatchRollsBack) {
  ASSERT_TRUE(Open());
  // Every per-key batch fails on its last row, and SQLite then rolls the whole batch
  // back: a statement that slipped into that transaction would be undone with it.
  constexpr int kBatch = 200;
  // A TEMP trigger exists only on this connection. It aborts the transaction at the row with key
  // code 200.
  ASSERT_EQ(store_.Database()->Execute(
                "CREATE TEMP TRIGGER fail_batch BEFORE INSERT ON t_key_light_data "
                "WHEN NEW.key_code = 200 BEGIN SELECT RAISE(ROLLBACK, 'batch refused'); END"),
            SQLITE_OK);
  std::vector<KeyLightData> batch(kBatch);
  // Key codes run from 1 to 200, so only the last row of each batch meets the trigger and the
  // whole batch is rolled back.
  for (int k = 0; k < kBatch; ++k) batch[k] = KeyLightData{0, 1, 128, k + 1, 0};
  // Each kind pairs a row builder with the delete that matches it: macro assignments keyed by
  // value 100 + i, and profile assignments in profile 50 + i.
  const struct {
    std::function<KeyMacroData(int)> row;
    std::function<bool(int)> remove;
  } kinds[] = {
      {[](int i) { return KeyMacroData{0, 1, 0, 4, 0, L"", 3, 100 + i, 0, 0, L""}; },
       [&](int i) { return store_.DeleteMacroAssignments(100 + i); }},
      {[](int i) { return KeyMacroData{0, 50 + i, 0, 4, 0, L"", 2, 7, 0, 0, L""}; },
       [&](int i) { return store_.DeleteProfileAssignments(50 + i); }},
  };
  // 300 rows of each kind makes 600 rows, each of which must be deleted exactly once.
  constexpr int kRows = 300;
  for (int i = 0; i < kRows; ++i) {
    for (const auto& kind : kinds) ASSERT_GT(store_.SaveKeyAssignment(kind.row(i)), 0);
  }
  std::atomic<bool> done{false};
  std::atomic<int> batches{0};
  std::thread lighting([&] {
    while (!done) {
      // Because the trigger refuses every batch, each call is expected to insert 0 rows.
      EXPECT_EQ(store_.AddKeyLights(batch), 0);
      ++batches;
    }
  });
  while (batches == 0) std::this_thread::yield();
  int reported = 0;
  for (int i = 0; i < kRows; ++i) {
    for (const auto& kind : kinds) reported += kind.remove(i) ? 1 : 0;
  }
  done = true;
  lighting.join();
  EXPECT_GT(batches.load(), 0);
  EXPECT_EQ(reported, 2 * kRows);
  std::vector<KeyLightData> lights;
  // No key light from any rolled-back batch survived.
  EXPECT_EQ(store_.LoadKeyLights(128, lights), 0);
  store_.Close();
  // A count of 0 shows that no delete reported as done was undone by a rollback in the lighting
  // thread.
  EXPECT_EQ(RawQuery(FileOf(L"K100"), "SELECT count(*) FROM t_key_macro_data"),
            std::vector<std::string>{"0"});
}
