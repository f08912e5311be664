#pragma once
// The database file on disk, apart from SQLite: what lies at its path, creating it private
// to the user, and removing it with its journals.
#include <string>

namespace store_file {

enum class PathKind {
  kMissing,  // nothing at the path
  kRegular,  // a regular file (not a symbolic link)
  kOther,    // a symbolic link, folder, device or pipe: never opened as a database
};

// What lies at the path itself; a symbolic link is not followed.
PathKind KindOf(const std::string& path);
// Creates an empty file readable and writable by the owner only (0600). Fails when
// anything, even a dangling symbolic link, is already at the path.
bool CreatePrivateFile(const std::string& path);
// Takes group and other permissions away from an existing regular file of ours (files
// written by older versions were 0644). A symbolic link is left alone.
void MakePrivate(const std::string& path);
// Removes the file and the journals SQLite may have left beside it.
void RemoveWithJournals(const std::string& path);
// Renames the file to path + suffix, or, when something is already there, to the first free
// name of path + suffix + "-2", "-3", ... (nothing is ever overwritten). Its journals move
// with it under the new name (a hot journal left behind would be played into the next
// file made at the path). Answers the new path; empty when the file could not be moved.
std::string MoveAsideWithJournals(const std::string& path, const std::string& suffix);

}  // namespace store_file
