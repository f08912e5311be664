// udevgen: writes the udev rules for the keyboards listed in config.xml.
//
//   udevgen <program folder holding config.xml> <rules file to write>
//
// Exit status 1 (the build stops) when config.xml is missing or malformed or the file
// cannot be written; identities left out are reported on stderr.
#include <cstdio>
#include <string>

#include "tools/udevgen/udev_rules.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: udevgen <folder holding config.xml> <rules file>\n");
    return 2;
  }
  const udevgen::RulesResult result = udevgen::RulesFromConfig(argv[1]);
  for (const std::string& warning : result.warnings)
    std::fprintf(stderr, "udevgen: warning: %s\n", warning.c_str());
  if (!result.ok) {
    std::fprintf(stderr, "udevgen: %s\n", result.error.c_str());
    return 1;
  }
  const std::string path = argv[2];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "udevgen: %s: cannot write\n", path.c_str());
    return 1;
  }
  const bool written =
      std::fwrite(result.text.data(), 1, result.text.size(), file) == result.text.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "udevgen: %s: cannot write\n", path.c_str());
    std::remove(path.c_str());
    return 1;
  }
  return 0;
}
