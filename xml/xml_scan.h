#pragma once
// Finding the first of a few given characters in wide text, four characters at a
// time where SSE2 is there. The parser and the attribute reader spend most of their
// time in such searches: for the end of a tag, the end of a quoted value, an "&".
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xmlimpl {

// The first of a, b or c in [p, end), or end when there is none.
inline const wchar_t* FindFirstOf(const wchar_t* p, const wchar_t* end, wchar_t a, wchar_t b,
                                  wchar_t c) {
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4);
  const __m128i va = _mm_set1_epi32(a);
  const __m128i vb = _mm_set1_epi32(b);
  const __m128i vc = _mm_set1_epi32(c);
  for (; end - p >= 4; p += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(v, va), _mm_cmpeq_epi32(v, vb)),
                                     _mm_cmpeq_epi32(v, vc));
    if (const int mask = _mm_movemask_ps(_mm_castsi128_ps(hit))) return p + __builtin_ctz(mask);
  }
#endif
  for (; p < end; ++p)
    if (*p == a || *p == b || *p == c) return p;
  return end;
}

// The first `a` in [p, end), or end when there is none.
inline const wchar_t* FindChar(const wchar_t* p, const wchar_t* end, wchar_t a) {
  return FindFirstOf(p, end, a, a, a);
}

}  // namespace xmlimpl
