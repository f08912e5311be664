#include "platform/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/text_utf.h"

namespace {

constexpr mode_t kPrivateMode = 0700;

// A folder on the way may be passed through when only this user or root can change
// its entries: owned by one of them and writable by nobody else, except that a sticky
// folder (/tmp) keeps others from renaming or removing what is ours. Group write is
// accepted for our own primary group (the usual one-user group).
bool MayPassThrough(const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != geteuid() && st.st_uid != 0) return false;
  if (st.st_mode & S_ISVTX) return true;
  if (st.st_mode & S_IWOTH) return false;
  return !(st.st_mode & S_IWGRP) || st.st_gid == getegid();
}

// One folder on the way: created (0700) when missing. A symlink here was placed by
// this user or root (its parent passed), so the folder it leads to is judged instead.
bool PassThrough(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    if (mkdir(path.c_str(), kPrivateMode) != 0 && errno != EEXIST) return false;
    if (lstat(path.c_str(), &st) != 0) return false;
  }
  if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) return false;
  return MayPassThrough(st);
}

// The folder itself: ours, a real folder, 0700. Opened without following a symlink,
// so the checks and the mode change apply to what is actually there.
bool MakePrivate(const std::string& path) {
  if (mkdir(path.c_str(), kPrivateMode) != 0 && errno != EEXIST) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  if (ok && (st.st_mode & 07777) != kPrivateMode) ok = fchmod(fd, kPrivateMode) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool EnsureDirectory(const std::wstring& path) {
  std::string p = Utf8FromWide(path);
  if (p.empty() || p.front() != '/') return false;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p == "/") return false;  // never ours
  if (!PassThrough("/")) return false;
  for (size_t slash = p.find('/', 1); slash != std::string::npos; slash = p.find('/', slash + 1)) {
    if (!PassThrough(p.substr(0, slash))) return false;
  }
  return MakePrivate(p);
}
