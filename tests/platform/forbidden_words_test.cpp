/*
 * Checks the built-in forbidden word list and the matching on it. A name hits if any entry appears
 * anywhere in its lower-cased text, and a second argument can pass a different list.
 */
#include "platform/forbidden_words.h"

#include <gtest/gtest.h>

#include "base/text_utf.h"
#include "platform/lower_case.h"

namespace {

TEST(ForbiddenWords, ListHasFifteenLowerCaseEntries) {
  ASSERT_EQ(ForbiddenWords().size(), 15u);
  for (const std::wstring& word : ForbiddenWords()) {
    EXPECT_FALSE(word.empty());
    // Every entry must already be lower case, since only the name is lower-cased before matching.
    EXPECT_EQ(LowerCaseText(word), word) << Utf8FromWide(word);
  }
}

TEST(ForbiddenWords, AnyCaseAndInsideLongerWordsIsAHit) {
  const struct {
    const wchar_t* name;
    bool hit;
  } cases[] = {
      {L"Profile 1", false},    {L"配置方案1", false}, {L"Профиль", false},  {L"SHIT", true},
      {L"myShitProfile", true}, {L"BiTcH", true},      {L"ХУЙ", true},       {L"БЛЯТЬ!", true},
      {L"方案傻逼1", true},     {L"くそったれ", true}, {L"ＦＵＣＫ", false}, {L"", false},
  };
  for (const auto& c : cases) {
    // A full-width spelling does not match, and the empty name has no hits.
    EXPECT_EQ(ContainsForbiddenWord(c.name), c.hit) << Utf8FromWide(c.name);
  }
  // An empty list means nothing is forbidden.
  EXPECT_FALSE(ContainsForbiddenWord(L"shit", {}));
  // Ä lowers to ä, so the name matches the entry "ärg" inside a longer word.
  EXPECT_TRUE(ContainsForbiddenWord(L"Ärger", {L"ärg"}));
}

TEST(LowerCase, CoversLatinGreekCyrillicAndFullWidth) {
  EXPECT_EQ(LowerCaseText(L"ABC ÀÉÖØÞ × ĀĹŇŹŸ ΑΩ ЁЖЯ ＡＺ 字"),
            L"abc àéöøþ × āĺňźÿ αω ёжя ａｚ 字");
}

}  // namespace
