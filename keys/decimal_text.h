#pragma once
// Numbers typed into edits and read from exchange files.
#include <optional>
#include <string>

// The number a decimal text holds: optional blanks, an optional sign and digits, read up to
// the first other character and kept within the 32-bit range; nothing without a digit.
std::optional<int> ParseDecimal(const std::wstring& text);
// The same, 0 without a digit (the exchange files' reading of numbers).
int DecimalOrZero(const std::wstring& text);
