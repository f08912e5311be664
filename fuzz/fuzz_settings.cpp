// Fuzz target for settings.ini and the language files: the initialisation-file reader and
// editor on the text itself, and the settings and language-text readers on a file holding
// it (in a private temporary folder named by XDG_CONFIG_HOME and VANTOR_PROGRAM_DIR).
//
// Input: the file text, then after the first NUL byte the parameters of the edit (section
// choice, key, value), so that seeds stay readable initialisation files.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text_utf.h"
#include "fuzz/temp_folder.h"
#include "platform/ini_text.h"
#include "platform/language_text.h"
#include "platform/reg_settings.h"

namespace {

constexpr const char* kSections[] = {"Settings", "KB.DIALOG", "settings", "a b"};
constexpr std::string_view kBlanks = " \t\r\v\f";

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// What a reader sees of a stored value: trimmed, one pair of matching quotes removed.
std::string_view AsRead(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

bool StorableKey(std::string_view key) {
  const std::string_view k = Trim(key);
  return !k.empty() && k.find_first_of("=\r\n") == std::string_view::npos && k.front() != '[' &&
         k.front() != ';' && k.front() != '#';
}

struct Folders {
  Folders() : temp("vantor-fuzz-settings") {
    program = temp.Path() + "/program";
    config = temp.Path() + "/config";
    if (!MakeFolder(program) || !MakeFolder(program + "/language") || !MakeFolder(config)) {
      std::abort();
    }
    setenv("VANTOR_PROGRAM_DIR", program.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  TempFolder temp;
  std::string program;
  std::string config;
};

// The editor on the text: a stored value reads back as stored, and nothing else changes.
void EditText(std::string_view text, FuzzedDataProvider& in) {
  const std::string section = in.PickValueInArray(kSections);
  const std::string key = in.ConsumeRandomLengthString(40);
  const std::string value = in.ConsumeRandomLengthString(80);
  const std::string other = in.ConsumeRandomLengthString(40);
  const auto otherBefore = FindIniValue(text, section, other);

  const std::string edited = WithIniValue(text, section, key, value);
  if (!StorableKey(key) || value.find_first_of("\r\n") != std::string::npos) {
    Check(edited == text);
    return;
  }
  const auto stored = FindIniValue(edited, section, Trim(key));
  Check(stored.has_value() && *stored == AsRead(value));
  // Another key keeps its value (unless it names the same key in another spelling).
  if (StorableKey(other) && other.find('\n') == std::string::npos) {
    std::string a(Trim(other)), b(Trim(key));
    for (char& c : a) c = (c >= 'A' && c <= 'Z') ? c + 32 : c;
    for (char& c : b) c = (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (a != b) Check(FindIniValue(edited, section, other) == otherBefore);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folders folders;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  FuzzedDataProvider in(data + (nul == std::string_view::npos ? size : nul + 1),
                        nul == std::string_view::npos ? 0 : size - nul - 1);

  EditText(text, in);

  // The language file: every looked-up text is cut to its limit.
  WriteFileOrDie(folders.program + "/language/1033.lan", text);
  CurrentLanguage = 1033;
  for (int id : {0, 1, 51, 60, in.ConsumeIntegral<int>()}) {
    Check(LoadText(kDialogTexts, id).size() <= 259);
  }
  Check(LoadText(WideFromUtf8(in.ConsumeRandomLengthString(20)), 1).size() <= 259);

  // settings.ini: whatever the file holds, a stored language reads back.
  const std::string settings = folders.config + "/Vantor/settings.ini";
  MakeFolder(folders.config + "/Vantor");
  WriteFileOrDie(settings, text);
  ReadRegSetting(L"exit_mode");
  ReadLanguageSetting();
  const int language = in.ConsumeIntegral<int>();
  WriteLanguageSetting(language);
  Check(ReadLanguageSetting() == language);
  const std::string exitMode = in.ConsumeRandomLengthString(20);
  WriteRegSetting(L"exit_mode", WideFromUtf8(exitMode));
  Check(ReadLanguageSetting() == language);
  return 0;
}
