#pragma once
// The layering of the source folders: which folder's headers each folder may include,
// and a reader that checks every `#include "folder/..."` of a source tree against it.
#include <filesystem>
#include <string>
#include <vector>

// One include that the layering forbids, with the rule it breaks.
struct LayeringBreach {
  std::string file;  // relative to the tree's root, e.g. "device/device_monitor.cpp"
  int line = 0;
  std::string included;  // as written, e.g. "app/task_codes.h"
  std::string rule;      // e.g. "device may include base, xml, ... (not app)"
};

// The folders whose includes are checked, lowest layer first.
const std::vector<std::string>& LayeredFolders();

// Every include in the layered folders under `root` that the layering forbids. An include
// whose first part names no folder of `root` (a system or third-party header) is not ours
// and is skipped; one that names a folder outside the layering (tests/, tools/, ...) is a
// breach, since the program's sources never reach into those.
std::vector<LayeringBreach> FindLayeringBreaches(const std::filesystem::path& root);

// "device/device_monitor.cpp:5: #include "app/task_codes.h" breaks the layering: ..."
std::string Describe(const LayeringBreach& breach);
