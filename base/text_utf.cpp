#include "base/text_utf.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsValidScalar(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes the UTF-8 form of `c` at `out` (room for four bytes); answers the byte count.
size_t PutUtf8(char* out, char32_t c) {
  if (!IsValidScalar(c)) c = kReplacement;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// One multi-byte sequence read from its lead byte (>= 0x80).
struct Sequence {
  char32_t c;     // the character, U+FFFD when malformed
  size_t length;  // bytes consumed
  bool ok;
};

// A malformed sequence consumes its lead byte and the continuation bytes that
// followed it, so decoding resumes at the first byte that did not belong to it.
Sequence ReadSequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = *p;
  int extra;
  char32_t c;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return {kReplacement, 1, false};
  }
  const unsigned char* q = p + 1;
  for (int k = 0; k < extra; ++k, ++q) {
    if (q >= end || (*q & 0xC0) != 0x80) return {kReplacement, static_cast<size_t>(q - p), false};
    c = (c << 6) | (*q & 0x3F);
  }
  // Overlong forms and values outside Unicode are malformed too.
  static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMinForLength[extra] || !IsValidScalar(c)) {
    return {kReplacement, static_cast<size_t>(q - p), false};
  }
  return {c, static_cast<size_t>(q - p), true};
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kLowBits = 0x0101010101010101ull;

// Eight bytes below 0x80; with `kNoZero`, none of them zero either.
template <bool kNoZero>
bool EightAscii(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if (v & kHighBits) return false;
  return !kNoZero || !((v - kLowBits) & ~v & kHighBits);
}

// Sixteen bytes at `p` that are all below 0x80 (with `kNoZero`, none of them zero
// either) are widened into w[0..16); answers false, writing nothing, otherwise.
template <bool kNoZero>
bool WidenSixteenAscii(const unsigned char* p, wchar_t* w) {
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  int stop = _mm_movemask_epi8(v);
  if (kNoZero) stop |= _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero));
  if (stop) return false;
  const __m128i low = _mm_unpacklo_epi8(v, zero);
  const __m128i high = _mm_unpackhi_epi8(v, zero);
  auto* out = reinterpret_cast<__m128i*>(w);
  _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
  _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
  _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
  _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
  return true;
#else
  if (!EightAscii<kNoZero>(p) || !EightAscii<kNoZero>(p + 8)) return false;
  for (int i = 0; i < 16; ++i) w[i] = static_cast<wchar_t>(p[i]);
  return true;
#endif
}

// The decoding loop. Characters are gathered in a small buffer and appended to `out`
// a block at a time, so the result is written once, without being cleared first.
template <bool kDropNuls>
void DecodeInto(std::wstring& out, const unsigned char* p, const unsigned char* end, size_t& nuls) {
  constexpr size_t kBlock = 2048;
  wchar_t block[kBlock];
  wchar_t* w = block;
  wchar_t* const full = block + kBlock - 16;  // room for one more run of sixteen
  while (p < end) {
    if (w > full) {
      out.append(block, static_cast<size_t>(w - block));
      w = block;
    }
    while (end - p >= 16 && w <= full && WidenSixteenAscii<kDropNuls>(p, w)) {
      w += 16;
      p += 16;
    }
    if (p == end || w > full) continue;
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if (kDropNuls && lead == 0) ++nuls;
      else *w++ = static_cast<wchar_t>(lead);
      ++p;
      continue;
    }
    const Sequence s = ReadSequence(p, end);
    *w++ = static_cast<wchar_t>(s.c);
    p += s.length;
  }
  out.append(block, static_cast<size_t>(w - block));
}

}  // namespace

void AppendUtf8FromWide(std::string& out, std::wstring_view text, bool join_surrogate_pairs) {
  constexpr size_t kBlock = 4096;
  char block[kBlock];
  size_t used = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    if (used > kBlock - 4) {
      out.append(block, used);
      used = 0;
    }
    char32_t c = static_cast<char32_t>(text[i]);
    if (c < 0x80) {
      block[used++] = static_cast<char>(c);
      continue;
    }
    if (join_surrogate_pairs && IsHighSurrogate(c) && i + 1 < n) {
      const char32_t low = static_cast<char32_t>(text[i + 1]);
      if (IsLowSurrogate(low)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    used += PutUtf8(block + used, c);
  }
  out.append(block, used);
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8FromWide(out, text, false);
  return out;
}

void AppendWideFromUtf8(std::wstring& out, std::string_view text, size_t* nuls) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  out.reserve(out.size() + text.size());
  size_t dropped = 0;
  if (nuls) {
    DecodeInto<true>(out, p, p + text.size(), dropped);
    *nuls += dropped;
  } else {
    DecodeInto<false>(out, p, p + text.size(), dropped);
  }
}

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring out;
  AppendWideFromUtf8(out, text);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    while (end - p >= 8 && EightAscii<false>(p)) p += 8;
    if (p == end) break;
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const Sequence s = ReadSequence(p, end);
    if (!s.ok) return false;
    p += s.length;
  }
  return true;
}
