#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <sys/types.h>

#include <string>
#include <string_view>

enum class FileReadStatus {
  kOk,
  kMissing,  // nothing there
  kError,    // there but unreadable: permissions, a folder, an I/O error
  kRefused,  // not a regular file (a device, a FIFO, a socket) or larger than the cap
};

// What ReadWholeFile reads at most: the settings and language files are a few KiB.
constexpr size_t kMaxWholeFileBytes = 1 << 20;

// Reads the whole file into `out` (left empty unless kOk). The file is opened without
// blocking and checked before anything is read, so a FIFO or a device never stalls or
// floods the caller; the file itself is never changed.
FileReadStatus ReadWholeFile(const std::string& path, std::string* out,
                             size_t max_bytes = kMaxWholeFileBytes);

// Replaces the file with `data` through a temporary file in the same folder that is
// flushed to disk and renamed over it, so the old contents stay whole when the write
// fails (full disk, crash). False, with the old file untouched, on any failure.
bool WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode);
