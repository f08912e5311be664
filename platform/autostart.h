#pragma once
// Starting the program with the desktop session: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<stem>.desktop (default ~/.config), where the stem is the
// display name's file-name stem (FileNameStem, as the lock and the socket use). Present and
// not disabled means on. The entry starts the executable that is running now.
//
// The file is written 0600 in a 0700 folder that must be this user's (EnsureDirectory);
// an entry that cannot be written or removed is reported, never pretended.
#include <string>

// Path of the entry; empty when neither XDG_CONFIG_HOME nor HOME gives an absolute folder.
std::string AutostartFilePath();

// Whether the desktop would start the program: the entry is a readable regular file whose
// "Desktop Entry" group neither hides it (Hidden=true) nor switches it off
// (X-GNOME-Autostart-enabled=false).
bool IsAutostartEnabled();

// Writes (on) or removes (off) the entry. Answers whether the entry is now as asked; on
// failure (no configuration home, a folder that cannot be made or is not ours, a full disk)
// nothing else changes. A user's own disabled entry is replaced when turning on.
bool SetAutostartEnabled(bool on);

// The text of the entry that starts `executable` under `name`.
std::string AutostartEntryText(const std::wstring& name, const std::string& executable);

// One argument of an Exec line, quoted as desktop files require (double
// quotes; '"', '`', '$' and '\' escaped with a backslash; '%' doubled), then written as a
// string value ('\' doubled again, line breaks and tabs as escapes).
std::string DesktopExecArgument(const std::string& argument);

// The running executable (/proc/self/exe); empty when it cannot be read.
std::string RunningExecutablePath();
