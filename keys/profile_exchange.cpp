/*
 * Moves profiles and single macros between the database and XML exchange text. Export reads rows
 * from DataStore and builds the document through a cursor: elements are added at the current
 * level, and IntoElement and OutOfElement move down and up. Import reads the file once under a
 * size cap and checks its root. It inserts the macros first, then the profile, and points macro
 * keys at the new macro ids. Numbers travel as decimal attributes, written with to_wstring and
 * read back through DecimalOrZero.
 */
#include "keys/profile_exchange.h"

#include <map>

#include "base/text_utf.h"
#include "keys/decimal_text.h"
#include "platform/file_io.h"
#include "protocol/command_codes.h"
#include "store/data_store.h"
#include "xml/xml_document.h"

namespace {

constexpr const wchar_t* kDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// Exchange files are a few hundred KiB at most; anything much larger is not one.
constexpr size_t kMaxExchangeFileBytes = 16u << 20;

void SetNumber(XmlDocument& doc, const wchar_t* name, int value) {
  doc.SetAttribute(name, std::to_wstring(value));
}

int Number(const XmlDocument& doc, const wchar_t* name) {
  return DecimalOrZero(doc.GetAttribute(name));
}

// One event per record, in record_index order, as children of the current parent.
void WriteEvents(XmlDocument& doc, DataStore& store, int macroId) {
  // The caller must already be inside the macroitems element. Each record adds one item at that
  // level, and its attributes go on the item just added.
  std::vector<MacroRecordData> records;
  store.LoadMacroRecords(macroId, records);
  for (const MacroRecordData& record : records) {
    doc.AddElement(L"item");
    doc.SetAttribute(L"desc", record.desc);
    SetNumber(doc, L"type", record.type);
    SetNumber(doc, L"value", record.value);
    SetNumber(doc, L"delay_time", record.delay_time);
  }
}

// The events among the current parent's children, for macro `macroId`, numbered in file
// order; stored in one transaction.
void ReadEvents(XmlDocument& doc, DataStore& store, int macroId) {
  std::vector<MacroRecordData> records;
  // record_index is the number of items read so far. The file's events are therefore numbered 0,
  // 1, 2 by position, whatever the file held.
  while (doc.FindElement(L"item")) {
    MacroRecordData record;
    record.macro_id = macroId;
    record.record_index = static_cast<int>(records.size());
    record.desc = doc.GetAttribute(L"desc");
    record.type = Number(doc, L"type");
    record.value = Number(doc, L"value");
    record.delay_time = Number(doc, L"delay_time");
    records.push_back(std::move(record));
  }
  if (!records.empty()) store.AddMacroRecords(records);
}

bool SaveText(const std::wstring& text, const std::wstring& path) {
  XmlDocument doc;
  doc.SetDocument(text.c_str());
  return doc.Save(path);
}

// The file's bytes; nothing when it cannot be read, is not a regular file or is too large.
std::optional<std::string> ReadExchangeFile(const std::wstring& path) {
  std::string bytes;
  if (ReadWholeFile(Utf8FromWide(path), &bytes, kMaxExchangeFileBytes) != FileReadStatus::kOk)
    return std::nullopt;
  return bytes;
}

// Parses the bytes and enters the root element `root`; false when the document is not
// well-formed or has another root.
bool EnterRoot(XmlDocument& doc, const std::string& bytes, const wchar_t* root) {
  // The && chain stops at the first step that fails. On success the cursor sits among the root's
  // children, which is where the callers' FindElement loops begin.
  return doc.LoadFromMemory(bytes.data(), bytes.size()) && doc.IsWellFormed() &&
         doc.FindElement(root) && doc.IntoElement();
}

}  // namespace

// Only '/' splits folders, and the name ends at the first dot of the last part. "/a/My
// Keys.v2.xml" gives "My Keys", while ".xml" and "README" give an empty name.
std::wstring NameFromFilePath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'/');
  const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find(L'.');
  return dot == std::wstring::npos ? std::wstring() : file.substr(0, dot);
}

// ---------------------------------------------------------------------------------------
// Profile files

