/*
 * ReadWholeFile opens without blocking and rejects folders, non-regular files and files over the
 * cap before reading; it then enforces the cap again while reading. WriteFileAtomically writes a
 * temporary sibling, syncs it, renames it over the target and then syncs the folder. Both report
 * failure through their return value.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

FileReadStatus ReadWholeFile(const std::string& path, std::string* out, size_t max_bytes) {
  out->clear();
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileReadStatus::kMissing : FileReadStatus::kError;
  struct stat st {};
  FileReadStatus status = FileReadStatus::kOk;
  if (fstat(fd, &st) != 0) {
    status = FileReadStatus::kError;
  } else if (S_ISDIR(st.st_mode)) {
    status = FileReadStatus::kError;
  } else if (!S_ISREG(st.st_mode) || static_cast<uintmax_t>(st.st_size) > max_bytes) {
    status = FileReadStatus::kRefused;
  }
  char buffer[16384];
  while (status == FileReadStatus::kOk) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n > 0) {
      // The file may grow while it is read: the cap holds for what is read, too.
      if (out->size() + static_cast<size_t>(n) > max_bytes) status = FileReadStatus::kRefused;
      else out->append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      status = FileReadStatus::kError;
    }
  }
  close(fd);
  if (status != FileReadStatus::kOk) out->clear();
  return status;
}

namespace {

// Loops over partial writes and retries on EINTR; any other error gives false.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Example: "a/b.xml" gives "a", "/b.xml" gives "/", and "b.xml" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, mode_t mode) {
  std::string temp = path + ".XXXXXX";
  // mkostemp replaces the six X's in place and creates the file 0600, which is why fchmod then
  // sets the wanted mode.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  // close runs even when an earlier step failed, so the descriptor is always released.
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced does not fail the write, because the rename has
  // already happened.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}
