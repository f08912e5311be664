#pragma once
// Names of profiles and macros as the lists show them.
#include <string>
#include <vector>

// "<base> <n>" for the first n = 1, 2, ... that no entry of `taken` equals exactly; when
// every n up to 1000 is taken, "<base> 1000" although it exists.
std::wstring MakeUniqueName(const std::wstring& base, const std::vector<std::wstring>& taken);

// A stored profile name as shown: when it begins with the default profile word of another
// language (which words are looked for depends on `language`), that word is replaced by
// `currentWord`. The comparison is exact and case-sensitive; the first match wins.
std::wstring DisplayedProfileName(const std::wstring& stored, int language,
                                  const std::wstring& currentWord);
// The same for a macro name with the default macro words.
std::wstring DisplayedMacroName(const std::wstring& stored, int language,
                                const std::wstring& currentWord);

// The blocked-word check of user-chosen names is ContainsForbiddenWord
// (platform/forbidden_words.h).
