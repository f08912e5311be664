// Fuzz target for the exchange files: a profile or macro file read into a fresh database (in
// a private temporary folder, on tmpfs where there is one), then what was added is written
// out again, which must give a well-formed document.
//
// Input: one byte choosing the kind (even: profile file, odd: single-macro file), then the
// file's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/text_utf.h"
#include "fuzz/temp_folder.h"
#include "keys/profile_exchange.h"
#include "store/data_store.h"
#include "xml/xml_document.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool WellFormed(const std::wstring& text) {
  XmlDocument doc;
  return doc.SetDocument(text.c_str()) && doc.IsWellFormed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempFolder folder("vantor-fuzz-import");
  static const bool made = MakeFolder(folder.Path() + "/db");
  Check(made);
  if (size < 1) return 0;
  const bool macroFile = (data[0] & 1) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::filesystem::remove(folder.Path() + "/db/F_data_v1.db");
  DataStore store;
  Check(store.OpenForModel(WideFromUtf8(folder.Path() + "/"), L"F"));
  if (macroFile) {
    const ImportedMacro macro = ImportMacroBytes(store, bytes, L"fuzz");
    if (macro.id > 0) Check(WellFormed(MacroDocument(store, macro.id)));
  } else {
    const ProfileImport imported = ImportProfileBytes(store, bytes, L"fuzz");
    for (const ImportedMacro& macro : imported.macros) Check(macro.id > 0);
    if (imported.profile > 0) Check(WellFormed(ProfileDocument(store, imported.profile, L"fuzz")));
  }
  store.Close();
  return 0;
}
