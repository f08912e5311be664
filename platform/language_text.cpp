/*
 * Reads the current language's .lan file from the program folder on every LoadText call, and
 * returns the value under the given section and numeric id. The result is empty when the file or
 * the key is missing.
 */
#include "platform/language_text.h"

#include "base/text_utf.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/ini_text.h"

// English until start-up has chosen the language.
std::atomic<int> CurrentLanguage{1033};

namespace {
constexpr size_t kMaxTextChars = 259;
}

std::wstring LanguageFilePath(int language) {
  // Example: the program folder /opt/v/ and language 1033 give /opt/v/language/1033.lan.
  return GetProgramFolder() + L"language/" + std::to_wstring(language) + L".lan";
}

std::wstring LoadText(const std::wstring& section, int id) {
  std::string text;
  if (ReadWholeFile(Utf8FromWide(LanguageFilePath(CurrentLanguage.load())), &text) !=
      FileReadStatus::kOk) {
    return {};
  }
  const auto value = FindIniValue(text, Utf8FromWide(section), std::to_string(id));
  if (!value) return {};
  std::wstring wide = WideFromUtf8(*value);
  if (wide.size() > kMaxTextChars) wide.resize(kMaxTextChars);
  return wide;
}
