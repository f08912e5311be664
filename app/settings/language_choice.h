#pragma once
// The interface languages the settings offer and the rules of choosing one.
#include <string>
#include <vector>

struct LanguageOption {
  int language;         // the language id stored as "LCID"
  const wchar_t* name;  // how the language names itself in the combo
};

inline constexpr int kEnglish = 1033;

// Chinese, English, Russian, Japanese, in the combo's order.
const std::vector<LanguageOption>& LanguageOptions();

// The language texts can be shown in: the language itself when its file ships beside the
// program, else English (an "LCID" written by hand or by another version must not leave
// every text of the window empty).
int UsableLanguage(int language);

// Makes `language` (made usable as above) the current language and stores it as "LCID";
// answers the language now current.
int ChooseLanguage(int language);

// The language after a factory reset: chosen as at the very first start (the user's
// interface language, stored in its first-start form), made usable.
int FirstStartLanguage();
