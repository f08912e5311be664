// DataStore: the file, its connection and the rows of a fresh database.
#include "store/data_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

#include "base/text_utf.h"
#include "platform/folders.h"
#include "store/database_file.h"
#include "store/schema.h"
#include "store/sqlite_statement.h"
#include "store/store_internal.h"

using namespace store_internal;

namespace {

bool ValidModelName(const std::wstring& name) {
  if (name.empty()) return false;
  for (wchar_t c : name) {
    if (c == L'/' || c == L'\\' || c == L'\0') return false;
  }
  return true;
}

// NOFOLLOW: a symbolic link planted at the file's path is refused, never written through.
constexpr int kOpenExistingFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
constexpr int kCreateFlags = kOpenExistingFlags | SQLITE_OPEN_CREATE;

bool IsDamage(int rc) {
  rc &= 0xff;  // primary code of an extended one
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

}  // namespace

DataStore& DataStore::Instance() {
  static DataStore store;  // thread-safe one-time initialisation
  return store;
}

DataStore::DataStore() = default;

DataStore::~DataStore() {
  std::lock_guard<std::mutex> guard(lock_);
  if (db_.Handle()) sqlite3_interrupt(db_.Handle());
  CloseLocked();
}

std::wstring DataStore::DatabasePath(const std::wstring& data_folder, const std::wstring& model,
                                     DatabaseFolder folder) {
  std::wstring path = data_folder;
  if (!path.empty() && path.back() != L'/') path.push_back(L'/');
  return path + FolderName(folder) + L"/" + model + L"_data_v1.db";
}

const wchar_t* DataStore::FolderName(DatabaseFolder folder) {
  return folder == DatabaseFolder::kSimulated ? L"db-simulated" : L"db";
}

void DataStore::SetDatabaseFolder(DatabaseFolder folder) {
  std::lock_guard<std::mutex> guard(lock_);
  folder_ = folder;
}

DatabaseFolder DataStore::GetDatabaseFolder() const {
  std::lock_guard<std::mutex> guard(lock_);
  return folder_;
}

bool DataStore::OpenForModel(const std::wstring& model_name) {
  return OpenForModel(GetDataFolder(), model_name);
}

bool DataStore::OpenForModel(const std::wstring& data_folder, const std::wstring& model_name) {
  std::lock_guard<std::mutex> guard(lock_);
  // Without an absolute data folder (no usable home) the path would be relative to
  // whatever the current folder is: refuse rather than write a database there.
  if (!ValidModelName(model_name) || data_folder.empty() || data_folder[0] != L'/') {
    CloseLocked();
    path_.clear();
    problem_ = StoreOpenProblem::kRefused;
    return false;
  }
  // The simulated keyboard's folder is ours to make; db/ is made at start-up.
  if (folder_ == DatabaseFolder::kSimulated) {
    std::wstring folder = data_folder;
    if (folder.back() != L'/') folder.push_back(L'/');
    EnsureDirectory(folder + FolderName(folder_));
  }
  path_ = Utf8FromWide(DatabasePath(data_folder, model_name, folder_));
  open_ = OpenPathLocked();
  return open_;
}

bool DataStore::CreateDatabase() {
  std::lock_guard<std::mutex> guard(lock_);
  if (path_.empty()) return false;
  open_ = OpenPathLocked();
  return open_;
}

StoreOpenProblem DataStore::LastOpenProblem() const {
  std::lock_guard<std::mutex> guard(lock_);
  return problem_;
}

bool DataStore::OpenPathLocked() {
  problem_ = StoreOpenProblem::kNone;
  const store_file::PathKind kind = store_file::KindOf(path_);
  // A connection to another model's file (or to a file deleted or replaced under it) is
  // never reused for this one.
  if (db_.IsOpen() && (open_path_ != path_ || kind != store_file::PathKind::kRegular)) {
    CloseLocked();
  }
  switch (kind) {
    case store_file::PathKind::kOther: problem_ = StoreOpenProblem::kRefused; return false;
    case store_file::PathKind::kMissing: return CreateDatabaseLocked();
    case store_file::PathKind::kRegular: break;
  }
  if (!db_.IsOpen()) return OpenExistingLocked();
  if (HasCompleteSchemaLocked() || ApplySchemaLocked()) return true;
  CloseLocked();
  problem_ = StoreOpenProblem::kUnavailable;
  return false;
}

bool DataStore::OpenExistingLocked() {
  if (!db_.Open(path_.c_str(), key_.c_str(), kOpenExistingFlags)) {
    problem_ = store_file::KindOf(path_) == store_file::PathKind::kRegular
                   ? StoreOpenProblem::kUnavailable
                   : StoreOpenProblem::kRefused;
    return false;
  }
  open_path_ = path_;
  // sqlite3_open_v2 reads nothing yet: check the pages now, so that a file that is not a
  // database, or one with a sound header and damaged pages, fails here instead of failing
  // every later operation.
  problem_ = CheckPagesLocked();
  // A file left empty (a crash right after it was created, or an empty file put there)
  // is a valid empty database: give it the schema. A complete file is not written to.
  if (problem_ == StoreOpenProblem::kNone && !HasCompleteSchemaLocked() && !ApplySchemaLocked()) {
    problem_ = StoreOpenProblem::kUnavailable;
  }
  if (problem_ != StoreOpenProblem::kNone) {
    CloseLocked();
    return false;
  }
  store_file::MakePrivate(path_);
  return true;
}

StoreOpenProblem DataStore::CheckPagesLocked() {
  SQLiteStatement check;
  int rc = db_.Prepare(check, "PRAGMA quick_check");
  if (rc == SQLITE_OK) rc = check.Step();
  if (rc == SQLITE_ROW) {
    const char* verdict = check.GetText(0);
    return verdict && std::string_view(verdict) == "ok" ? StoreOpenProblem::kNone
                                                        : StoreOpenProblem::kDamaged;
  }
  if (rc == SQLITE_OK || rc == SQLITE_DONE) return StoreOpenProblem::kNone;
  return IsDamage(rc) ? StoreOpenProblem::kDamaged : StoreOpenProblem::kUnavailable;
}

bool DataStore::HasCompleteSchemaLocked() {
  const std::vector<std::string>& names = store_schema::ObjectNames();
  SQLiteStatement st;
  if (db_.Prepare(st, "SELECT name FROM sqlite_master WHERE type IN ('table', 'index')") !=
      SQLITE_OK) {
    return false;
  }
  size_t found = 0;
  while (st.Step() == SQLITE_ROW) {
    const char* name = st.GetText(0);
    if (name && std::find(names.begin(), names.end(), name) != names.end()) ++found;
  }
  return found == names.size();
}

bool DataStore::ApplySchemaLocked() {
  // One transaction: the schema is there entirely or not at all.
  if (db_.Execute("BEGIN") != SQLITE_OK) return false;
  bool all_ok = true;
  for (const char* sql : store_schema::Statements()) {
    if (db_.Execute(sql) != SQLITE_OK) {
      all_ok = false;
      break;
    }
  }
  if (all_ok) all_ok = db_.Execute("COMMIT") == SQLITE_OK;
  if (db_.InTransaction()) db_.Execute("ROLLBACK");
  return all_ok;
}

bool DataStore::CreateDatabaseLocked() {
  // The file is made here, private to the user, so that SQLite opens an existing empty
  // file instead of creating one with the default mode.
  if (!store_file::CreatePrivateFile(path_)) {
    problem_ = store_file::KindOf(path_) == store_file::PathKind::kMissing
                   ? StoreOpenProblem::kUnavailable
                   : StoreOpenProblem::kRefused;
    return false;
  }
  if (db_.Open(path_.c_str(), key_.c_str(), kCreateFlags) && ApplySchemaLocked()) {
    open_path_ = path_;
    return true;
  }
  // A half-made file would later open as an empty database that every operation fails
  // on: remove it, so that the next open creates it afresh.
  CloseLocked();
  store_file::RemoveWithJournals(path_);
  problem_ = StoreOpenProblem::kUnavailable;
  return false;
}

void DataStore::InsertDefaultConfig() {
  // Takes the store lock: it runs on the worker while the user
  // interface may be using the store, and its statements must not interleave.
  std::lock_guard<std::mutex> guard(lock_);
  SQLiteStatement st;
  for (const auto& [key, value] : store_schema::DefaultConfig()) {
    db_.Prepare(st, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);");
    st.BindInt(1, 1);
    BindWide(st, 2, key);
    BindWide(st, 3, value);
    st.Step();
  }
}

void DataStore::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  CloseLocked();
}

