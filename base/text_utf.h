#pragma once
// The one pair of conversions between the program's wide text and UTF-8, used at
// every edge where text leaves or enters the program (files, SQLite, Pango, SDL, D-Bus).
#include <cstddef>
#include <string>
#include <string_view>

// Invalid or surrogate code points become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
// Malformed UTF-8 sequences become U+FFFD; nothing is dropped silently.
std::wstring WideFromUtf8(std::string_view text);

// ---- The same conversions for callers that need more control (the XML reader) ----
// Appends the UTF-8 form of `text` to `out` under Utf8FromWide's rules. With
// `join_surrogate_pairs`, a high surrogate followed by a low one (UTF-16 text carried
// in wide characters) is written as the one character the pair encodes.
void AppendUtf8FromWide(std::string& out, std::wstring_view text, bool join_surrogate_pairs);
// Appends the wide form of `text` to `out` under WideFromUtf8's rules. With `nuls`,
// zero bytes are left out and their number added to *nuls instead of becoming L'\0'.
void AppendWideFromUtf8(std::wstring& out, std::string_view text, size_t* nuls = nullptr);
// Whether `text` is UTF-8 that WideFromUtf8 decodes without a replacement: no stray
// or missing continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);
