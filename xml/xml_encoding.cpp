// The byte side of Load and Save: byte-order marks, declared encodings, UTF-8
// detection, UTF-8/16/32 by hand and every other code page through iconv.
#include <iconv.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "base/text_utf.h"
#include "xml/xml_internal.h"

namespace xmlimpl {

namespace {

// Substituted for any unit that cannot be decoded, and for any character the UTF-16 and UTF-32
// writers cannot write.
constexpr wchar_t kReplacement = 0xFFFD;

// True only for Unicode scalar values, meaning at most 0x10FFFF and outside the surrogate range.
// For example, 0xD800 and 0x110000 both give false, and 0xFFFD gives true.
inline bool IsScalar(uint32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Names only the six Unicode code-page constants. Every other value returns nullptr, so NameOf
// falls back to its own spelling.
const wchar_t* CodePageName(int cp) {
  switch (cp) {
    case kCpUtf8: return L"UTF-8";
    case kCpUtf16LE: return L"UTF-16LE";
    case kCpUtf16BE: return L"UTF-16BE";
    case kCpUtf32LE: return L"UTF-32LE";
    case kCpUtf32BE: return L"UTF-32BE";
    case kCpUtf32: return L"UTF-32";
    default: return nullptr;
  }
}

// Builds the name written to the log. Both 0 and kCpAnsi are reported as windows-1252, and any
// other number n appears as "cp" followed by n, so 437 becomes "cp437".
std::wstring NameOf(int cp) {
  if (const wchar_t* n = CodePageName(cp)) return n;
  if (cp == 0 || cp == kCpAnsi) return L"windows-1252";
  return L"cp" + std::to_wstring(cp);
}

// ---- UTF-16 / UTF-32 by hand -------------------------------------------------------
void DecodeUtf16(const unsigned char* p, size_t n, bool bigEndian, std::wstring& out,
                 size_t& nulls) {
  // Integer division drops an odd trailing byte: n = 5 gives 2 units. DecodeBytes logs that case
  // before calling.
  size_t units = n / 2;
  // The unit count is an upper bound, because surrogate pairs and dropped zero units only make the
  // text shorter. The final resize trims the excess.
  out.resize(units);
  wchar_t* w = out.data();
  wchar_t* const w0 = w;
  // Assembles unit i from its two bytes. The bytes 3C 00 give 0x003C as little-endian and 0x3C00
  // as big-endian.
  auto unit = [&](size_t i) -> uint32_t {
    return bigEndian ? (uint32_t(p[2 * i]) << 8) | p[2 * i + 1]
                     : (uint32_t(p[2 * i + 1]) << 8) | p[2 * i];
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t u = unit(i);
    // Zero units are counted in nulls and not written, so the text never holds U+0000.
    if (u == 0) {
      ++nulls;
      continue;
    }
    // A high surrogate followed by a low one is joined into one character. For example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without a partner falls through
    // and becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      uint32_t lo = unit(i + 1);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        *w++ = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    *w++ = (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : static_cast<wchar_t>(u);
  }
  // Shrinks the string to the characters actually written.
  out.resize(static_cast<size_t>(w - w0));
}

void DecodeUtf32(const unsigned char* p, size_t n, bool bigEndian, std::wstring& out,
                 size_t& nulls) {
  // One to three trailing bytes that do not fill a unit are ignored.
  size_t units = n / 4;
  out.resize(units);
  wchar_t* w = out.data();
  wchar_t* const w0 = w;
  for (size_t i = 0; i < units; ++i, p += 4) {
    // The little-endian bytes 3C 00 00 00 give 0x3C. Values above 0x10FFFF and surrogates become
    // U+FFFD below.
    uint32_t u =
        bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                  : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    // As in DecodeUtf16, zero units are counted and dropped.
    if (u == 0) {
      ++nulls;
      continue;
    }
    *w++ = IsScalar(u) ? static_cast<wchar_t>(u) : kReplacement;
  }
  out.resize(static_cast<size_t>(w - w0));
}

// ---- other code pages through iconv -------------------------------------------------
bool DecodeIconv(const std::string& charset, const unsigned char* p, size_t n, std::wstring& out,
                 size_t& nulls) {
  // Converts from the named charset to the platform wchar_t. If the charset is unknown, the
  // function returns false before touching out or nulls, and the caller picks a fallback.
  iconv_t cd = iconv_open("WCHAR_T", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // 8-bit input: zero bytes are removed first.
  std::string clean;
  // The copy is made only when a zero byte is present. Each removed byte is counted in nulls.
  if (std::memchr(p, 0, n)) {
    clean.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      if (p[i]) clean += static_cast<char>(p[i]);
      else ++nulls;
    }
    p = reinterpret_cast<const unsigned char*>(clean.data());
    n = clean.size();
  }
  // Starts with a guess of one character per byte plus slack. The E2BIG branch below grows the
  // buffer when the guess is too small.
  out.resize(n + 16);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(p));
  size_t inLeft = n;
  size_t used = 0;
  for (;;) {
    // The output pointer is recomputed on every pass, because a resize may move the buffer.
    char* o = reinterpret_cast<char*>(out.data() + used);
    size_t oLeft = (out.size() - used) * sizeof(wchar_t);
    size_t before = oLeft;
    // With no input left, iconv is called with null input, which writes out any pending shift
    // state. This also covers n = 0.
    size_t r =
        inLeft ? iconv(cd, &in, &inLeft, &o, &oLeft) : iconv(cd, nullptr, nullptr, &o, &oLeft);
    // iconv reports space left in bytes, so the difference is divided by sizeof(wchar_t) to count
    // characters.
    used += (before - oLeft) / sizeof(wchar_t);
    if (r != static_cast<size_t>(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    // Grows the buffer by half plus 16; for example, 116 characters become 190.
    if (errno == E2BIG) {
      out.resize(out.size() + out.size() / 2 + 16);
    } else {  // EILSEQ or EINVAL: one undecodable byte becomes U+FFFD
      // Makes sure the replacement character has a slot.
      if (used >= out.size()) out.resize(out.size() + 16);
      out[used++] = kReplacement;
      // Exactly one input byte is skipped for each replacement. The reset that follows makes the
      // next byte start from the initial state.
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Stops when the bad byte was the last one, because the success path would not be reached
      // again.
      if (inLeft == 0) break;
    }
  }
  iconv_close(cd);
  // Trims the string to the characters written.
  out.resize(used);
  return true;
}

// ---- declaration detection -----------------------------------------------------------
inline wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? c + 32 : c; }

// Only s is lower-cased, so word must already be lower case. Running past the end of s returns
// false.
bool StartsWithNoCase(const std::wstring& s, size_t at, const wchar_t* word) {
  for (size_t i = 0; word[i]; ++i) {
    if (at + i >= s.size() || Lower(s[at + i]) != word[i]) return false;
  }
  return true;
}

// Reads the pseudo-attributes of a tag text [from, to) into (name, value) pairs;
// names lower-cased.
std::vector<std::pair<std::wstring, std::wstring>> TagAttributes(const std::wstring& s, size_t from,
                                                                 size_t to) {
  std::vector<std::pair<std::wstring, std::wstring>> attrs;
  size_t i = from;
  while (i < to) {
    while (i < to && (IsSpace(s[i]) || s[i] == L'/' || s[i] == L'?')) ++i;
    // A name runs until whitespace, '=', '/' or '?'.
    size_t ns = i;
    while (i < to && !IsSpace(s[i]) && s[i] != L'=' && s[i] != L'/' && s[i] != L'?') ++i;
    // An empty name means the character at i is a stray '=', which is skipped one character at a
    // time.
    if (i == ns) {
      ++i;
      continue;
    }
    std::wstring name;
    for (size_t k = ns; k < i; ++k) name += Lower(s[k]);
    while (i < to && IsSpace(s[i])) ++i;
    std::wstring value;
    // A quoted value ends at the matching quote, and an unquoted one ends at the next whitespace
    // or at the end of the range. For example, encoding='UTF-8' gives UTF-8.
    if (i < to && s[i] == L'=') {
      ++i;
      while (i < to && IsSpace(s[i])) ++i;
      if (i < to && (s[i] == L'"' || s[i] == L'\'')) {
        wchar_t q = s[i++];
        size_t vs = i;
        while (i < to && s[i] != q) ++i;
        value.assign(s, vs, i - vs);
        // Skips the closing quote. An unterminated quote takes the rest of the range as the value.
        if (i < to) ++i;
      } else {
        size_t vs = i;
        while (i < to && !IsSpace(s[i])) ++i;
        value.assign(s, vs, i - vs);
      }
    }
    // A name without '=' is stored with an empty value.
    attrs.emplace_back(std::move(name), std::move(value));
  }
  return attrs;
}

// The charset of an HTML document: a "meta" element inside "html" and "head" whose
// "http-equiv" is "Content-Type", with "charset=" in its "content".
std::wstring HtmlCharset(const std::wstring& s) {
  // The tags must appear in the order html, head, then meta. Only meta tags before </head> are
  // read.
  size_t html = std::wstring::npos, head = std::wstring::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != L'<') continue;
    // Until the html tag is found, every other tag is ignored, and the same holds for head.
    if (html == std::wstring::npos) {
      if (StartsWithNoCase(s, i + 1, L"html")) html = i;
      continue;
    }
    if (head == std::wstring::npos) {
      if (StartsWithNoCase(s, i + 1, L"head")) head = i;
      continue;
    }
    // The search ends at </head> without a result.
    if (StartsWithNoCase(s, i + 1, L"/head")) break;
    // The character after "meta" must satisfy EndsName. Any other tag between head and </head> is
    // passed over.
    if (!StartsWithNoCase(s, i + 1, L"meta") || i + 5 >= s.size() || !EndsName(s[i + 5])) continue;
    // A meta tag with no closing '>' ends the search.
    size_t end = s.find(L'>', i);
    if (end == std::wstring::npos) break;
    auto attrs = TagAttributes(s, i + 5, end);
    bool contentType = false;
    std::wstring content, charset;
    for (auto& a : attrs) {
      // http-equiv is compared without regard to case. The content value keeps its case, so the
      // charset returned keeps its spelling.
      if (a.first == L"http-equiv") {
        std::wstring v;
        for (wchar_t c : a.second) v += Lower(c);
        contentType = v == L"content-type";
      } else if (a.first == L"content") {
        content = a.second;
      } else if (a.first == L"charset") {
        charset = a.second;
      }
    }
    // A Content-Type charset wins over a charset attribute on the same tag. For example,
    // content="text/html; charset=ISO-8859-1" gives ISO-8859-1.
    if (contentType) {
      std::wstring lower;
      for (wchar_t c : content) lower += Lower(c);
      // The lower-cased copy only locates "charset=". Its positions match content because Lower
      // keeps the length.
      size_t at = lower.find(L"charset=");
      if (at != std::wstring::npos) {
        at += 8;
        size_t e = at;
        while (e < content.size() && content[e] != L';' && !IsSpace(content[e]) &&
               content[e] != L'"' && content[e] != L'\'')
          ++e;
        return content.substr(at, e - at);
      }
    }
    // Falls back to a charset attribute on the same meta tag.
    if (!charset.empty()) return charset;
    // The loop's own increment then moves past the '>'.
    i = end;
  }
  return std::wstring();
}

enum class UnitOrder { kNone, kUtf16LE, kUtf16BE, kUtf32LE, kUtf32BE };

// The layout of "<" in the first four bytes of a file without a mark.
UnitOrder GuessUnits(const unsigned char* p, size_t n) {
  // Every pattern needs four bytes.
  if (n < 4) return UnitOrder::kNone;
  if (p[0] == '<' && p[1] == 0 && p[2] == 0 && p[3] == 0) return UnitOrder::kUtf32LE;
  if (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == '<') return UnitOrder::kUtf32BE;
  // The bytes "<?" as UTF-16LE are 3C 00 3F 00. Requiring p[2] to be nonzero separates this case
  // from UTF-32LE, which is tested first.
  if (p[0] == '<' && p[1] == 0 && p[2] != 0 && p[3] == 0) return UnitOrder::kUtf16LE;
  if (p[0] == 0 && p[1] == '<' && p[2] == 0 && p[3] != 0) return UnitOrder::kUtf16BE;
  return UnitOrder::kNone;
}

}  // namespace

