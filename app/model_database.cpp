/*
 * Opens a model's database through the store; only when the store reports damage does it ask the
 * user, set the file aside and reopen.
 */
#include "app/model_database.h"

#include "base/text_utf.h"

ModelDatabase::ModelDatabase(DataStore& store, std::wstring dataFolder, OfferKeepDamaged offer)
    : store_(store), data_folder_(std::move(dataFolder)), offer_(std::move(offer)) {}

ModelDatabaseResult ModelDatabase::Open(const std::wstring& modelName) {
  ModelDatabaseResult result;
  const bool opened = store_.OpenForModel(data_folder_, modelName);
  result.path = store_.Path();
  if (opened) {
    result.outcome = ModelDatabaseOutcome::kOpened;
    return result;
  }
  // Any failure other than damage stays kNotOpened, with no offer made.
  if (store_.LastOpenProblem() != StoreOpenProblem::kDamaged) return result;

  const std::wstring path = WideFromUtf8(result.path);
  if (!offer_ || !offer_(path, path + L".damaged")) {
    result.outcome = ModelDatabaseOutcome::kDamagedLeftAlone;
    return result;
  }
  // The outcome stays kNotOpened if setting the file aside fails or the fresh open fails.
  result.keptAs = store_.SetAsideDatabaseFile(data_folder_, modelName);
  if (result.keptAs.empty()) return result;  // still damaged, and still there
  if (store_.OpenForModel(data_folder_, modelName)) {
    result.outcome = ModelDatabaseOutcome::kStartedAfresh;
  }
  return result;
}
