// Escaping on write and unescaping (character references) on read.
#include "xml/xml_internal.h"
#include "xml/xml_scan.h"

namespace xmlimpl {

namespace {

bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Whether p[0] == '&' begins a character reference: a letter, "#", "_", ":" or a
// character of code 128 or above, followed by name characters up to a semicolon.
bool BeginsReference(const wchar_t* p, const wchar_t* end) {
  const wchar_t* q = p + 1;
  if (q >= end) return false;
  wchar_t c = *q;
  if (!(IsAsciiAlpha(c) || c == L'#' || c == L'_' || c == L':' || c >= 128)) return false;
  for (++q; q < end; ++q) {
    c = *q;
    if (c == L';') return true;
    if (!(IsAsciiAlpha(c) || IsDigit(c) || c == L'_' || c == L':' || c == L'-' || c == L'.' ||
          c >= 128))
      return false;
  }
  return false;
}

inline const wchar_t* FindAmpersand(const wchar_t* p, const wchar_t* end) {
  return FindChar(p, end, L'&');
}

}  // namespace

std::wstring EscapeText(const wchar_t* p, size_t n, bool attribute, bool keepRefs) {
  std::wstring out;
  out.reserve(n + n / 8);
  const wchar_t* end = p + n;
  const wchar_t* run = p;  // characters not yet copied, all kept as they are
  for (; p < end; ++p) {
    const wchar_t* replacement;
    switch (*p) {
      case L'<': replacement = L"&lt;"; break;
      case L'>': replacement = L"&gt;"; break;
      case L'&': replacement = keepRefs && BeginsReference(p, end) ? nullptr : L"&amp;"; break;
      case L'\'': replacement = attribute ? L"&apos;" : nullptr; break;
      case L'"': replacement = attribute ? L"&quot;" : nullptr; break;
      default: replacement = nullptr;
    }
    if (!replacement) continue;
    out.append(run, p);
    out += replacement;
    run = p + 1;
  }
  out.append(run, end);
  return out;
}

std::wstring Unescape(const wchar_t* p, size_t n) {
  const wchar_t* end = p + n;
  // Fast path: nothing to decode.
  const wchar_t* amp = FindAmpersand(p, end);
  if (amp == end) return std::wstring(p, n);
  std::wstring out;
  out.reserve(n);
  while (p < end) {
    // The run up to the next "&" goes over in one piece.
    amp = FindAmpersand(p, end);
    out.append(p, amp);
    p = amp;
    if (p == end) break;
    const wchar_t* q = p + 1;
    if (q < end && *q == L'#') {
      ++q;
      bool hex = false;
      if (q < end && (*q == L'x' || *q == L'X')) {
        hex = true;
        ++q;
      }
      const wchar_t* digits = q;
      uint32_t value = 0;
      bool overflow = false;
      for (; q < end; ++q) {
        wchar_t d = *q;
        uint32_t v;
        if (IsDigit(d)) v = d - L'0';
        else if (hex && d >= L'a' && d <= L'f') v = d - L'a' + 10;
        else if (hex && d >= L'A' && d <= L'F') v = d - L'A' + 10;
        else break;
        value = value * (hex ? 16 : 10) + v;
        if (value > 0x10FFFF) overflow = true, value = 0x110000;
      }
      // Digits, then ";"; the value 0 (and anything that is no character) stays as text.
      if (q > digits && q < end && *q == L';' && !overflow && value != 0 &&
          !(value >= 0xD800 && value <= 0xDFFF)) {
        out += static_cast<wchar_t>(value);
        p = q + 1;
        continue;
      }
    } else {
      char name[10];
      size_t len = 0;
      for (; q < end && len < 10; ++q, ++len) {
        wchar_t d = *q;
        if (d == L';' || d >= 128 || !(IsAsciiAlpha(d) || IsDigit(d))) break;
        name[len] = static_cast<char>(d);
      }
      if (len > 0 && len <= 9 && q < end && *q == L';') {
        name[len] = 0;
        char32_t code = LookupEntity(name);
        if (code) {
          out += static_cast<wchar_t>(code);
          p = q + 1;
          continue;
        }
      }
    }
    out += L'&';  // not a reference: the ampersand is a literal character
    ++p;
  }
  return out;
}

std::wstring MakeCData(const std::wstring& data) {
  std::wstring out = L"<![CDATA[";
  size_t from = 0;
  for (;;) {
    size_t at = data.find(L"]]>", from);
    if (at == std::wstring::npos) break;
    out.append(data, from, at - from);
    out += L"]]]]><![CDATA[>";
    from = at + 3;
  }
  out.append(data, from, std::wstring::npos);
  out += L"]]>";
  return out;
}

}  // namespace xmlimpl
