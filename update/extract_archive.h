#pragma once
// Unpacking a downloaded zip archive into a folder, safely against a hostile archive.
//
// Entries are taken in order. An entry is refused (and the next one taken) when its name is
// absolute, names a drive ("C:"), has a ".." part (with "/" or "\" as separators), is empty
// or not valid text, or when the archive marks it as a symbolic link or another special file.
// Names are UTF-8 when the entry says so, else code page 437. Nothing is written through a
// link: every folder on the way is opened without following links, and a file is written
// under a temporary name and renamed into place only when it inflated completely with a
// correct checksum, so a damaged entry leaves no partial file. Extracted files are 0600 and
// new folders 0700.
//
// The whole archive stops (what was extracted stays) when the entries together would exceed
// the size limit (1 GiB) or an entry inflates beyond the size it states.
#include <cstdint>
#include <string>

inline constexpr uint64_t kExtractLimitBytes = 1ull << 30;

struct ExtractReport {
  bool opened = false;   // the file is a zip archive that could be read
  bool stopped = false;  // a limit stopped the archive
  int extracted = 0;     // files and folders written
  int refused = 0;       // entries refused by name or type
  int failed = 0;        // entries that could not be read or written
  // Opened, not stopped, and every entry extracted.
  bool Complete() const { return opened && !stopped && refused == 0 && failed == 0; }
};

ExtractReport ExtractArchive(const std::string& archive, const std::string& folder,
                             uint64_t limitBytes = kExtractLimitBytes);

// The entry name as a relative path below the target folder ("a/b.txt"), or "" when the name
// is refused. `utf8` says the entry marks its name as UTF-8; otherwise it is code page 437.
// A name ending in a separator names a folder and keeps its final "/".
std::string SafeEntryName(const std::string& raw, bool utf8);
