/*
 * Checks the name helpers by table. MakeUniqueName must pick the lowest unused number after the
 * base word. The displayed-name helpers must replace another language's default word with the
 * given word and leave the rest of the name alone.
 */
#include <gtest/gtest.h>

#include "keys/names.h"

TEST(UniqueName, TakesTheFirstFreeNumberAndFallsBackToAThousand) {
  struct Case {
    std::vector<std::wstring> taken;
    std::wstring expected;
  } cases[] = {
      {{}, L"Profile 1"},
      {{L"Profile 1", L"Profile 2", L"Profile 3"}, L"Profile 4"},
      {{L"Profile 1", L"Profile 3"}, L"Profile 2"},
      {{L"profile 1", L"Profile 1 "}, L"Profile 1"},  // exact comparison only
  };
  // Each taken list is compared exactly, so in the last case neither the lowercase name nor the
  // one with a trailing space blocks "Profile 1".
  for (const Case& c : cases) EXPECT_EQ(MakeUniqueName(L"Profile", c.taken), c.expected);

  std::vector<std::wstring> all;
  for (int n = 1; n <= 1000; ++n) all.push_back(L"Macro " + std::to_wstring(n));
  // With 1 through 1000 all taken no number is free, and the expected result is still "Macro
  // 1000".
  EXPECT_EQ(MakeUniqueName(L"Macro", all), L"Macro 1000");
}

TEST(DisplayedName, ReplacesAnotherLanguagesDefaultWord) {
  struct Case {
    std::wstring stored;
    int language;
    std::wstring expected;
  } profiles[] = {
      {L"Profile 2", 2052, L"W 2"},       {L"Профиль 7", 2052, L"W 7"},
      {L"Profile 2", 1033, L"Profile 2"},  // English does not look for its own word
      {L"配置方案 3", 1033, L"W 3"},      {L"プロフィール1", 1041, L"プロフィール1"},
      {L"profile 2", 2052, L"profile 2"},  // case-sensitive
      {L"Profiles", 1049, L"Ws"},          // no word boundary is looked for
      {L"Profile 2", 1031, L"Profile 2"},  // other languages look for nothing
  };
  for (const Case& c : profiles)
    EXPECT_EQ(DisplayedProfileName(c.stored, c.language, L"W"), c.expected) << c.language;

  Case macros[] = {
      {L"Macro 1", 2052, L"M 1"},   {L"宏 4", 1033, L"M 4"},     {L"Macro 1", 1033, L"Macro 1"},
      {L"マクロ", 1041, L"マクロ"}, {L"Макрос 2", 1041, L"M 2"},
  };
  for (const Case& c : macros)
    EXPECT_EQ(DisplayedMacroName(c.stored, c.language, L"M"), c.expected) << c.language;
}
