/*
 * Turns the update server's version texts into values the update checks can compare. SplitParts
 * cuts a dotted version into its parts, VersionNumber reads one part as a clamped decimal, and
 * CompareVersions pairs the parts of both sides from the left. FirmwareOutdated prints the
 * device's number in hex and reads those digits back as decimal. AcceptVersionText filters a
 * fetched text before it is used.
 */
#include "update/version_text.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// Empty parts are kept: "1..2" gives "1", "" and "2", an empty text gives one empty part, and "2."
// ends with an empty part.
std::vector<std::wstring> SplitParts(const std::wstring& version) {
  std::vector<std::wstring> parts;
  size_t from = 0;
  for (;;) {
    const size_t dot = version.find(L'.', from);
    parts.push_back(
        version.substr(from, dot == std::wstring::npos ? std::wstring::npos : dot - from));
    if (dot == std::wstring::npos) return parts;
    from = dot + 1;
  }
}

}  // namespace

long VersionNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    const int digit = text[i] - L'0';
    if (!negative) {
      // The check runs before multiplying, so value * 10 + digit never overflows. Once LONG_MAX is
      // reached, every further digit keeps the value there.
      value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    } else {
      // A negative number is built downward by subtracting digits, so LONG_MIN itself can be
      // reached without negating a positive value.
      value = value < (LONG_MIN + digit) / 10 ? LONG_MIN : value * 10 - digit;
    }
  }
  return value;
}

int CompareVersions(const std::wstring& local, const std::wstring& remote) {
  const std::vector<std::wstring> mine = SplitParts(local);
  const std::vector<std::wstring> theirs = SplitParts(remote);
  for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
    const long a = VersionNumber(mine[i]);
    const long b = VersionNumber(theirs[i]);
    if (a > b) return -1;
    if (a < b) return 1;
  }
  // This is reached only when every shared part is equal. "1.2" against "1.2.0" gives 2, and so
  // does "1.2.0" against "1.2", so a different part count offers the remote version in either
  // direction.
  return mine.size() == theirs.size() ? 0 : 2;
}

bool FirmwareOutdated(int deviceVersion, const std::wstring& remote) {
  if (deviceVersion < 0) return false;
  wchar_t hex[16];
  std::swprintf(hex, sizeof hex / sizeof hex[0], L"%x", static_cast<unsigned>(deviceVersion));
  return VersionNumber(hex) < VersionNumber(remote);
}

std::wstring AcceptVersionText(const std::wstring& fetched) {
  if (fetched.empty() || fetched.size() > 10) return L"";
  std::wstring text = fetched;
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r' ||
                           text.back() == L'\n'))
    text.pop_back();
  if (text.empty() || text.find(L"..") != std::wstring::npos) return L"";
  for (wchar_t c : text) {
    const bool allowed = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') ||
                         (c >= L'A' && c <= L'Z') || c == L'.' || c == L'-' || c == L'_';
    if (!allowed) return L"";
  }
  return text;
}
