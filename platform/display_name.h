#pragma once
// The program's display name (config.xml's <software name>), which names the settings
// folder, the data folder, the lock and the socket. Start-up passes it in once; until
// then it is "Vantor".
#include <string>

// An empty name is ignored.
void SetDisplayName(const std::wstring& name);
std::wstring DisplayName();

// File-name stem for a display name: letters, digits, '.', '-', '_' kept (no leading
// '.'), at most 48 bytes; a name that had to be changed gets a hash of the full name
// added, so different names keep different stems.
std::string FileNameStem(const std::wstring& name);

// The display name as one folder name (UTF-8): the name itself when it is a plain name
// (no '/', no control characters, no leading '.', not too long), so the folders of
// ordinary names such as "Test Board" stay where they are; otherwise FileNameStem.
std::string DisplayNameFolder();
