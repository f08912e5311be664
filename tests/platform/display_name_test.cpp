/*
 * Checks the process-wide display name, which starts as "Vantor" and is never emptied, and
 * FileNameStem. FileNameStem must turn any name into a bounded file name with no slash and no
 * leading dot, and two different odd names must stay apart.
 */
#include "platform/display_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayName, StartsAsVantorAndIgnoresAnEmptyName) {
  EXPECT_EQ(DisplayName(), L"Vantor");
  // An empty name is ignored, so the previous name is kept.
  SetDisplayName(L"");
  EXPECT_EQ(DisplayName(), L"Vantor");
  SetDisplayName(L"Test Board");
  EXPECT_EQ(DisplayName(), L"Test Board");
  // Sets the default back, because other tests read the shared name.
  SetDisplayName(L"Vantor");
}

TEST(DisplayName, FileNameStemsAreSafeForAnyName) {
  EXPECT_EQ(FileNameStem(L"Vantor"), "Vantor");
  const std::string odd = FileNameStem(L"../Клавиатура X/1");
  EXPECT_EQ(odd.find('/'), std::string::npos);
  EXPECT_NE(odd.substr(0, 1), ".");
  EXPECT_NE(odd, FileNameStem(L"../Клавиатура Y/1"));
  // Even a 500-character name gives a stem of at most 57 bytes.
  EXPECT_LE(FileNameStem(std::wstring(500, L'a')).size(), 57u);
  for (const wchar_t* name : {L"..", L".", L"/"}) {
    const std::string stem = FileNameStem(name);
    EXPECT_FALSE(stem.empty());
    EXPECT_NE(stem.front(), '.');
    EXPECT_EQ(stem.find('/'), std::string::npos);
  }
}

}  // namespace