std::wstring ProfileDocument(DataStore& store, int profile, const std::wstring& shownName) {
  XmlDocument doc;
  doc.SetDocument(kDeclaration);
  doc.AddElement(L"profile");
  doc.IntoElement();
  doc.AddElement(L"profileinfo");
  doc.SetAttribute(L"name", shownName);
  doc.AddElement(L"keyitems");
  doc.IntoElement();
  std::vector<KeyMacroData> rows;
  store.LoadProfileAssignments(profile, rows);
  std::vector<int> macros;
  for (const KeyMacroData& row : rows) {
    doc.AddElement(L"item");
    SetNumber(doc, L"fn_layer", row.fn_layer);
    SetNumber(doc, L"key_code", row.key_code);
    SetNumber(doc, L"layout_value", row.layout_value);
    doc.SetAttribute(L"layout_desc", row.layout_desc);
    SetNumber(doc, L"macro_type", row.macro_type);
    SetNumber(doc, L"macro_value", row.macro_value);
    SetNumber(doc, L"macro_value2", row.macro_value2);
    SetNumber(doc, L"macro_value3", row.macro_value3);
    doc.SetAttribute(L"macro_desc", row.macro_desc);
    // Ids are collected one per key with no deduplication, so a macro used by two keys is written
    // twice. The macros are written only after the key loop, because until then the cursor is
    // inside keyitems.
    if (row.macro_type == ASSIGN_MACRO) macros.push_back(row.macro_value);
  }
  // Climbing out of keyitems puts the macroinfo elements beside keyitems at the profile level, not
  // among the key items.
  doc.OutOfElement();
  for (int id : macros) {
    MacroData macro;
    // A key may still point at a macro deleted since: there is nothing to carry.
    if (!store.GetMacro(id, macro)) continue;
    doc.AddElement(L"macroinfo");
    doc.SetAttribute(L"name", macro.name);
    SetNumber(doc, L"macro_id", macro.macro_id);
    SetNumber(doc, L"times", macro.play_times);
    SetNumber(doc, L"type", macro.delay_type);
    SetNumber(doc, L"delaytime", macro.delay_time);
    // In profile files, macroitems sits inside macroinfo. The two OutOfElement calls return to the
    // profile level before the next macro.
    doc.IntoElement();
    doc.AddElement(L"macroitems");
    doc.IntoElement();
    WriteEvents(doc, store, id);
    doc.OutOfElement();
    doc.OutOfElement();
  }
  return doc.GetDocument();
}

bool ExportProfileFile(DataStore& store, int profile, const std::wstring& shownName,
                       const std::wstring& path) {
  return SaveText(ProfileDocument(store, profile, shownName), path);
}

ProfileImport ImportProfileFile(DataStore& store, const std::wstring& path) {
  const std::optional<std::string> bytes = ReadExchangeFile(path);
  if (!bytes) return {};
  return ImportProfileBytes(store, *bytes, NameFromFilePath(path));
}