void DataStore::CloseLocked() {
  if (!db_.Close()) {
    // Cannot happen while every statement lives inside one operation; should it, the
    // handle is released once its statements are gone.
    db_.CloseWhenDone();
  }
  open_path_.clear();
  open_ = false;
}

bool DataStore::DeleteDatabaseFile(const std::wstring& data_folder,
                                   const std::wstring& model_name) {
  if (!ValidModelName(model_name)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  const std::string path = Utf8FromWide(DatabasePath(data_folder, model_name, folder_));
  // Deleting the file under an open connection would keep writing into a file nobody can
  // reach; close it first.
  if (db_.IsOpen() && open_path_ == path) CloseLocked();
  store_file::RemoveWithJournals(path);
  return store_file::KindOf(path) == store_file::PathKind::kMissing;
}

std::string DataStore::SetAsideDatabaseFile(const std::wstring& data_folder,
                                            const std::wstring& model_name) {
  if (!ValidModelName(model_name)) return {};
  std::lock_guard<std::mutex> guard(lock_);
  const std::string path = Utf8FromWide(DatabasePath(data_folder, model_name, folder_));
  if (db_.IsOpen() && open_path_ == path) CloseLocked();
  return store_file::MoveAsideWithJournals(path, ".damaged");
}

bool DataStore::ResetDatabase(const std::wstring& data_folder, const std::wstring& model_name) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (open_) CloseLocked();
  }
  DeleteDatabaseFile(data_folder, model_name);
  return OpenForModel(data_folder, model_name);
}

bool DataStore::IsOpen() const {
  std::lock_guard<std::mutex> guard(lock_);
  return open_;
}

std::string DataStore::Path() const {
  std::lock_guard<std::mutex> guard(lock_);
  return path_;
}

void DataStore::SetModelId(int32_t id) {
  std::lock_guard<std::mutex> guard(lock_);
  model_id_ = id;
}

int32_t DataStore::ModelId() const {
  std::lock_guard<std::mutex> guard(lock_);
  return model_id_;
}

bool DataStore::ExecOk(const char* sql, std::initializer_list<int32_t> ints) {
  SQLiteStatement st;
  db_.Prepare(st, sql);
  int index = 1;
  for (int32_t value : ints) st.BindInt(index++, value);
  return IsOk(st.Step());
}
