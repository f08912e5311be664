/*
 * Reads the leading decimal number of a wide text, clamped to int; DecimalOrZero turns text with
 * no digit into 0.
 */
#include "keys/decimal_text.h"

#include <algorithm>
#include <climits>
#include <cwctype>

std::optional<int> ParseDecimal(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    digits = true;
    // Growth stops once the value passes INT_MAX + 1 while the remaining digits are still
    // consumed, so the long long cannot overflow and "99999999999" clamps to INT_MAX.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - L'0');
  }
  if (!digits) return std::nullopt;
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int DecimalOrZero(const std::wstring& text) { return ParseDecimal(text).value_or(0); }
