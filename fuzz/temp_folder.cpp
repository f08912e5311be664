/*
 * Creates a uniquely named folder under /dev/shm when that is a writable directory, else under an
 * absolute $TMPDIR or /tmp, and removes it with all its contents on destruction. The helpers make
 * subfolders and write whole files, and abort the process when a write fails.
 */
#include "fuzz/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string TempBase() {
  struct stat st {};
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  const char* tmp = std::getenv("TMPDIR");
  // A relative or empty TMPDIR falls back to /tmp.
  return tmp && *tmp == '/' ? tmp : "/tmp";
}

}  // namespace

TempFolder::TempFolder(const char* prefix) {
  std::string pattern = TempBase() + "/" + prefix + ".XXXXXX";
  // mkdtemp rewrites the six X's in place, so it is given the string's own buffer.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

void WriteFileOrDie(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  while (ok && !bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    // A short write keeps the unwritten rest, e.g. 10 bytes with 4 written leave 6 for the next
    // pass.
    if (ok) bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
  if (!ok) {
    std::perror(path.c_str());
    std::abort();
  }
}
