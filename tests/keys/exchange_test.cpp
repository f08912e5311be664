/*
 * Tests moving profiles and macros through XML files. ExchangeRules is driven from a rig that owns
 * a real database, the key and macro rules and a simulated keyboard. The free functions
 * ExportProfileFile, ImportProfileFile, ImportProfileBytes and ImportMacroFile are called directly
 * where no dialog is wanted. The Exchange fixture answers the file dialog from its chosen field,
 * recording each FileRequest, and records each message as a pair of text and title ids. A test
 * sets chosen before each call, and an empty optional acts as a cancelled dialog. Checks read back
 * the written bytes, the stored macros, profiles and key rows, the queued tasks and, once the
 * tasks have run, the simulated keyboard.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "base/text_utf.h"
#include "keys/exchange_rules.h"
#include "macro_rig.h"

namespace {


// Reads the whole file as raw bytes, with no newline translation, so the CRLF line ends and UTF-8
// bytes of an export can be compared exactly. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // any import reads the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Paths reach the exchange code as wide strings, so the path's UTF-8 text is widened here. The
// Cyrillic and CJK file names below depend on this.
std::wstring Wide(const std::filesystem::path& path) { return WideFromUtf8(path.string()); }

std::filesystem::path Dir(const TempFolder& folder) { return folder.path(); }

struct Exchange : MacroRig {
  // With connect set, the key page is loaded and its queued tasks are run, so a profile is
  // current. Passing false leaves no profile list, which the export test uses to reach the
  // "nothing selected" message.
  explicit Exchange(int deviceType = 301, bool connect = true) : MacroRig(deviceType) {
    if (connect) Connect();
    // The macro list is loaded before ExchangeRules exists, so an imported macro is appended to a
    // list the view already shows.
    macros->LoadMacroList();
    exchange = std::make_unique<ExchangeRules>(ExchangeDeps{
        store, *rules, *macros,
        [this](const FileRequest& request) {
          // Every dialog request is kept for the checks, and the answer is whatever chosen holds
          // at the moment of the call.
          requests.push_back(request);
          return chosen;
        },
        [this](int text, int title) { messages.push_back({text, title}); }});
  }

  std::vector<MacroData> Macros() {
    std::vector<MacroData> all;
    store.LoadMacros(all);
    return all;
  }
  std::vector<ProfileData> Profiles() {
    std::vector<ProfileData> all;
    store.LoadProfiles(all);
    return all;
  }

  std::unique_ptr<ExchangeRules> exchange;
  // The dialog's answer. It is empty by default, so an export or import without a chosen path
  // behaves as a cancelled dialog.
  std::optional<std::wstring> chosen;
  std::vector<FileRequest> requests;
  std::vector<std::pair<int, int>> messages;
};

}  // namespace

TEST(ProfileExport, WritesTheFileAsLaidDownByHand) {
  Exchange rig;
  MacroData macro;
  macro.name = L"Mé";
  macro.play_times = 2;
  macro.delay_type = 3;
  macro.delay_time = 15;
  const int id = rig.store.AddMacroData(macro);
  // The records are given as {0, id, type, record_index, value, delay_time, desc}: a type 2 and a
  // type 3 event of key A, at indexes 0 and 1.
  rig.store.AddMacroRecords({{0, id, 2, 0, kVkA, 40, L"A"}, {0, id, 3, 1, kVkA, 0, L"A"}});
  KeyMacroData key;
  key.profile = rig.rules->CurrentProfile();
  key.fn_layer = 1;
  key.key_code = 30;
  key.layout_value = 4;
  key.layout_desc = L"<Q>";
  key.macro_type = 3;
  key.macro_value = id;
  key.macro_desc = L"Mé";
  rig.store.SaveKeyAssignment(key);

  const auto file = Dir(rig.folder) / "out.xml";
  rig.chosen = Wide(file);
  rig.exchange->ExportProfile();
  // The whole file, byte for byte: CRLF after every line, '<' and '>' escaped in attributes, "é"
  // written as its two UTF-8 bytes, macro_value2 and macro_value3 written as 0, and one macroinfo
  // for the macro the key plays, with its events in index order.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<profile>\r\n"
      "<profileinfo name=\"Profile 1\"/>\r\n"
      "<keyitems>\r\n"
      "<item fn_layer=\"1\" key_code=\"30\" layout_value=\"4\" layout_desc=\"&lt;Q&gt;\" "
      "macro_type=\"3\" macro_value=\"" + std::to_string(id) + "\" macro_value2=\"0\" "
      "macro_value3=\"0\" macro_desc=\"M\xC3\xA9\"/>\r\n"
      "</keyitems>\r\n"
      "<macroinfo name=\"M\xC3\xA9\" macro_id=\"" + std::to_string(id) + "\" times=\"2\" "
      "type=\"3\" delaytime=\"15\">\r\n"
      "<macroitems>\r\n"
      "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"40\"/>\r\n"
      "<item desc=\"A\" type=\"3\" value=\"65\" delay_time=\"0\"/>\r\n"
      "</macroitems>\r\n"
      "</macroinfo>\r\n"
      "</profile>\r\n";
  EXPECT_EQ(ReadBytes(file), expected);
  ASSERT_EQ(rig.requests.size(), 1u);
  EXPECT_TRUE(rig.requests[0].save);
  EXPECT_EQ(rig.requests[0].filterName, L"Profile (*.xml)");
  // The proposed name is the profile's shown name, "Profile 1", which comes from TestText's
  // profile word in language 1033.
  EXPECT_EQ(rig.requests[0].proposedName, L"Profile 1.xml");
  EXPECT_TRUE(rig.messages.empty());
}

TEST(ProfileExport, AFailedSaveIsSaidAndACancelOrNoProfileWritesNothing) {
  Exchange rig;
  // A file inside a folder that does not exist cannot be written, so message 1100/1101 is shown.
  rig.chosen = Wide(Dir(rig.folder) / "missing" / "out.xml");
  rig.exchange->ExportProfile();
  EXPECT_EQ(rig.messages, (std::vector<std::pair<int, int>>{{1100, 1101}}));
  // A folder chosen as the target fails the same way and adds a second message.
  rig.chosen = Wide(rig.folder.path());  // a folder
  rig.exchange->ExportProfile();
  EXPECT_EQ(rig.messages.size(), 2u);

  // A cancelled dialog writes nothing and says nothing, so the count stays at two.
  rig.chosen.reset();
  rig.exchange->ExportProfile();
  EXPECT_EQ(rig.messages.size(), 2u);

  Exchange unloaded(301, false);  // no profile list yet: nothing selected
  unloaded.chosen = rig.chosen;
  unloaded.exchange->ExportProfile();
  // With no profile selected, the export stops before asking for a file: message 1102/1103, and no
  // request is recorded.
  EXPECT_EQ(unloaded.messages, (std::vector<std::pair<int, int>>{{1102, 1103}}));
  EXPECT_TRUE(unloaded.requests.empty());
}

TEST(ProfileImport, ASharedMacroIsWrittenTwiceAndTheKeysFollowTheIdsOfEachDatabase) {
  Exchange first;
  const int shared = first.AddMacro(L"Shared", {kVkA});
  first.Store(0, 30, 3, shared);
  first.Store(0, 31, 3, shared);
  // Type 2 rows keep their value as it stands, so this row's value, though equal to the macro's
  // id, is never mapped to a macro.
  first.Store(0, 32, 2, shared);  // not a macro: its value is not an id
  const auto file = Dir(first.folder) / "base.second.xml";
  ASSERT_TRUE(ExportProfileFile(first.store, first.rules->CurrentProfile(), L"P", Wide(file)));
  const std::string bytes = ReadBytes(file);
  size_t infos = 0;
  for (size_t at = bytes.find("<macroinfo"); at != std::string::npos;
       at = bytes.find("<macroinfo", at + 1))
    ++infos;
  // The two type 3 keys each give a macroinfo for the same macro, so the file carries it twice.
  EXPECT_EQ(infos, 2u);

  // The same database: the macro exists with this name and id, nothing is added.
  first.chosen = Wide(file);
  first.exchange->ImportProfile();
  // Importing into the database that exported the file finds a macro with the same name and id, so
  // nothing is added.
  EXPECT_EQ(first.Macros().size(), 1u);
  ASSERT_EQ(first.Profiles().size(), 4u);
  // The profile takes its name from the file name up to the first dot: "base.second.xml" gives
  // "base". It is appended last and becomes current, and a resend of all keys is queued.
  EXPECT_EQ(first.Profiles().back().name, L"base");
  EXPECT_EQ(first.rules->CurrentProfile(), first.Profiles().back().profile);
  for (const KeyMacroData& row : first.Rows(0)) EXPECT_EQ(row.macro_value, shared);
  EXPECT_EQ(first.view.queued.back(), KeysTask::kResendAllKeys);

  // Another database, where ids differ: two copies, the keys point at the second.
  Exchange other;
  // Two macros created here take the low ids first, so the ids in the file do not match this
  // database.
  other.AddMacro(L"Existing", {kVkA});
  other.AddMacro(L"Existing 2", {kVkA});
  other.chosen = Wide(file);
  other.exchange->ImportProfile();
  const std::vector<MacroData> macros = other.Macros();
  // Each macroinfo adds its own copy, so the two existing macros plus two copies make four.
  ASSERT_EQ(macros.size(), 4u);
  EXPECT_EQ(macros[2].name, L"Shared");
  EXPECT_EQ(macros[3].name, L"Shared");
  const std::vector<KeyMacroData> rows = other.Rows(0);
  ASSERT_EQ(rows.size(), 3u);
  // Both macro keys point at the copy added last, and the type 2 row keeps its original value.
  EXPECT_EQ(rows[0].macro_value, macros[3].macro_id);
  EXPECT_EQ(rows[1].macro_value, macros[3].macro_id);
  EXPECT_EQ(rows[2].macro_value, shared);
  EXPECT_EQ(other.macroView.items.back().id, macros[3].macro_id);
  // Running the queued tasks sends the imported profile, after which the keyboard matches the
  // store.
  other.RunTasks();
  EXPECT_TRUE(other.Differences().empty());
}

TEST(ProfileImport, ValuesAreTakenAsTheyAreAndTheNameComesFromTheFile) {
  Exchange rig;
  // The name in profileinfo is not used. The type 42, the layer 5 and a value too large for an int
  // are all passed through as they are.
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo name=\"ignored\"/>"
      "<keyitems><item fn_layer=\"5\" key_code=\"30\" macro_type=\"42\" macro_value=\"7\" "
      "macro_desc=\"x\"/><item fn_layer=\"0\" key_code=\"31\" macro_type=\"2\" "
      "macro_value=\"99999999999999\"/></keyitems></profile>";
  struct Case {
    std::string file;
    std::wstring name;
  };
  // "noext" has no dot and gives an empty profile name, while the second case keeps the text
  // before ".xml".
  for (const Case& c : {Case{"noext", L""}, Case{"Профиль 配置.xml", L"Профиль 配置"}}) {
    WriteBytes(Dir(rig.folder) / c.file, text);
    const ProfileImport imported = ImportProfileFile(rig.store, Wide(Dir(rig.folder) / c.file));
    ASSERT_GT(imported.profile, 0);
    std::wstring name = L"?";
    rig.store.GetProfileName(imported.profile, name);
    EXPECT_EQ(name, c.name);
    std::vector<KeyMacroData> rows;
    rig.store.LoadProfileAssignments(imported.profile, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fn_layer, 5);
    EXPECT_EQ(rows[0].macro_type, 42);
    EXPECT_EQ(rows[0].macro_value, 7);
    // 99999999999999 is beyond the int range and is stored as 2147483647, the int maximum.
    EXPECT_EQ(rows[1].macro_value, 2147483647);
  }
}

TEST(ProfileImport, CyrillicAndCjkNamesSurvive) {
  Exchange first;
  // A name mixing Cyrillic, Chinese and Japanese has to go through UTF-8 in the file and come back
  // unchanged in a second database.
  const int id = first.AddMacro(L"Макрос 宏 マクロ", {kVkA});
  first.Store(0, 30, 3, id);
  const auto file = Dir(first.folder) / "p.xml";
  ASSERT_TRUE(ExportProfileFile(first.store, first.rules->CurrentProfile(), L"Профиль",
                                Wide(file)));
  Exchange other;
  ImportProfileFile(other.store, Wide(file));
  ASSERT_EQ(other.Macros().size(), 1u);
  EXPECT_EQ(other.Macros()[0].name, L"Макрос 宏 マクロ");
}

TEST(ProfileImport, HostileFilesAddNothingAndEndCleanly) {
  Exchange rig;
  const std::filesystem::path dir = Dir(rig.folder);
  // A valid profile with one macro, of which the truncated case keeps only the first half.
  const std::string good =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><keyitems><item key_code=\"30\" "
      "macro_type=\"3\" macro_value=\"1\"/></keyitems><macroinfo name=\"m\" macro_id=\"1\">"
      "<macroitems><item type=\"2\" value=\"65\"/></macroitems></macroinfo></profile>";
  std::string binary;
  // 4096 bytes computed from the index, which do not form XML.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  // The bytes begin with a UTF-16LE byte order mark, and their root element is macro, not profile.
  std::string utf16 = "\xFF\xFE";  // a mark, then "<macro/>" in UTF-16LE: another root
  for (char ch : std::string("<macro/>")) utf16 += std::string{ch, '\0'};
  std::string nested = "<profile>";
  // 200000 nested macroinfo elements, never closed.
  for (int i = 0; i < 200000; ++i) nested += "<macroinfo>";
  std::string huge = "<profile><keyitems>";
  // 50 MiB of spaces (50u << 20 bytes) between the opening and closing tags.
  huge.resize(50u << 20, ' ');
  huge += "</keyitems></profile>";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {{"truncated.xml", good.substr(0, good.size() / 2)},
                                   {"binary.xml", binary},
                                   {"utf16.xml", utf16},
                                   {"nested.xml", nested},
                                   {"huge.xml", huge},
                                   {"empty.xml", ""},
                                   {"macro.xml", "<macro><macroinfo/></macro>"}};
  const size_t profiles = rig.Profiles().size();
  for (const Case& c : cases) {
    WriteBytes(dir / c.name, c.bytes);
    rig.chosen = Wide(dir / c.name);
    rig.exchange->ImportProfile();
    // No case may add a macro or a profile.
    EXPECT_TRUE(rig.Macros().empty()) << c.name;
    EXPECT_EQ(rig.Profiles().size(), profiles) << c.name;
  }
  // A FIFO, a directory and a missing path each have to give id 0 from both import functions.
  ASSERT_EQ(::mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
  for (const auto& path : {dir / "fifo.xml", dir, dir / "missing.xml"}) {
    EXPECT_EQ(ImportProfileFile(rig.store, Wide(path)).profile, 0) << path;
    EXPECT_EQ(ImportMacroFile(rig.store, Wide(path)).id, 0) << path;
  }
  // A failed import shows no message and queues no task.
  EXPECT_TRUE(rig.messages.empty());
  EXPECT_TRUE(rig.view.queued.empty());
}

// The file is read once: what happens to it after the first pass cannot split the import.
TEST(ProfileImport, AFileRemovedAfterReadingStillGivesTheWholeProfile) {
  Exchange rig;
  const int id = rig.AddMacro(L"M", {kVkA});
  rig.Store(0, 30, 3, id);
  const auto file = Dir(rig.folder) / "gone.xml";
  ASSERT_TRUE(ExportProfileFile(rig.store, rig.rules->CurrentProfile(), L"P", Wide(file)));
  const std::string bytes = ReadBytes(file);
  std::filesystem::remove(file);
  Exchange other;
  // The bytes already read are imported, so removing the file afterwards does not matter.
  const ProfileImport imported = ImportProfileBytes(other.store, bytes, L"gone");
  EXPECT_EQ(imported.macros.size(), 1u);
  EXPECT_GT(imported.profile, 0);
}

// A negative delay plays as the shortest pause each family has (the framed byte's least step
// is 10 ms).
TEST(ImportedDelays, ArePlayedAsEachFamilyCan) {
  struct Case {
    int deviceType;
    int stored;
    int played;
  };
  // {device type, stored delay, played delay}: 40000 becomes 31000 on types 301 and 201 and 32767
  // on 101, while -500 becomes 10 on 301 and 0 on 101.
  for (const Case& c : {Case{301, 40000, 31000}, Case{201, 40000, 31000},
                        Case{101, 40000, 32767}, Case{301, -500, 10}, Case{101, -500, 0}}) {
    Exchange rig(c.deviceType);
    const std::string text =
        "<profile><keyitems><item key_code=\"30\" macro_type=\"3\" macro_value=\"9\"/>"
        "</keyitems><macroinfo name=\"m\" macro_id=\"9\" times=\"1\"><macroitems>"
        "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"" +
        std::to_string(c.stored) + "\"/><item desc=\"A\" type=\"3\" value=\"65\"/>"
        "</macroitems></macroinfo></profile>";
    WriteBytes(Dir(rig.folder) / "d.xml", text);
    rig.chosen = Wide(Dir(rig.folder) / "d.xml");
    rig.exchange->ImportProfile();
    ASSERT_EQ(rig.Macros().size(), 1u);
    // The database keeps the delay exactly as the file had it, and the limit is applied only when
    // the macro goes to the keyboard.
    EXPECT_EQ(rig.Records(rig.Macros()[0].macro_id)[0].delay_time, c.stored);  // as it came
    rig.RunTasks();
    const SimKeyboardState state = rig.device->Keyboard()->State();
    std::vector<SimMacroEvent> held;
    // Each family holds its macro in a different map, so the events are taken from whichever one
    // is filled.
    if (!state.macros.empty()) held = state.macros.begin()->second.events;
    if (!state.macroSlots.empty()) held = state.macroSlots.begin()->second.events;
    if (!state.opcodeMacros.empty()) held = state.opcodeMacros.begin()->second.events;
    ASSERT_EQ(held.size(), 2u) << c.deviceType;
    EXPECT_EQ(held[0].delayMs, c.played) << c.deviceType << " " << c.stored;
    EXPECT_TRUE(held[0].pressed) << c.deviceType;
    EXPECT_FALSE(held[1].pressed) << c.deviceType;
    EXPECT_TRUE(rig.Differences().empty()) << c.deviceType;
  }
}

TEST(MacroFiles, AMacroGoesOutAndComesBackUnderTheFilesName) {
  Exchange rig;
  rig.macros->NewMacro();
  // Delay mode 1 records the real gap, so the release 30 ms after the press gives the first record
  // a delay of 30.
  rig.macroView.delayMode = 1;
  rig.macros->StartRecording();
  rig.Type({{kScanA, false, 0}, {kScanA, true, 30}});
  rig.macros->StopRecording();
  const auto file = Dir(rig.folder) / "Копия.v2.xml";
  rig.chosen = Wide(file);
  rig.exchange->ExportMacro();
  EXPECT_EQ(rig.requests.back().filterName, L"Macro (*.xml)");
  EXPECT_EQ(rig.requests.back().proposedName, L"Macro 1.xml");
  const std::string bytes = ReadBytes(file);
  // A macro file carries no macro_id attribute, and its macroinfo is self-closed and followed by
  // macroitems.
  EXPECT_EQ(bytes.find("macro_id"), std::string::npos);
  EXPECT_NE(bytes.find("<macroinfo name=\"Macro 1\" times=\"1\" type=\"1\" delaytime=\"0\"/>\r\n"
                       "<macroitems>"),
            std::string::npos);

  rig.exchange->ImportMacro();
  EXPECT_EQ(rig.requests.back().filterName, L"Macros (*.xml)");
  ASSERT_EQ(rig.macroView.items.size(), 2u);
  // The imported macro is named after the file up to the first dot: "Копия.v2.xml" gives "Копия".
  EXPECT_EQ(rig.macroView.items[1].text, L"Копия");
  EXPECT_EQ(rig.macroView.selected, 0);  // appended, not selected
  const std::vector<MacroRecordData> copy = rig.Records(rig.macroView.items[1].id);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0].delay_time, 30);
  EXPECT_EQ(copy[1].record_index, 1);
}

TEST(MacroFiles, ExportWithoutAMacroSaysSoAndAProfileFileIsNoMacroFile) {
  Exchange rig;
  rig.chosen = Wide(Dir(rig.folder) / "x.xml");
  rig.exchange->ExportMacro();
  // With no macro selected, the export shows message 540/541 and never asks for a file.
  EXPECT_EQ(rig.messages, (std::vector<std::pair<int, int>>{{540, 541}}));
  EXPECT_TRUE(rig.requests.empty());
  // A file whose root is profile is not taken as a macro file, even though it contains a
  // macroinfo.
  WriteBytes(Dir(rig.folder) / "x.xml", "<profile><macroinfo name=\"m\"/></profile>");
  rig.exchange->ImportMacro();
  EXPECT_TRUE(rig.Macros().empty());
}
