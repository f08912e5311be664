#pragma once
// Per-user settings: decimal-text values in
// $XDG_CONFIG_HOME/<display name folder>/settings.ini (default ~/.config; see
// DisplayNameFolder), section [Settings]. Value names are "LCID" and "exit_mode".
// The file is 0600 in a 0700 folder that must be this user's (EnsureDirectory); in a
// folder that is not, nothing is read or written.
//
// A settings file that ReadWholeFile refuses (a FIFO, a device, a symlink to one, more
// than 1 MiB) reads like an unreadable one and is never written over: it is not ours to
// replace, and whatever it holds stays for the user to inspect. Settings then keep
// their defaults for this run.
#include <string>

// The settings file path; empty when neither XDG_CONFIG_HOME nor HOME gives an absolute
// folder.
std::wstring GetSettingsFilePath();

// The value as a number (leading blanks, an optional sign and the leading digits;
// 0 when there are none, clamped to the int range). A missing settings file is created
// (empty, 0600) and 0 is returned; any failure returns 0.
int ReadRegSetting(const std::wstring& name);

// Stores the text under the name. The settings folder is created (0700) when missing;
// when the file cannot be read, is refused or cannot be written nothing changes. The old
// file is replaced atomically.
void WriteRegSetting(const std::wstring& name, const std::wstring& text);

// ReadRegSetting of "LCID", except that 2052 is returned when the settings file cannot
// be read, or is missing and cannot be created.
int ReadLanguageSetting();
// Stores "LCID" as decimal text.
void WriteLanguageSetting(int language);
