/*
 * Builds the names that the profile and macro lists show. MakeUniqueName appends the first free
 * number to a base name. Displayed swaps a foreign default word at the start of a stored name for
 * `currentWord`, and it only searches the table row of the given interface language.
 */
#include "keys/names.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kMaxNameNumber = 1000;

struct PrefixRow {
  int language;
  std::initializer_list<const wchar_t*> prefixes;
};

// Words other languages begin their default names with, by interface language.
const PrefixRow kProfileWords[] = {
    {2052, {L"Profile", L"Профиль", L"プロフィール"}},
    {1033, {L"配置方案", L"Профиль", L"プロフィール"}},
    {1049, {L"Profile", L"配置方案", L"プロフィール"}},
    {1041, {L"配置方案", L"Profile", L"Профиль"}},
};
const PrefixRow kMacroWords[] = {
    {2052, {L"Macro", L"Макрос", L"マクロ"}},
    {1033, {L"宏", L"Макрос", L"マクロ"}},
    {1049, {L"宏", L"Macro", L"マクロ"}},
    {1041, {L"宏", L"Macro", L"Макрос"}},
};

// Rows of other languages are skipped. Within the matching row, the prefixes are tried in order,
// and the first one `stored` starts with is replaced. For example, with language 2052 and
// currentWord L"X", L"Macro 3" becomes L"X 3". With no matching row or prefix, the name comes back
// unchanged.
template <size_t N>
std::wstring Displayed(const PrefixRow (&rows)[N], const std::wstring& stored, int language,
                       const std::wstring& currentWord) {
  for (const PrefixRow& row : rows) {
    if (row.language != language) continue;
    for (const wchar_t* prefix : row.prefixes) {
      const std::wstring word(prefix);
      if (stored.compare(0, word.size(), word) == 0)
        return currentWord + stored.substr(word.size());
    }
  }
  return stored;
}

}  // namespace

std::wstring MakeUniqueName(const std::wstring& base, const std::vector<std::wstring>& taken) {
  std::wstring candidate;
  // Each n costs a linear search of `taken`. With base L"Macro" and L"Macro 1" and L"Macro 2"
  // taken, the loop stops at n = 3 and answers L"Macro 3".
  for (int n = 1; n <= kMaxNameNumber; ++n) {
    candidate = base + L" " + std::to_wstring(n);
    if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) return candidate;
  }
  return candidate;
}

std::wstring DisplayedProfileName(const std::wstring& stored, int language,
                                  const std::wstring& currentWord) {
  return Displayed(kProfileWords, stored, language, currentWord);
}

std::wstring DisplayedMacroName(const std::wstring& stored, int language,
                                const std::wstring& currentWord) {
  return Displayed(kMacroWords, stored, language, currentWord);
}
