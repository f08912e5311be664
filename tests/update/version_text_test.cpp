/*
 * Fixes the behaviour of the version helpers behind the update checks: CompareVersions returns 1
 * when the remote text is newer, -1 when it is older, 0 when equal and 2 when the numbers agree
 * but the part counts differ, and UpdateOffered accepts 1 and 2. Parts are read the way strtol
 * reads them, empty or non-numeric parts count as 0 and large values saturate. FirmwareOutdated
 * and AcceptVersionText cover device releases and fetched version files.
 */
#include "update/version_text.h"

#include <gtest/gtest.h>

namespace {

struct Comparison {
  const wchar_t* local;
  const wchar_t* remote;
  int result;
};

// "1.9" against "1.10" is newer because the parts compare as numbers, 9 < 10, not as text.
// "1.4294967296" against "1.1" is older: the part stays large instead of wrapping to 0 as it would
// in 32 bits.
TEST(VersionTextTest, ComparesPartByPartThenByCount) {
  const Comparison cases[] = {
      {L"1.0.5", L"1.0.6", 1},
      {L"1.0.5", L"1.0.5", 0},
      {L"1.1", L"1.0.9", -1},
      {L"1.0", L"1.0.0", 2},
      {L"1.0.0", L"1.0", 2},
      {L"2.0", L"1.9.9", -1},
      {L"1.9", L"1.10", 1},
      {L"", L"", 0},
      {L"", L"1", 1},
      {L"", L"0", 0},
      {L"1", L"", -1},
      {L"1..2", L"1.0.2", 0},
      {L"1..2", L"1.2", 1},
      {L"1.", L"1", 2},
      {L" 7.+8", L"7.8", 0},
      {L"1.2a", L"1.2", 0},
      {L"1.-1", L"1.0", 1},
      {L"x.1", L"0.1", 0},
      // Parts beyond int (and long) saturate instead of wrapping.
      {L"1.99999999999999999999999", L"1.99999999999999999999998", 0},
      {L"1.4294967296", L"1.1", -1},
      {L"1.-99999999999999999999999", L"1.0", 1},
  };
  for (const Comparison& c : cases)
    EXPECT_EQ(CompareVersions(c.local, c.remote), c.result) << c.local << " / " << c.remote;
  EXPECT_TRUE(UpdateOffered(1));
  EXPECT_TRUE(UpdateOffered(2));
  EXPECT_FALSE(UpdateOffered(0));
  EXPECT_FALSE(UpdateOffered(-1));
}

TEST(VersionTextTest, NumbersAreReadAsTheCLibraryReadsThem) {
  EXPECT_EQ(VersionNumber(L"  42abc"), 42);
  EXPECT_EQ(VersionNumber(L"-17"), -17);
  EXPECT_EQ(VersionNumber(L"abc"), 0);
  EXPECT_EQ(VersionNumber(L""), 0);
  EXPECT_EQ(VersionNumber(L"999999999999999999999999"), LONG_MAX);
  EXPECT_EQ(VersionNumber(L"-999999999999999999999999"), LONG_MIN);
}

// The release 0x0109 is taken as the hex digits "109" and read as decimal 109, below 110. 0x1A
// gives "1a", which reads as 1, and -1 marks a device that could not be read, which is not
// reported as outdated.
TEST(VersionTextTest, FirmwareDigitsAreHexReadAsDecimal) {
  EXPECT_TRUE(FirmwareOutdated(0x0109, L"110"));
  EXPECT_FALSE(FirmwareOutdated(0x0110, L"110"));
  EXPECT_FALSE(FirmwareOutdated(0x0111, L"110"));
  EXPECT_TRUE(FirmwareOutdated(0x0105, L"106\r\n"));
  EXPECT_FALSE(FirmwareOutdated(-1, L"110"));  // the device's version could not be read
  EXPECT_FALSE(FirmwareOutdated(0x1A, L"1"));  // "1a" reads as 1
  EXPECT_TRUE(FirmwareOutdated(0x1A, L"2"));
}

// Trailing CR and LF are trimmed. In these cases texts of up to ten letters, digits, dots, hyphens
// and underscores pass, while a space, slash, backslash, "..", "<" or a leading newline rejects
// the whole text.
TEST(VersionTextTest, OnlyShortPlainTextsBecomeVersions) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"1.0.6", L"1.0.6"},
      {L"1.0.6\r\n", L"1.0.6"},
      {L"110\n", L"110"},
      {L"1234567890", L"1234567890"},
      {L"12345678901", L""},
      {L"", L""},
      {L" \r\n", L""},
      {L"../../x", L""},
      {L"1..2", L""},
      {L"1/2", L""},
      {L"a\\b", L""},
      {L"1 2", L""},
      {L"v1.2-rc_3", L"v1.2-rc_3"},
      {L"<html>", L""},
      {L"\n1.0", L""},
  };
  for (const auto& [fetched, accepted] : cases)
    EXPECT_EQ(AcceptVersionText(fetched), accepted) << fetched;
}

}  // namespace
