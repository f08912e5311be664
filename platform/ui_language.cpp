/*
 * Picks the interface language number, taking a stored setting first and, on first run, the locale
 * environment, and stores a reduced form of it.
 */
#include "platform/ui_language.h"

#include <cstdlib>
#include <string>

#include "platform/reg_settings.h"

// For "zh_TW.UTF-8", the text is cut at '.' to "zh_TW", giving language "zh" and territory "TW",
// which returns 1033; "zh_CN" returns 2052, and unlisted languages return 1033.
int LanguageFromLocaleName(std::string_view locale) {
  // "ll_CC.codeset@modifier": keep language and territory.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
  const std::string_view territory =
      language.size() < locale.size() ? locale.substr(language.size() + 1) : std::string_view();
  if (language == "zh") {
    const bool traditional =
        territory == "TW" || territory == "HK" || territory == "MO" || territory == "Hant";
    return traditional ? 1033 : 2052;
  }
  if (language == "ru") return 1049;
  if (language == "ja") return 1041;
  return 1033;
}

int UserDefaultUILanguage() {
  // The first non-empty variable in this order wins.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value && *value) {
      return LanguageFromLocaleName(value);
    }
  }
  return 1033;
}

// Only 2052 is kept; every other value is stored as 1033.
int StoredLanguageFor(int ui_language) { return ui_language == 2052 ? 2052 : 1033; }

int StartupLanguage() {
  // A nonzero stored value wins; 0 means none is stored yet.
  const int stored = ReadLanguageSetting();
  if (stored != 0) return stored;
  const int ui_language = UserDefaultUILanguage();
  WriteLanguageSetting(StoredLanguageFor(ui_language));
  // This first run already speaks the user's language when a file for it ships
  // (1049, 1041); later starts use the stored value.
  return ui_language;
}
