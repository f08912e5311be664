// Opening the selected model's database: a damaged file is offered to be kept as
// "<file>.damaged" while a fresh one starts; declining keeps the file byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/model_database.h"
#include "base/text_utf.h"
#include "support/temp_env.h"

namespace {

// answer chooses the reply to the keep-damaged offer. When it holds no value, Open passes no
// callback at all, and offers records every question that was actually asked.
struct ModelDatabaseTest : ::testing::Test {
  TempFolder data;
  std::wstring dataFolder = WideFromUtf8(data.path()) + L"/";
  DataStore store;
  // file is where the store keeps the "K3" database under dataFolder, converted to UTF-8 so it can
  // be compared with result paths and read back.
  std::string file = Utf8FromWide(DataStore::DatabasePath(dataFolder, L"K3"));
  std::optional<bool> answer;  // nothing: no offer callback at all
  std::vector<std::pair<std::wstring, std::wstring>> offers;

  // The db subfolder must exist for a database to be created; the last test removes it to make
  // opening fail.
  void SetUp() override { std::filesystem::create_directories(data.path() + "/db"); }

  ModelDatabaseResult Open() {
    ModelDatabase::OfferKeepDamaged offer;
    if (answer) {
      // Records each offered (damaged path, kept-as path) pair and returns the preset reply.
      offer = [this](const std::wstring& path, const std::wstring& keptAs) {
        offers.emplace_back(path, keptAs);
        return *answer;
      };
    }
    return ModelDatabase(store, dataFolder, offer).Open(L"K3");
  }
};

TEST_F(ModelDatabaseTest, ASoundFileOpensWithoutAQuestion) {
  answer = true;
  // The first Open creates the file and the second opens the existing one; neither triggers an
  // offer.
  ModelDatabaseResult result = Open();  // made
  EXPECT_EQ(result.outcome, ModelDatabaseOutcome::kOpened);
  EXPECT_EQ(result.path, file);
  store.Close();
  EXPECT_EQ(Open().outcome, ModelDatabaseOutcome::kOpened);  // and opened again
  EXPECT_TRUE(offers.empty());
  EXPECT_TRUE(store.IsOpen());
}

TEST_F(ModelDatabaseTest, ADamagedFileIsKeptAsideAndAFreshOneStartsWhenTheUserAgrees) {
  // 4096 bytes of 'x' cannot be read as a database, so opening this file counts as damage.
  const std::string damage(4096, 'x');
  WriteTextFile(file, damage);
  answer = true;
  const ModelDatabaseResult result = Open();
  EXPECT_EQ(result.outcome, ModelDatabaseOutcome::kStartedAfresh);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].first, WideFromUtf8(file));
  EXPECT_EQ(offers[0].second, WideFromUtf8(file + ".damaged"));
  EXPECT_EQ(result.keptAs, file + ".damaged");
  EXPECT_EQ(ReadTextFile(result.keptAs), damage);
  EXPECT_TRUE(store.IsOpen());
  EXPECT_EQ(store.Path(), file);
  EXPECT_EQ(store.AddProfile(ProfileData{}), 1);
}

TEST_F(ModelDatabaseTest, ADeclinedOfferOrNoOneToAskLeavesTheDamagedFileAsItWas) {
  const std::string damage(4096, 'x');
  // The loop runs once with the offer declined and once with no callback. Each pass rewrites the
  // damaged bytes first.
  for (std::optional<bool> reply : {std::optional<bool>(false), std::optional<bool>()}) {
    SCOPED_TRACE(reply ? "declined" : "nobody asked");
    WriteTextFile(file, damage);
    answer = reply;
    EXPECT_EQ(Open().outcome, ModelDatabaseOutcome::kDamagedLeftAlone);
    EXPECT_EQ(ReadTextFile(file), damage);
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
    EXPECT_FALSE(store.IsOpen());
    // With the store left closed, AddProfile returns 0 instead of a profile id.
    EXPECT_EQ(store.AddProfile(ProfileData{}), 0);
  }
}

TEST_F(ModelDatabaseTest, AFolderThatCannotHoldTheFileIsNoDamageToOffer) {
  std::filesystem::remove_all(data.path() + "/db");
  answer = true;
  // When the folder is missing, the open fails as kNotOpened without asking, because nothing
  // damaged exists to keep.
  EXPECT_EQ(Open().outcome, ModelDatabaseOutcome::kNotOpened);
  EXPECT_TRUE(offers.empty());
  EXPECT_FALSE(store.IsOpen());
}

}  // namespace
