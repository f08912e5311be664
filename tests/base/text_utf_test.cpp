#include "base/text_utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextUtf, RoundTripsEveryPlane) {
  const std::wstring text = L"Vantor Клавиатура 键盘 キーボード \U0001F3B9 \U0010FFFF";
  EXPECT_EQ(WideFromUtf8(Utf8FromWide(text)), text);
}

TEST(TextUtf, EncodesEachSequenceLength) {
  struct Case {
    std::wstring wide;
    std::string bytes;
  } cases[] = {
      {L"A", "A"},
      {L"\u00E9", "\xC3\xA9"},
      {L"\u20AC", "\xE2\x82\xAC"},
      {L"\U0001F3B9", "\xF0\x9F\x8E\xB9"},
      {L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromWide(c.wide), c.bytes);
    EXPECT_EQ(WideFromUtf8(c.bytes), c.wide);
  }
}

TEST(TextUtf, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::wstring expected;
  } cases[] = {
      {"\xC3", L"\xFFFD"},              // truncated two-byte sequence
      {"\xC0\xAF", L"\xFFFD"},          // overlong slash
      {"\xF0\x82\x82\xAC", L"\xFFFD"},  // overlong four-byte form
      {"a\xFF"
       "b",
       L"a\xFFFD"
       L"b"},  // byte that never starts a sequence
      {"\x80"
       "a",
       L"\xFFFD"
       L"a"},                           // continuation byte without a lead
      {"\xED\xA0\x80", L"\xFFFD"},      // encoded high surrogate
      {"\xED\xBF\xBF", L"\xFFFD"},      // encoded low surrogate
      {"\xF4\x90\x80\x80", L"\xFFFD"},  // above U+10FFFF
      {"\xE4\xB8"
       "x",
       L"\xFFFD"
       L"x"},                       // sequence cut by an ASCII byte
      {"\xF0\x9F\x8E", L"\xFFFD"},  // four-byte sequence cut at the end
  };
  for (const auto& c : cases) EXPECT_EQ(WideFromUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(TextUtf, WideValuesThatAreNoCharactersBecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  const wchar_t lone_high[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  const wchar_t lone_low[] = {static_cast<wchar_t>(0xDFFF), 0};
  const wchar_t too_big[] = {static_cast<wchar_t>(0x110000), 0};
  EXPECT_EQ(Utf8FromWide(lone_high), "a" + replacement + "b");
  EXPECT_EQ(Utf8FromWide(lone_low), replacement);
  EXPECT_EQ(Utf8FromWide(too_big), replacement);
}

}  // namespace