// Makes room for `chars` characters. A large text is backed by huge pages where the
// system offers them on request: a 10 MB file becomes 40 MB of wide text, and
// touching it page by page costs as much as decoding it.
void ReserveText(std::wstring& out, size_t chars) {
  // reserve may give more capacity than requested, so the advice below is based on the capacity.
  out.reserve(chars);
  // A huge page is taken to be 2 MiB.
  constexpr uintptr_t kHuge = 2u << 20;
  const size_t bytes = out.capacity() * sizeof(wchar_t);
  // Only buffers of at least two huge pages (4 MiB) are advised. With a 4-byte wchar_t, that is
  // 1,048,576 characters.
  if (bytes < 2 * kHuge) return;
  // Rounds the start up and the end down to 2 MiB boundaries, so only whole pages inside the
  // buffer are advised. For example, data at 0x1234000 with 6 MiB gives from = 0x1400000 and to =
  // 0x1800000, which is 4 MiB.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(out.data()) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(out.data()) + bytes) & ~(kHuge - 1);
  // The result of madvise is ignored; it is only advice.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// Skips one U+FEFF and any whitespace, then requires "<?xml" followed by whitespace or '?'. It
// returns the value of the encoding pseudo-attribute, or an empty string.
std::wstring DeclaredEncoding(const std::wstring& text) {
  size_t i = 0;
  if (i < text.size() && text[i] == 0xFEFF) ++i;
  while (i < text.size() && IsSpace(text[i])) ++i;
  if (text.compare(i, 5, L"<?xml") != 0 || i + 5 >= text.size() ||
      !(IsSpace(text[i + 5]) || text[i + 5] == L'?'))
    return std::wstring();
  // For example, `<?xml version="1.0" encoding="ISO-8859-1"?>` yields ISO-8859-1. A declaration
  // without "?>" yields nothing.
  size_t end = text.find(L"?>", i);
  if (end == std::wstring::npos) return std::wstring();
  for (auto& a : TagAttributes(text, i + 5, end)) {
    if (a.first == L"encoding") return a.second;
  }
  return std::wstring();
}

bool DecodeBytes(const unsigned char* data, size_t size, std::wstring& out, DecodeState& state,
                 ResultLog& log) {
  // Resets writeBom and byteSwap, which EncodeText later reads to write the file back in the same
  // form.
  state = DecodeState();
  out.clear();
  // A value of -1 means the encoding is not yet decided.
  int cp = -1;
  size_t skip = 0;
  bool explicitOrder = false;
  UnitOrder order = UnitOrder::kNone;
  // Byte-order marks, in this order (UTF-32 marks first, so that FF FE 00 00 is
  // not taken for UTF-16LE).
  if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    // Each mark sets writeBom so that Save writes the mark again. The big-endian marks also set
    // byteSwap.
    cp = kCpUtf8, skip = 3, state.writeBom = true;
  } else if (size >= 4 && data[0] == 0xFF && data[1] == 0xFE && data[2] == 0 && data[3] == 0) {
    cp = kCpUtf32LE, skip = 4, state.writeBom = true;
  } else if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0xFE && data[3] == 0xFF) {
    cp = kCpUtf32BE, skip = 4, state.writeBom = true, state.byteSwap = true;
  } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    cp = kCpUtf16LE, skip = 2, state.writeBom = true;
  } else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    cp = kCpUtf16BE, skip = 2, state.writeBom = true, state.byteSwap = true;
  }
  if (cp != -1) {
    if (!log.Full()) log.Add(L"bom").Attr(L"encoding", NameOf(cp));
    explicitOrder = true;
  } else {
    // The first 1,024 bytes, zero bytes left out, decide the declared encoding.
    size_t sampleLen = size < 1024 ? size : 1024;
    // Each byte is widened unchanged, so UTF-16 or UTF-32 text without a mark reads as ASCII once
    // its zeros are dropped. For example, 3C 00 3F 00 reads as "<?".
    std::wstring sample;
    sample.reserve(sampleLen);
    bool sampleHasZero = false;
    for (size_t i = 0; i < sampleLen; ++i) {
      if (data[i]) sample += static_cast<wchar_t>(data[i]);
      else sampleHasZero = true;
    }
    // The XML declaration is tried first and the HTML meta charset second.
    std::wstring declared = DeclaredEncoding(sample);
    if (declared.empty()) declared = HtmlCharset(sample);
    // The byte layout is guessed whatever the declaration says.
    order = GuessUnits(data, size);
    if (!declared.empty()) {
      // A name CodePageFromName does not recognise gives -1, which is logged and left for
      // detection.
      cp = CodePageFromName(declared);
      if (cp == -1 && !log.Full()) log.Add(L"ANSI").Attr(L"encoding", declared);
      // A 16- or 32-bit encoding declared in bytes without a single zero byte
      // cannot be right: the bytes decide instead.
      bool wide = cp == kCpUtf16LE || cp == kCpUtf16BE || cp == kCpUtf32LE || cp == kCpUtf32BE ||
                  cp == kCpUtf32;
      // For example, "UTF-16" declared in plain ASCII bytes resets cp to -1, and the checks below
      // decide the encoding.
      if (wide && !sampleHasZero) cp = -1;
    }
    // A recognised layout overrides any declared code page.
    if (order != UnitOrder::kNone) {
      // 16- or 32-bit units without a mark: the layout of the first "<" decides.
      switch (order) {
        case UnitOrder::kUtf16LE: cp = kCpUtf16LE; break;
        case UnitOrder::kUtf16BE: cp = kCpUtf16BE; break;
        case UnitOrder::kUtf32LE: cp = kCpUtf32LE; break;
        case UnitOrder::kUtf32BE: cp = kCpUtf32BE; break;
        default: break;
      }
    } else if (cp == -1 && size > 0 && data[0] == '<') {
      cp = kCpUtf8;
    }
    // Otherwise the whole input decides: valid UTF-8 or the ANSI code page.
    if (cp == -1) {
      bool valid = IsValidUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
      cp = valid ? kCpUtf8 : kCpAnsi;
      if (!log.Full()) log.Add(L"utf8_detection").Attr(L"encoding", NameOf(cp));
    }
    // A code page of 0 is handled as ANSI.
    if (cp == 0) cp = kCpAnsi;
  }
  // The decoders start after any mark.
  const unsigned char* p = data + skip;
  size_t n = size - skip;
  size_t nulls = 0;
  // "UTF-16" and "UTF-32" without a mark: little-endian unless the layout says otherwise.
  if (cp == kCpUtf32) cp = state.byteSwap ? kCpUtf32BE : kCpUtf32LE;
  // Recording byteSwap for any big-endian input makes EncodeText write big-endian again.
  if (cp == kCpUtf16BE || cp == kCpUtf32BE) state.byteSwap = true;
  (void)explicitOrder;
  const bool wide16 = cp == kCpUtf16LE || cp == kCpUtf16BE;
  const bool wide32 = cp == kCpUtf32LE || cp == kCpUtf32BE;
  // Reserves one slot per code unit, or one per byte for UTF-8 and the code pages, which bounds
  // the decoded length from above.
  ReserveText(out, wide32 ? n / 4 : wide16 ? n / 2 : n);
  switch (cp) {
    case kCpUtf16LE:
    case kCpUtf16BE:
      // An odd length is logged, and the decoder drops the trailing byte.
      if (n % 2 && !log.Full())
        log.Add(L"truncation_error").Attr(L"length", static_cast<long long>(n));
      DecodeUtf16(p, n, cp == kCpUtf16BE, out, nulls);
      if (cp == kCpUtf16BE && !log.Full()) log.Add(L"endian_swap");
      break;
    case kCpUtf32LE:
    case kCpUtf32BE:
      if (n % 4 && !log.Full())
        log.Add(L"truncation_error").Attr(L"length", static_cast<long long>(n));
      DecodeUtf32(p, n, cp == kCpUtf32BE, out, nulls);
      if (cp == kCpUtf32BE && !log.Full()) log.Add(L"endian_swap");
      break;
    case kCpUtf8:
      // AppendWideFromUtf8 adds to nulls through the pointer.
      AppendWideFromUtf8(out, std::string_view(reinterpret_cast<const char*>(p), n), &nulls);
      if (!log.Full())
        log.Add(L"converted_to")
            .Attr(L"encoding", L"UTF-8")
            .Attr(L"length", static_cast<long long>(out.size()));
      break;
    default: {
      // An empty charset name, or one iconv cannot open, leads to the ANSI retry.
      std::string charset = IconvCharset(cp);
      if (charset.empty() || !DecodeIconv(charset, p, n, out, nulls)) {
        // No converter for that code page: the system ANSI code page instead.
        if (!log.Full()) log.Add(L"ANSI").Attr(L"encoding", NameOf(cp));
        cp = kCpAnsi;
        // Resetting nulls means only the retry's count is reported.
        nulls = 0;
        // The retry's result is not checked; DecodeBytes returns true in every case.
        DecodeIconv(IconvCharset(kCpAnsi), p, n, out, nulls);
      }
      if (!log.Full())
        log.Add(L"converted_to")
            .Attr(L"encoding", NameOf(cp))
            .Attr(L"length", static_cast<long long>(out.size()));
      break;
    }
  }
  // All dropped zero units or bytes are reported in a single entry.
  if (nulls && !log.Full()) log.Add(L"nulls_removed").Attr(L"count", static_cast<long long>(nulls));
  return true;
}

