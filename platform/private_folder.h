#pragma once
// Folders that hold the user's own files (settings, databases): created 0700, and used
// only when no other user can change them or what leads to them.
#include <string>

// Creates the folder (absolute path) and every missing parent, each with mode 0700.
// True when the folder exists afterwards, is a real folder (not a symlink) owned by
// this user, with its mode set to 0700, and every existing folder on the way is one only
// this user or root can change (owned by one of them, and not writable by other users
// unless sticky, as /tmp is). A relative or empty path is refused.
bool EnsureDirectory(const std::wstring& path);
