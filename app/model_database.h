#pragma once
// Opening the selected model's database, with the offer for a damaged file: when the file
// fails SQLite's check the user is asked whether to keep it as "<file>.damaged" and start
// afresh. Yes sets the file aside (with its journals, nothing deleted) and opens a fresh
// database in its place; no leaves the file alone and the model without a database (every
// query empty, every write refused) until the next open.
#include <functional>
#include <string>

#include "store/data_store.h"

// Texts of the offer and of its outcome (language file ids).
inline constexpr int kTextDamagedDatabaseTitle = 1000;
inline constexpr int kTextDamagedDatabaseOffer = 1001;   // "%s" the file, "%s" the kept name
inline constexpr int kTextDamagedDatabaseKept = 1002;    // "%s" where the damaged file lies
inline constexpr int kTextDamagedDatabaseFailed = 1003;  // "%s" the file

enum class ModelDatabaseOutcome {
  kOpened,            // the database opened (or was made)
  kStartedAfresh,     // it was damaged, set aside as asked, and a fresh one opened
  kDamagedLeftAlone,  // it is damaged and the user kept it as it is
  kNotOpened,         // it could not be opened (no valid name, unusable folder, full disk),
                      // or the damaged file could not be set aside
};

struct ModelDatabaseResult {
  ModelDatabaseOutcome outcome = ModelDatabaseOutcome::kNotOpened;
  std::string path;    // the model's database file (UTF-8)
  std::string keptAs;  // kStartedAfresh: where the damaged file lies now
};

class ModelDatabase {
 public:
  // Asks the user (a message box with two buttons): the damaged file, the name it would be
  // kept under. True: keep it so and start afresh.
  using OfferKeepDamaged =
      std::function<bool(const std::wstring& path, const std::wstring& keptAs)>;

  // The store and the callback must outlive the object; dataFolder is the data folder
  // (GetDataFolder()) in which the store's chosen database folder lies.
  ModelDatabase(DataStore& store, std::wstring dataFolder, OfferKeepDamaged offer);

  // Opens the model's database in the store's chosen folder, offering to set a damaged
  // file aside.
  ModelDatabaseResult Open(const std::wstring& modelName);

 private:
  DataStore& store_;
  std::wstring data_folder_;
  OfferKeepDamaged offer_;
};
