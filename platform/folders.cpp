/*
 * Finds the program folder from VANTOR_PROGRAM_DIR or /proc/self/exe, and the per-user folders
 * from XDG variables or HOME. Trailing slashes are trimmed so that the parts callers append join
 * with exactly one slash.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "base/text_utf.h"
#include "platform/display_name.h"

namespace {

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  // readlink adds no terminating NUL, so n is the length. On failure the current folder is used.
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::wstring GetProgramFolderNoSlash() {
  // VANTOR_PROGRAM_DIR lets tests and tools point the program at another tree.
  if (const char* dir = std::getenv("VANTOR_PROGRAM_DIR"); dir && *dir) {
    std::string d(dir);
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return WideFromUtf8(d);
  }
  return WideFromUtf8(ExecutableFolder());
}

std::wstring GetProgramFolder() {
  std::wstring folder = GetProgramFolderNoSlash();
  if (folder.empty() || folder.back() != L'/') folder.push_back(L'/');
  return folder;
}

std::string UserBaseFolder(const char* xdg_variable, const char* below_home) {
  std::string base;
  if (const char* xdg = std::getenv(xdg_variable); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    std::string home_folder = home;
    while (home_folder.size() > 1 && home_folder.back() == '/') home_folder.pop_back();
    // A HOME of "/" gives "/.local/share", not "//.local/share".
    base = (home_folder == "/" ? "" : home_folder) + "/" + below_home;
  } else {
    return {};
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

std::wstring GetDataFolder() {
  const std::string base = UserBaseFolder("XDG_DATA_HOME", ".local/share");
  if (base.empty()) return {};
  // Example: the base /home/u/.local/share and the folder Vantor give /home/u/.local/share/Vantor
  // Files/.
  return WideFromUtf8(base + "/" + DisplayNameFolder() + " Files/");
}
