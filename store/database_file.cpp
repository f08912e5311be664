/*
 * Classifies and handles the database file on disk with plain POSIX calls. KindOf, built on lstat,
 * underlies the rest. MoveAsideWithJournals accepts only a regular file, picks through NameIsFree
 * a target whose own name and three journal names are all missing, and renames with
 * RENAME_NOREPLACE so that a name taken in between is skipped.
 */
#include "store/database_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace store_file {

PathKind KindOf(const std::string& path) {
  struct stat st {};
  // Any lstat failure, not only an absent entry, reads as kMissing; lstat describes a symbolic
  // link itself, which S_ISREG rejects.
  if (lstat(path.c_str(), &st) != 0) return PathKind::kMissing;
  return S_ISREG(st.st_mode) ? PathKind::kRegular : PathKind::kOther;
}

bool CreatePrivateFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void MakePrivate(const std::string& path) {
  // O_NONBLOCK: should a pipe have replaced the file meanwhile, opening it must not hang.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // The checks run on the opened descriptor, so they describe the same object that fchmod changes;
  // masking with 0700 turns 0644 into 0600 and also drops set-id and sticky bits.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
      (st.st_mode & 077) != 0) {
    fchmod(fd, st.st_mode & 0700);
  }
  close(fd);
}

namespace {

constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// rename() that never replaces what is already at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool NameIsFree(const std::string& path) {
  if (KindOf(path) != PathKind::kMissing) return false;
  for (const char* journal : kJournalSuffixes) {
    if (KindOf(path + journal) != PathKind::kMissing) return false;
  }
  return true;
}

}  // namespace

void RemoveWithJournals(const std::string& path) {
  for (const char* suffix : kJournalSuffixes) unlink((path + suffix).c_str());
  unlink(path.c_str());
}

std::string MoveAsideWithJournals(const std::string& path, const std::string& suffix) {
  if (KindOf(path) != PathKind::kRegular) return {};
  constexpr int kMaxTries = 1000;
  for (int n = 1; n <= kMaxTries; ++n) {
    // With suffix ".bad" the tries are path.bad, path.bad-2, path.bad-3 and so on up to
    // path.bad-1000, after which an empty string is answered.
    const std::string target = path + suffix + (n == 1 ? "" : "-" + std::to_string(n));
    if (!NameIsFree(target)) continue;
    if (!RenameNoReplace(path, target)) {
      if (errno == EEXIST) continue;  // taken meanwhile
      return {};
    }
    for (const char* journal : kJournalSuffixes) {
      if (KindOf(path + journal) == PathKind::kRegular) {
        RenameNoReplace(path + journal, target + journal);
      }
    }
    return target;
  }
  return {};
}

}  // namespace store_file
