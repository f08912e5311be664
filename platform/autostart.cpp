/*
 * Manages an XDG autostart entry for the running program. `IsAutostartEnabled` reads the entry and
 * treats Hidden=true or X-GNOME-Autostart-enabled=false as off. `SetAutostartEnabled` either
 * removes the entry or writes it atomically, then checks it again with `IsAutostartEnabled`, so
 * the answer matches what the desktop would read. The Exec value is escaped in two layers: first
 * quoting, then string escapes.
 */
#include "platform/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>

#include "base/text_utf.h"
#include "platform/display_name.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/ini_text.h"
#include "platform/private_folder.h"

namespace {

constexpr char kGroup[] = "Desktop Entry";
constexpr mode_t kFileMode = 0600;

// An empty base makes the folder and the path empty, and every caller then fails or reports off.
std::string AutostartFolder() {
  const std::string base = UserBaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? std::string() : base + "/autostart";
}

// Only these three spellings count; a missing key is neither true nor false.
bool IsTrue(const std::optional<std::string>& value) {
  return value && (*value == "true" || *value == "True" || *value == "TRUE");
}
bool IsFalse(const std::optional<std::string>& value) {
  return value && (*value == "false" || *value == "False" || *value == "FALSE");
}

// A display name as a one-line string value: control characters become spaces.
std::string DesktopStringValue(const std::wstring& text) {
  // Bytes of multi-byte UTF-8 sequences are 0x80 or above after the unsigned cast, so they pass
  // through unchanged.
  std::string value;
  for (char c : Utf8FromWide(text)) {
    if (c == '\\') value += "\\\\";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) value += ' ';
    else value += c;
  }
  return value;
}

}  // namespace

std::string AutostartFilePath() {
  const std::string folder = AutostartFolder();
  // The file name is the display name's stem plus ".desktop", inside the autostart folder.
  return folder.empty() ? std::string() : folder + "/" + FileNameStem(DisplayName()) + ".desktop";
}

bool IsAutostartEnabled() {
  const std::string path = AutostartFilePath();
  if (path.empty()) return false;
  std::string text;
  // A missing or unreadable entry means off.
  if (ReadWholeFile(path, &text) != FileReadStatus::kOk) return false;
  if (IsTrue(FindIniValue(text, kGroup, "Hidden"))) return false;
  if (IsFalse(FindIniValue(text, kGroup, "X-GNOME-Autostart-enabled"))) return false;
  return true;
}

std::string DesktopExecArgument(const std::string& argument) {
  // First the quoting rules of the Exec key ...
  std::string quoted = "\"";
  for (char c : argument) {
    // Example: a$b becomes "a\$b" after quoting, then "a\\$b" once the string escape doubles the
    // backslash; a '%' becomes '%%'.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // ... then the escapes of a string value, which are undone before the quoting is read.
  std::string value;
  for (char c : quoted) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

std::string AutostartEntryText(const std::wstring& name, const std::string& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         DesktopStringValue(name) +
         "\n"
         "Exec=" +
         DesktopExecArgument(executable) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::string RunningExecutablePath() {
  char buffer[PATH_MAX];
  // `readlink` does not terminate the buffer, so the length it returns bounds the string; zero or
  // an error gives an empty path.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

bool SetAutostartEnabled(bool on) {
  const std::string folder = AutostartFolder();
  const std::string path = AutostartFilePath();
  if (folder.empty() || path.empty()) return false;
  if (!on) {
    // An entry that was already absent counts as removed; any other unlink error is reported as
    // failure.
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return !IsAutostartEnabled();
    return false;
  }
  const std::string executable = RunningExecutablePath();
  if (executable.empty()) return false;
  if (!EnsureDirectory(WideFromUtf8(folder))) return false;
  // The entry is written only after the executable is known and the folder exists; the answer is
  // the re-read state.
  if (!WriteFileAtomically(path, AutostartEntryText(DisplayName(), executable), kFileMode))
    return false;
  return IsAutostartEnabled();
}
