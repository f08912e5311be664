#pragma once
// Profile and macro exchange files: a profile with the macros its keys use, or one macro,
// written to and read from XML files (UTF-8 without a byte-order mark, the declaration
// followed by CR LF, every value an attribute, one element per line).
//
// These functions work on the database alone; ExchangeRules (exchange_rules.h) adds the file
// dialogs, the messages and the lists on screen.
#include <string>
#include <vector>

class DataStore;

// Language texts of the exchange files.
namespace exchangetext {
inline constexpr int kNoMacro = 540;
inline constexpr int kNoMacroTitle = 541;
inline constexpr int kSaveFailed = 1100;
inline constexpr int kSaveFailedTitle = 1101;
inline constexpr int kNoProfile = 1102;
inline constexpr int kNoProfileTitle = 1103;
inline constexpr int kImportButton = 1104;
inline constexpr int kExportButton = 1105;
inline constexpr int kImportProfileTitle = 26;
inline constexpr int kImportMacroTitle = 1114;
}  // namespace exchangetext

// The name an imported profile or macro takes: the file's name without its folders, up to
// its first "." (empty when the name has none).
std::wstring NameFromFilePath(const std::wstring& path);

// ---- profile files ----
// The document of profile `profile`, shown as `shownName`: its assignments of both layers in
// table order, then one macroinfo per key that plays a macro.
std::wstring ProfileDocument(DataStore& store, int profile, const std::wstring& shownName);
// Writes it to `path` exactly as named; false when the file could not be written.
bool ExportProfileFile(DataStore& store, int profile, const std::wstring& shownName,
                       const std::wstring& path);

struct ImportedMacro {
  int id = 0;
  std::wstring name;
};
struct ProfileImport {
  std::vector<ImportedMacro> macros;  // the macros added, in file order
  int profile = 0;                    // the new profile's id (0: none was added)
};
// Reads a profile file: the macros first (a macro with exactly the file's name and id that
// exists already is not added again), then the profile named after the file with its
// assignments, macro keys pointing at the macros' database ids. A file that cannot be read,
// is not well-formed or has another root adds nothing.
ProfileImport ImportProfileFile(DataStore& store, const std::wstring& path);
// The same over a document's bytes already read; `name` is the new profile's name.
ProfileImport ImportProfileBytes(DataStore& store, const std::string& bytes,
                                 const std::wstring& name);

// ---- single-macro files ----
std::wstring MacroDocument(DataStore& store, int macroId);
bool ExportMacroFile(DataStore& store, int macroId, const std::wstring& path);
// The new macro (id 0: nothing was added).
ImportedMacro ImportMacroFile(DataStore& store, const std::wstring& path);
ImportedMacro ImportMacroBytes(DataStore& store, const std::string& bytes,
                               const std::wstring& name);
