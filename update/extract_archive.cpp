/*
 * Unpacks a zip archive through minizip into a folder that is opened once as a descriptor, so
 * every later path is resolved relative to it with openat and mkdirat. ExtractArchive walks the
 * entries in order and screens each name with SafeEntryName and each type with SpecialFile. It
 * opens or creates the parent folders with OpenFolders and hands file entries to WriteEntry, which
 * inflates into a temporary file and renames it into place. A running byte total shared by
 * ExtractArchive and WriteEntry enforces the size limit, and each entry's outcome is counted in
 * the ExtractReport.
 */
#include "update/extract_archive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/text_utf.h"

namespace {

// Bit 11 of the entry's general purpose flag, set when the name is stored as UTF-8.
constexpr unsigned long kUtf8NameFlag = 0x800;
// High byte of "version made by". Only for 3 (Unix) do the upper 16 bits of the external
// attributes hold a file mode.
constexpr unsigned kMadeByUnix = 3;
// Longer names are cut to this length when read, and the buffer below has one extra byte for the
// terminator.
constexpr size_t kMaxNameBytes = 65535;
constexpr size_t kReadBlock = 64 * 1024;

// Code page 437 from 0x80 to 0xFF.
constexpr wchar_t kCp437High[] =
    L"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄"
    L"▌▐▀"
    L"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof kCp437High / sizeof kCp437High[0] == 129, "128 characters and the end");

std::string FromCp437(const std::string& raw) {
  std::wstring wide;
  // Bytes below 0x80 map to themselves, and byte c from 0x80 up is looked up at kCp437High[c -
  // 0x80] (index 0 to 127).
  for (unsigned char c : raw) wide += c < 0x80 ? static_cast<wchar_t>(c) : kCp437High[c - 0x80];
  return Utf8FromWide(wide);
}

struct ZipCloser {
  void operator()(void* zip) const { unzClose(zip); }
};

// Move-only owner of a descriptor. Move assignment swaps, so the descriptor previously held ends
// up in the moved-from temporary and is closed when that dies.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Empty parts are dropped: "a//b/" gives {"a", "b"} and "" gives {}.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t slash = path.find('/', from);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > from) parts.push_back(path.substr(from, end - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return parts;
}

