#pragma once
// The udev rules that let the person at the seat open the keyboards' HID interfaces:
// one line per distinct USB identity (vid/pid) of every `mode` of config.xml, tagged
// "uaccess" so that logind's seat rules (73-seat-late.rules) grant the session an ACL on
// the hidraw node. The file's number (70) keeps it before those rules.
#include <string>
#include <vector>

namespace udevgen {

inline constexpr const char* kRulesFileName = "70-vantor.rules";

struct RulesResult {
  bool ok = false;
  std::string text;                   // the rules file, when ok
  std::vector<std::string> warnings;  // identities left out, one line each
  std::string error;                  // why there is no file, naming config.xml
};

// Reads <programFolder>/config.xml as the program does (vid and pid in hex, with or
// without "0x") and writes the rules. A vid or pid of 0 or beyond 16 bits is left out
// with a warning; a config.xml that is missing, malformed or lists no usable identity
// is an error.
RulesResult RulesFromConfig(const std::string& programFolder);

// One rule line (without the line break) for the identity.
std::string RuleLine(int vid, int pid);

}  // namespace udevgen
