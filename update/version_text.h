#pragma once
// Reading the update server's version texts and comparing them with what is installed.
#include <string>

// Compares two dotted versions, part by part from the left, each part read as VersionNumber
// reads it. The first part that differs decides: -1 when the local one is greater, 1 when the
// remote one is. When every part both have is equal, different part counts give 2 ("1.0"
// against "1.0.0"), else 0. Empty parts count ("1..2" has three parts, the middle one 0).
int CompareVersions(const std::wstring& local, const std::wstring& remote);
// Whether a comparison result offers the remote version (1 or 2).
inline bool UpdateOffered(int comparison) { return comparison == 1 || comparison == 2; }

// A decimal number as the C library's base-10 conversion reads it: leading blanks and a sign
// are accepted, reading stops at the first character that is not a digit, no digit gives 0,
// and values beyond the range of long stop at its ends.
long VersionNumber(const std::wstring& text);

// Whether the device's firmware version is older than the server's decimal text. The device
// reports its version in hexadecimal digits that are read as decimal (0x0109 is 109); a
// negative version (a failed read) is never older.
bool FirmwareOutdated(int deviceVersion, const std::wstring& remote);

// The server's version text as the program uses it, or "" when it is refused. The text as
// fetched must be 1 to 10 characters long; trailing blanks and line ends are then dropped,
// and what remains must be digits, letters, ".", "-" and "_" only, without "..", since it
// becomes part of file names.
std::wstring AcceptVersionText(const std::wstring& fetched);
