/*
 * Builds the allowed-include table and scans each source file of the layered folders, line by
 * line, for quoted includes whose first path part names another folder of the tree. A breach
 * records the file relative to the root, the one-based line, the include as written and a rule
 * text from RuleFor. Folders are walked in LayeredFolders order and the files within each are
 * sorted, so the breaches always come out in the same order.
 */
#include "include_layering.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

// Which folders each folder may include besides itself. Written once, here.
const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
  // keys, lighting and update share this one set, so none of them may include another of the three
  // or app.
  static const std::set<std::string> kFeatureLayer = {"device",   "protocol", "store",
                                                      "platform", "xml",      "base"};
  static const std::map<std::string, std::set<std::string>> kAllowed = {
      {"base", {}},
      {"xml", {"base"}},
      {"protocol", {"base"}},
      {"tessel", {"base"}},
      {"platform", {"base", "xml"}},
      {"store", {"base", "platform"}},
      {"device", {"base", "xml", "protocol", "platform", "store"}},
      {"emulator", {"device", "protocol", "base"}},
      {"keys", kFeatureLayer},
      {"lighting", kFeatureLayer},
      {"update", kFeatureLayer},
      {"app",
       {"base", "xml", "protocol", "tessel", "platform", "store", "device", "emulator", "keys",
        "lighting", "update"}},
  };
  return kAllowed;
}

// Lists the allowed folders in LayeredFolders order rather than set order. For platform including
// tests the text is "platform may include base, xml and itself, not tests".
std::string RuleFor(const std::string& folder, const std::string& included_folder) {
  const auto& allowed = AllowedIncludes().at(folder);
  std::string rule = folder + " may include ";
  if (allowed.empty()) {
    rule += "only itself";
  } else {
    std::string list;
    for (const auto& name : LayeredFolders()) {
      if (allowed.count(name)) list += (list.empty() ? "" : ", ") + name;
    }
    rule += list + " and itself";
  }
  return rule + ", not " + included_folder;
}

bool IsSourceFile(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".inc", ".c", ".cc", ".cpp"};
  return kExtensions.count(path.extension().string()) > 0;
}

void CheckFile(const fs::path& root, const fs::path& file, const std::string& folder,
               std::vector<LayeringBreach>& breaches) {
  // The pattern needs a quoted path containing a slash, and spaces are allowed around '#'. Angle
  // includes, includes without a folder, and lines with anything but whitespace before '#' (such
  // as "// #include") never match.
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"/]+)/([^"]*)\")");
  std::ifstream in(file);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::smatch match;
    if (!std::regex_search(text, match, kInclude)) continue;
    const std::string included_folder = match[1];
    // Includes of the file's own folder are skipped, and so are names with no folder under root,
    // such as system or third-party headers.
    if (included_folder == folder || !fs::is_directory(root / included_folder)) continue;
    if (AllowedIncludes().at(folder).count(included_folder)) continue;
    breaches.push_back({fs::relative(file, root).generic_string(), line,
                        included_folder + "/" + std::string(match[2]),
                        RuleFor(folder, included_folder)});
  }
}

}  // namespace

const std::vector<std::string>& LayeredFolders() {
  static const std::vector<std::string> kFolders = {"base",     "xml",      "protocol", "tessel",
                                                    "platform", "store",    "device",   "emulator",
                                                    "keys",     "lighting", "update",   "app"};
  return kFolders;
}

std::vector<LayeringBreach> FindLayeringBreaches(const fs::path& root) {
  std::vector<LayeringBreach> breaches;
  for (const auto& folder : LayeredFolders()) {
    if (!fs::is_directory(root / folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
    }
    // Sorting fixes the order of files within a folder, since the directory iterator's order is
    // unspecified.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) CheckFile(root, file, folder, breaches);
  }
  return breaches;
}

std::string Describe(const LayeringBreach& breach) {
  return breach.file + ":" + std::to_string(breach.line) + ": #include \"" + breach.included +
         "\" breaks the layering: " + breach.rule;
}