// The output encoding comes from the declaration in the text being saved, not from what Load
// detected. The state only supplies the mark and the byte order.
bool EncodeText(const std::wstring& text, std::string& out, const DecodeState& state,
                ResultLog& log) {
  out.clear();
  std::wstring declared = DeclaredEncoding(text);
  // No declaration means UTF-8. An unknown name is logged, and the text is written as UTF-8.
  int cp = declared.empty() ? kCpUtf8 : CodePageFromName(declared);
  if (cp == -1) {
    if (!log.Full()) log.Add(L"ANSI").Attr(L"encoding", declared);
    cp = kCpUtf8;
  }
  if (cp == 0) cp = kCpAnsi;
  // UTF-32 without an order follows the order of the loaded file.
  if (cp == kCpUtf32) cp = state.byteSwap ? kCpUtf32BE : kCpUtf32LE;
  // Only UTF-16LE is flipped: a file loaded as big-endian and declared UTF-16LE is saved
  // big-endian.
  if (cp == kCpUtf16LE && state.byteSwap) cp = kCpUtf16BE;
  if (!log.Full())
    log.Add(L"converted_from")
        .Attr(L"encoding", declared.empty() ? std::wstring(L"UTF-8") : declared);
  size_t loss = 0;
  // Skip a mark character the text may carry; the write-BOM flag decides.
  size_t from = (!text.empty() && text[0] == 0xFEFF) ? 1 : 0;
  switch (cp) {
    case kCpUtf8: {
      // These are the three UTF-8 mark bytes EF BB BF.
      if (state.writeBom) out = "\xEF\xBB\xBF";
      // UTF-16 units carried in the text are joined, as the UTF-16 writer below keeps them.
      AppendUtf8FromWide(out, std::wstring_view(text).substr(from), true);
      break;
    }
    case kCpUtf16LE:
    case kCpUtf16BE: {
      bool be = cp == kCpUtf16BE;
      // Two bytes per character plus the mark; surrogate pairs may need more.
      out.reserve(text.size() * 2 + 2);
      // Writes the low 16 bits. For example, 0x00E9 becomes E9 00 as little-endian and 00 E9 as
      // big-endian.
      auto put = [&](uint32_t u) {
        char a = static_cast<char>(u & 0xFF), b = static_cast<char>(u >> 8);
        if (be) out += b, out += a;
        else out += a, out += b;
      };
      if (state.writeBom) put(0xFEFF);
      for (size_t i = from; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // Only values above 0x10FFFF are replaced and counted. Surrogate units already in the text
        // are written unchanged.
        if (c > 0x10FFFF) c = kReplacement, ++loss;
        // For example, 0x1F600 leaves c = 0xF600 after the subtraction, and is written as D83D
        // then DE00.
        if (c >= 0x10000) {
          c -= 0x10000;
          put(0xD800 + (c >> 10));
          put(0xDC00 + (c & 0x3FF));
        } else {
          put(c);
        }
      }
      break;
    }
    case kCpUtf32LE:
    case kCpUtf32BE: {
      bool be = cp == kCpUtf32BE;
      out.reserve(text.size() * 4 + 4);
      auto put = [&](uint32_t u) {
        // The bytes are collected little-endian first, and big-endian reverses them.
        char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
        if (be) out += b[3], out += b[2], out += b[1], out += b[0];
        else out.append(b, 4);
      };
      if (state.writeBom) put(0xFEFF);
      for (size_t i = from; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // Surrogates and values above 0x10FFFF become U+FFFD and are counted.
        if (!IsScalar(c)) c = kReplacement, ++loss;
        put(c);
      }
      break;
    }
    default: {
      std::string charset = IconvCharset(cp);
      // An empty charset is handled like a failed open. If ANSI cannot be opened either, the
      // function returns false with out empty.
      iconv_t cd =
          charset.empty() ? reinterpret_cast<iconv_t>(-1) : iconv_open(charset.c_str(), "WCHAR_T");
      if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (!log.Full()) log.Add(L"ANSI").Attr(L"encoding", NameOf(cp));
        cd = iconv_open(IconvCharset(kCpAnsi).c_str(), "WCHAR_T");
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
      }
      // iconv counts its input in bytes, so the character count is scaled by sizeof(wchar_t).
      size_t inLeft = (text.size() - from) * sizeof(wchar_t);
      char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data() + from));
      // Starts with a guess of two bytes per character plus 16; the checks below grow the buffer.
      out.resize(text.size() * 2 + 16);
      size_t used = 0;
      while (inLeft > 0) {
        // At least 16 free bytes are kept before each call.
        if (out.size() - used < 16) out.resize(out.size() * 2 + 16);
        char* o = out.data() + used;
        size_t oLeft = out.size() - used, before = oLeft;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        used += before - oLeft;
        // On success, the loop condition ends the loop once all input is consumed.
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) {
          out.resize(out.size() * 2 + 16);
          continue;
        }
        // A character with no representation in the code page: "?" instead.
        ++loss;
        in += sizeof(wchar_t);
        // One wchar_t is skipped, and a '?' is converted in its place through the same converter.
        inLeft -= sizeof(wchar_t);
        wchar_t q = L'?';
        char* qin = reinterpret_cast<char*>(&q);
        size_t qLeft = sizeof(wchar_t);
        char* o2 = out.data() + used;
        size_t left2 = out.size() - used, b2 = left2;
        // The result of converting the '?' is not checked.
        iconv(cd, &qin, &qLeft, &o2, &left2);
        used += b2 - left2;
      }
      // Back to the initial shift state (ISO-2022 and the like).
      for (;;) {
        // Keeps room for the shift sequence.
        if (out.size() - used < 16) out.resize(out.size() * 2 + 16);
        char* o = out.data() + used;
        size_t oLeft = out.size() - used, before = oLeft;
        // A call with null input writes the sequence that returns to the initial state.
        size_t r = iconv(cd, nullptr, nullptr, &o, &oLeft);
        used += before - oLeft;
        // Retries with a larger buffer until the sequence fits.
        if (r == static_cast<size_t>(-1) && errno == E2BIG) {
          out.resize(out.size() * 2 + 16);
          continue;
        }
        break;
      }
      iconv_close(cd);
      // Trims the buffer to the bytes written.
      out.resize(used);
      break;
    }
  }
  // Every replacement and every '?' is reported in a single count.
  if (loss && !log.Full()) log.Add(L"conversion_loss").Attr(L"count", static_cast<long long>(loss));
  return true;
}

}  // namespace xmlimpl
