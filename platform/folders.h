#pragma once
// The program folder (where the executable and its files lie) and the per-user folders.
#include <string>

#include "platform/private_folder.h"

// Folder of the executable, with a trailing slash.
std::wstring GetProgramFolder();
// Folder of the executable, without the trailing slash.
std::wstring GetProgramFolderNoSlash();

// A per-user base folder: $<xdg_variable> when it holds an absolute path, else
// $HOME/<below_home> when HOME is absolute (relative values are ignored, as the XDG
// base directory rules say). Without a trailing slash; empty when neither applies.
std::string UserBaseFolder(const char* xdg_variable, const char* below_home);

// UserBaseFolder("XDG_DATA_HOME", ".local/share") + "/<display name folder> Files/",
// with a trailing slash (see DisplayNameFolder). Empty when there is no usable home:
// there is no shared fallback, since another user could prepare it.
std::wstring GetDataFolder();