ProfileImport ImportProfileBytes(DataStore& store, const std::string& bytes,
                                 const std::wstring& name) {
  ProfileImport result;
  // Both passes read the same bytes: the file is read once, so a file changed or removed
  // meanwhile cannot leave the macros without their profile.
  XmlDocument doc;
  if (!EnterRoot(doc, bytes, L"profile")) return result;

  // The list is loaded once before the loop, so the known check sees the database as it was before
  // this import, not the macros the import adds.
  std::vector<MacroData> existing;
  store.LoadMacros(existing);
  std::map<int, int> ids;  // file macro id -> database macro id
  while (doc.FindElement(L"macroinfo")) {
    const std::wstring macroName = doc.GetAttribute(L"name");
    const int fileId = Number(doc, L"macro_id");
    // A macro is known only when one stored macro matches both the file's id and its name. A known
    // macro gets no entry in `ids`. Since its file id equals its database id, keys that use that
    // id still reach it without remapping.
    bool known = false;
    for (const MacroData& macro : existing)
      known = known || (macro.macro_id == fileId && macro.name == macroName);
    if (known) continue;
    MacroData macro;
    macro.name = macroName;
    macro.play_times = Number(doc, L"times");
    macro.delay_type = Number(doc, L"type");
    macro.delay_time = Number(doc, L"delaytime");
    const int id = store.AddMacroData(macro);
    if (id <= 0) continue;  // a failed insert answers a negated code, never an id
    // An entry is made only after a successful insert. Keys whose macro failed to insert keep the
    // file's id.
    ids[fileId] = id;
    result.macros.push_back({id, macroName});
    // The cursor enters macroinfo and, if it is found, macroitems. Each level entered is left
    // again, so the next FindElement continues among the profile's children.
    doc.IntoElement();
    if (doc.FindElement(L"macroitems") && doc.IntoElement()) {
      ReadEvents(doc, store, id);
      doc.OutOfElement();
    }
    doc.OutOfElement();
  }

  XmlDocument keys;
  // A second parse starts a fresh cursor among the root's children. That way keyitems, which
  // export writes before the macroinfo elements, is searched from the start and not from wherever
  // the macro loop stopped.
  if (!EnterRoot(keys, bytes, L"profile")) return result;
  ProfileData profile;
  profile.name = name;
  const int profileId = store.AddProfile(profile);
  // When adding the profile fails, the macros already inserted stay, and they are reported with
  // profile 0.
  if (profileId <= 0) return result;
  result.profile = profileId;
  if (keys.FindElement(L"keyitems") && keys.IntoElement()) {
    while (keys.FindElement(L"item")) {
      KeyMacroData row;
      row.profile = profileId;
      row.fn_layer = Number(keys, L"fn_layer");
      row.key_code = Number(keys, L"key_code");
      row.layout_value = Number(keys, L"layout_value");
      row.layout_desc = keys.GetAttribute(L"layout_desc");
      row.macro_type = Number(keys, L"macro_type");
      row.macro_value = Number(keys, L"macro_value");
      row.macro_value2 = Number(keys, L"macro_value2");
      row.macro_value3 = Number(keys, L"macro_value3");
      row.macro_desc = keys.GetAttribute(L"macro_desc");
      // Only macro keys are remapped. For example, file macro 5 stored as id 12 makes macro_value
      // 12; an id absent from `ids` is kept as it is.
      if (row.macro_type == ASSIGN_MACRO) {
        if (auto mapped = ids.find(row.macro_value); mapped != ids.end())
          row.macro_value = mapped->second;
      }
      store.SaveKeyAssignment(row);
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Single-macro files

std::wstring MacroDocument(DataStore& store, int macroId) {
  MacroData macro;
  store.GetMacro(macroId, macro);
  XmlDocument doc;
  doc.SetDocument(kDeclaration);
  doc.AddElement(L"macro");
  doc.IntoElement();
  // Unlike profile files, macroitems is added here beside macroinfo, under the macro root, and no
  // macro_id is written. ImportMacroBytes expects this same layout.
  doc.AddElement(L"macroinfo");
  doc.SetAttribute(L"name", macro.name);
  SetNumber(doc, L"times", macro.play_times);
  SetNumber(doc, L"type", macro.delay_type);
  SetNumber(doc, L"delaytime", macro.delay_time);
  doc.AddElement(L"macroitems");
  doc.IntoElement();
  WriteEvents(doc, store, macroId);
  return doc.GetDocument();
}

bool ExportMacroFile(DataStore& store, int macroId, const std::wstring& path) {
  return SaveText(MacroDocument(store, macroId), path);
}

ImportedMacro ImportMacroFile(DataStore& store, const std::wstring& path) {
  const std::optional<std::string> bytes = ReadExchangeFile(path);
  if (!bytes) return {};
  return ImportMacroBytes(store, *bytes, NameFromFilePath(path));
}

ImportedMacro ImportMacroBytes(DataStore& store, const std::string& bytes,
                               const std::wstring& name) {
  XmlDocument doc;
  if (!EnterRoot(doc, bytes, L"macro") || !doc.FindElement(L"macroinfo")) return {};
  MacroData macro;
  // The macro takes `name`; the file's name attribute is not read.
  macro.name = name;
  macro.play_times = Number(doc, L"times");
  macro.delay_type = Number(doc, L"type");
  macro.delay_time = Number(doc, L"delaytime");
  const int id = store.AddMacroData(macro);
  if (id <= 0) return {};
  // Events are read only when macroitems follows macroinfo at the same level.
  if (doc.FindElement(L"macroitems") && doc.IntoElement()) ReadEvents(doc, store, id);
  return {id, name};
}