// Opens (creating where missing) each folder of `parts` below `base` without following links.
Fd OpenFolders(int base, const std::vector<std::string>& parts, size_t count) {
  // Starts from a duplicate so the caller's base stays open. With count 0 the result is just that
  // duplicate of base.
  Fd current(::fcntl(base, F_DUPFD_CLOEXEC, 0));
  for (size_t i = 0; i < count && current.get() >= 0; ++i) {
    const char* name = parts[i].c_str();
    // An existing name is accepted here. The openat below then refuses it unless it is a real
    // folder (O_DIRECTORY) and not a link (O_NOFOLLOW), and a failed open ends the loop with an
    // invalid Fd.
    if (::mkdirat(current.get(), name, 0700) != 0 && errno != EEXIST) return Fd();
    current = Fd(::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return current;
}

enum class EntryOutcome { kWritten, kFailed, kStop };

// Inflates the current entry into `name` inside `folder`.
EntryOutcome WriteEntry(void* zip, int folder, const std::string& name, uint64_t stated,
                        uint64_t& total, uint64_t limit) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return EntryOutcome::kFailed;
  // The pid plus a process-wide atomic counter give each attempt a fresh name. Only EEXIST leads
  // to another try, up to 100.
  static std::atomic<unsigned> serial{0};
  char temp[64];
  Fd out;
  for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
    // A name of our own; O_EXCL refuses anything already there, links included.
    std::snprintf(temp, sizeof temp, ".vantor-extract-%d-%u", static_cast<int>(getpid()),
                  serial.fetch_add(1));
    out = Fd(::openat(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0 && errno != EEXIST) break;
  }
  if (out.get() < 0) {
    unzCloseCurrentFile(zip);
    return EntryOutcome::kFailed;
  }
  std::vector<char> block(kReadBlock);
  uint64_t written = 0;
  EntryOutcome outcome = EntryOutcome::kWritten;
  for (;;) {
    const int got = unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(block.size()));
    // Zero bytes means the end of the entry. Negative is a read or inflate error.
    if (got == 0) break;
    if (got < 0) {
      outcome = EntryOutcome::kFailed;
      break;
    }
    written += static_cast<uint64_t>(got);
    // More bytes than the stated size, or passing the archive-wide limit, stops everything. The
    // limit is checked before total grows, so total counts only accepted bytes. Example: limit 1
    // GiB, total 1 GiB minus 10, got 65536 gives kStop.
    if (written > stated || total + static_cast<uint64_t>(got) > limit) {
      outcome = EntryOutcome::kStop;
      break;
    }
    total += static_cast<uint64_t>(got);
    // Repeats the write until the whole block is out, since write may be partial or interrupted.
    for (const char* p = block.data(); p < block.data() + got;) {
      const ssize_t n = ::write(out.get(), p, static_cast<size_t>(block.data() + got - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        outcome = EntryOutcome::kFailed;
        break;
      }
      p += n;
    }
    if (outcome != EntryOutcome::kWritten) break;
  }
  // The checksum is checked once the whole entry was read.
  if (unzCloseCurrentFile(zip) != UNZ_OK && outcome == EntryOutcome::kWritten)
    outcome = EntryOutcome::kFailed;
  // Fewer bytes than stated means a truncated entry.
  if (outcome == EntryOutcome::kWritten && written != stated) outcome = EntryOutcome::kFailed;
  // Flushed before the rename so the final name never points at data that is not yet on disk.
  if (outcome == EntryOutcome::kWritten && ::fsync(out.get()) != 0) outcome = EntryOutcome::kFailed;
  out = Fd();
  // A link or a file at the final name is replaced, never followed; a folder there stays.
  if (outcome == EntryOutcome::kWritten && ::renameat(folder, temp, folder, name.c_str()) != 0)
    outcome = EntryOutcome::kFailed;
  // Every outcome other than kWritten, including kStop, removes the temporary file.
  if (outcome != EntryOutcome::kWritten) ::unlinkat(folder, temp, 0);
  return outcome;
}

// Entries not made on Unix are never special. A mode with no type bits counts as an ordinary
// entry.
bool SpecialFile(const unz_file_info64& info) {
  if ((info.version >> 8) != kMadeByUnix) return false;
  const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
  const unsigned type = mode & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

}  // namespace

std::string SafeEntryName(const std::string& raw, bool utf8) {
  // An embedded NUL is refused.
  if (raw.empty() || raw.find('\0') != std::string::npos) return "";
  if (utf8 && !IsValidUtf8(raw)) return "";
  std::string name = utf8 ? raw : FromCp437(raw);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Checked after the backslash conversion, so "\dir" is absolute as well.
  if (name.front() == '/') return "";
  // A drive letter ("C:" or "C:/...").
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return "";
  // Example: "a/./b\c.txt" becomes "a/b/c.txt", and "dir/" becomes "dir/".
  const std::vector<std::string> parts = Split(name);
  if (parts.empty()) return "";
  std::string safe;
  for (const std::string& part : parts) {
    // ".." is refused wherever it appears rather than resolved.
    if (part == "..") return "";
    if (part == ".") continue;
    for (unsigned char c : part) {
      // Control bytes are refused. Bytes from 0x80 up pass, so multibyte UTF-8 survives.
      if (c < 0x20 || c == 0x7F) return "";
    }
    safe += (safe.empty() ? "" : "/") + part;
  }
  // A name made only of "." parts, such as "./", is refused.
  if (safe.empty()) return "";
  if (name.back() == '/') safe += '/';
  return safe;
}

ExtractReport ExtractArchive(const std::string& archive, const std::string& folder,
                             uint64_t limitBytes) {
  ExtractReport report;
  Fd base(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (base.get() < 0) return report;
  std::unique_ptr<void, ZipCloser> zip(unzOpen64(archive.c_str()));
  if (!zip) return report;
  report.opened = true;
  uint64_t total = 0;
  std::vector<char> rawName(kMaxNameBytes + 1);
  for (int step = unzGoToFirstFile(zip.get()); step == UNZ_OK; step = unzGoToNextFile(zip.get())) {
    unz_file_info64 info{};
    // An entry whose header cannot be read counts as failed, and the walk goes on with the next
    // one.
    if (unzGetCurrentFileInfo64(zip.get(), &info, rawName.data(), rawName.size(), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
      ++report.failed;
      continue;
    }
    const std::string raw(rawName.data(), std::min<size_t>(info.size_filename, kMaxNameBytes));
    const std::string name = SafeEntryName(raw, (info.flag & kUtf8NameFlag) != 0);
    if (name.empty() || SpecialFile(info)) {
      ++report.refused;
      continue;
    }
    const bool isFolder = name.back() == '/';
    const std::vector<std::string> parts = Split(name);
    // Checks the stated size before any folder is created. Folder entries skip the check.
    if (!isFolder && total + info.uncompressed_size > limitBytes) {
      report.stopped = true;
      return report;
    }
    // A file needs every part but the last opened as folders, while a folder entry opens (and
    // creates) all of its parts.
    Fd parent = OpenFolders(base.get(), parts, isFolder ? parts.size() : parts.size() - 1);
    if (parent.get() < 0) {
      ++report.failed;
      continue;
    }
    if (isFolder) {
      ++report.extracted;
      continue;
    }
    switch (WriteEntry(zip.get(), parent.get(), parts.back(), info.uncompressed_size, total,
                       limitBytes)) {
      case EntryOutcome::kWritten: ++report.extracted; break;
      case EntryOutcome::kFailed: ++report.failed; break;
      // kStop ends the whole archive, and files already extracted stay.
      case EntryOutcome::kStop: report.stopped = true; return report;
    }
  }
  return report;
}
