/*
 * Holds the fixed list of interface languages and the rules that make one current: a requested id
 * is checked against its language file on disk, with English as the fallback, before it becomes
 * CurrentLanguage.
 */
#include "app/settings/language_choice.h"

#include <sys/stat.h>

#include "base/text_utf.h"
#include "platform/language_text.h"
#include "platform/reg_settings.h"
#include "platform/ui_language.h"

const std::vector<LanguageOption>& LanguageOptions() {
  static const std::vector<LanguageOption> options = {
      {2052, L"Chinese(\u7B80\u4F53\u4E2D\u6587)"},
      {1033, L"English"},
      {1049, L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439 \u044F\u0437\u044B\u043A"},
      {1041, L"\u65E5\u672C\u8A9E"},
  };
  return options;
}

int UsableLanguage(int language) {
  struct stat st {};
  const std::string path = Utf8FromWide(LanguageFilePath(language));
  // Ids of zero or below, and files that are missing or are not regular files, give English; for
  // example, 1049 with no file gives 1033.
  if (language > 0 && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return language;
  return kEnglish;
}

int ChooseLanguage(int language) {
  const int usable = UsableLanguage(language);
  CurrentLanguage = usable;
  // The usable id is stored rather than the requested one, so the next start reads an id it can
  // show.
  WriteLanguageSetting(usable);
  return usable;
}

int FirstStartLanguage() {
  // As if no language had ever been stored: the first-start rule picks and stores it.
  WriteRegSetting(L"LCID", L"");
  const int usable = UsableLanguage(StartupLanguage());
  CurrentLanguage = usable;
  return usable;
}
