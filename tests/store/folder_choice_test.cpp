// The folder the databases live in (the simulated keyboard's apart from the real ones'),
// and a damaged file set aside with its journals, never overwriting anything.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "store_test_util.h"

namespace store_test {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST_F(StoreTest, SimulatedRunsKeepTheirDatabasesApartFromTheRealOnes) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(store_.AddProfile(ProfileData{}), 1);
  const std::string real = FileOf(L"K100");
  const std::string realBytes = FileBytes(real);

  store_.SetDatabaseFolder(DatabaseFolder::kSimulated);
  ASSERT_TRUE(Open());  // db-simulated/ is made on first use, private like db/
  const std::string simulated =
      Utf8FromWide(DataStore::DatabasePath(data_, L"K100", DatabaseFolder::kSimulated));
  EXPECT_EQ(simulated, Utf8FromWide(data_) + "db-simulated/K100_data_v1.db");
  EXPECT_EQ(store_.Path(), simulated);
  EXPECT_EQ(fs::status(Utf8FromWide(data_) + "db-simulated").permissions() & fs::perms::all,
            fs::perms::owner_all);
  // A fresh database: the real one's profile is not there, and nothing written here
  // reaches the real file.
  std::vector<ProfileData> profiles;
  EXPECT_EQ(store_.LoadProfiles(profiles), 0);
  EXPECT_EQ(store_.AddProfile(ProfileData{}), 1);
  EXPECT_EQ(store_.AddProfile(ProfileData{}), 2);
  // A reset in simulated runs resets the simulated file only.
  EXPECT_TRUE(store_.ResetDatabase(data_, L"K100"));
  EXPECT_EQ(store_.LoadProfiles(profiles), 0);
  EXPECT_EQ(FileBytes(real), realBytes);

  store_.SetDatabaseFolder(DatabaseFolder::kKeyboards);
  ASSERT_TRUE(Open());
  EXPECT_EQ(store_.Path(), real);
  EXPECT_EQ(store_.LoadProfiles(profiles), 1);
}

TEST_F(StoreTest, DamagedFileIsSetAsideWithItsJournalsUnderAFreeName) {
  const std::string file = FileOf(L"K100");
  WriteFile(file, std::string(4096, 'x'));
  ASSERT_FALSE(Open());
  ASSERT_EQ(store_.LastOpenProblem(), StoreOpenProblem::kDamaged);
  WriteFile(file + "-journal", "hot journal");
  // Someone already kept a damaged file once: that one stays as it is.
  WriteFile(file + ".damaged", "older damage");

  const std::string kept = store_.SetAsideDatabaseFile(data_, L"K100");
  EXPECT_EQ(kept, file + ".damaged-2");
  EXPECT_EQ(FileBytes(kept), std::string(4096, 'x'));
  EXPECT_EQ(FileBytes(kept + "-journal"), "hot journal");
  EXPECT_EQ(FileBytes(file + ".damaged"), "older damage");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file + "-journal"));  // it would be played into the fresh file

  // The fresh file opens and works.
  ASSERT_TRUE(Open());
  EXPECT_EQ(store_.AddProfile(ProfileData{}), 1);
  // Nothing to set aside: no name made up.
  EXPECT_EQ(store_.SetAsideDatabaseFile(data_, L"Missing"), "");
  EXPECT_EQ(store_.SetAsideDatabaseFile(data_, L"../K100"), "");
}

TEST_F(StoreTest, SettingAsideTheOpenFileClosesItFirst) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(store_.AddProfile(ProfileData{}), 1);
  const std::string kept = store_.SetAsideDatabaseFile(data_, L"K100");
  EXPECT_EQ(kept, FileOf(L"K100") + ".damaged");
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_EQ(RawQuery(kept, "SELECT count(*) FROM t_profile_data"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace store_test
