// The database file on disk: never opened through a symbolic link, private to the user,
// and never left half made.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "store/schema.h"
#include "store_test_util.h"
#include "vfs_shim.h"

using namespace store_test;

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

size_t SchemaObjects(const std::string& file) {
  const auto rows =
      RawQuery(file, "SELECT name FROM sqlite_master WHERE type IN ('table', 'index')");
  size_t found = 0;
  for (const auto& name : store_schema::ObjectNames()) {
    found += std::count(rows.begin(), rows.end(), name);
  }
  return found;
}

}  // namespace

TEST_F(StoreTest, WhatIsPlantedAtTheFilePathIsRefusedAndNeverWrittenThrough) {
  // A real database elsewhere, as another user's or a system file would be.
  const std::string elsewhere = root_ + "/elsewhere";
  std::filesystem::create_directories(elsewhere + "/db");
  {
    DataStore other;
    ASSERT_TRUE(other.OpenForModel(WideFromUtf8(elsewhere), L"Target"));
  }
  const std::string existing = elsewhere + "/db/Target_data_v1.db";
  const std::string before = FileBytes(existing);
  const std::string missing = elsewhere + "/created_through_the_link.db";

  struct Case {
    const char* name;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"link to a missing file",
       [&](const std::string& at) { symlink(missing.c_str(), at.c_str()); }},
      {"link to a database", [&](const std::string& at) { symlink(existing.c_str(), at.c_str()); }},
      {"folder", [](const std::string& at) { std::filesystem::create_directory(at); }},
      {"pipe", [](const std::string& at) { mkfifo(at.c_str(), 0600); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = FileOf(L"K100");
    c.plant(at);
    ASSERT_NE(ModeOf(at), 0u);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_EQ(store_.LastOpenProblem(), StoreOpenProblem::kRefused);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(FileBytes(existing), before);
    EXPECT_EQ(store_.AddProfile(ProfileData{}), 0);
    std::filesystem::remove(at);
  }
  // With the path clear again the model opens normally.
  EXPECT_TRUE(Open());
  EXPECT_EQ(store_.LastOpenProblem(), StoreOpenProblem::kNone);
}

TEST_F(StoreTest, TheFileAndItsJournalAreReadableByTheUserOnly) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(ModeOf(store_.Path()), 0600u);
  // The journal exists while a write transaction is open.
  ASSERT_EQ(store_.Database()->Execute("BEGIN; INSERT INTO t_profile_data(name) VALUES ('x')"),
            SQLITE_OK);
  EXPECT_EQ(ModeOf(store_.Path() + "-journal"), 0600u);
  store_.Database()->Execute("ROLLBACK");
  // A file left readable by others (as older versions made them) is made private at open.
  store_.Close();
  ASSERT_EQ(chmod(FileOf(L"K100").c_str(), 0644), 0);
  ASSERT_TRUE(Open());
  EXPECT_EQ(ModeOf(store_.Path()), 0600u);
}

TEST_F(StoreTest, FailedCreationLeavesNoFileAndTheNextOpenStartsAfresh) {
  FullDiskVfs vfs;
  for (long long budget : {0LL, 3000LL}) {
    SCOPED_TRACE(budget);
    vfs.SetBudget(budget);  // the disk fills while the schema is written
    EXPECT_FALSE(Open());
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_EQ(store_.LastOpenProblem(), StoreOpenProblem::kUnavailable);
    EXPECT_FALSE(std::filesystem::exists(FileOf(L"K100")));
    EXPECT_FALSE(std::filesystem::exists(FileOf(L"K100") + "-journal"));
    // Space is freed: the next open makes a complete file.
    vfs.SetBudget(-1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(store_.AddProfile(ProfileData{}), 1);
    EXPECT_EQ(SchemaObjects(FileOf(L"K100")), store_schema::ObjectNames().size());
    ASSERT_TRUE(store_.DeleteDatabaseFile(data_, L"K100"));
  }
}

TEST_F(StoreTest, OpeningAnOpenFileAgainVerifiesItsSchema) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(store_.Database()->Execute("DROP TABLE t_macro_data"), SQLITE_OK);
  ASSERT_TRUE(Open());
  EXPECT_GT(store_.AddMacro(L"m"), 0);
  ASSERT_EQ(store_.Database()->Execute("DROP TABLE t_light_data"), SQLITE_OK);
  ASSERT_TRUE(store_.CreateDatabase());
  EXPECT_GT(store_.AddLight(LightData{}), 0);
  EXPECT_EQ(SchemaObjects(FileOf(L"K100")), store_schema::ObjectNames().size());
}

TEST_F(StoreTest, ADataFolderThatIsNotAnAbsolutePathIsRefused) {
  // Without a usable home the data folder is empty; a database must not appear in the
  // current folder instead.
  for (const std::wstring folder : {std::wstring(), std::wstring(L"relative/data")}) {
    SCOPED_TRACE(Utf8FromWide(folder));
    EXPECT_FALSE(store_.OpenForModel(folder, L"K100"));
    EXPECT_FALSE(store_.IsOpen());
    EXPECT_EQ(store_.LastOpenProblem(), StoreOpenProblem::kRefused);
  }
  EXPECT_FALSE(std::filesystem::exists("db/K100_data_v1.db"));
  EXPECT_FALSE(std::filesystem::exists("relative"));
}
