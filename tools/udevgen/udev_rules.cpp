/*
 * Builds the udev rules text from config.xml. RulesFromConfig first checks that the file parses as
 * XML with a config element, because the loader alone would read a broken file as an empty list.
 * It then lets DescriptionLoader fill a KeyboardModel and turns each mode's vid/pid into one
 * RuleLine. Identities outside 1..0xFFFF are dropped with a warning, repeated ones are dropped
 * silently, and a result with no lines at all is an error.
 */
#include "tools/udevgen/udev_rules.h"

#include <cstdio>
#include <set>
#include <utility>

#include "base/text_utf.h"
#include "device/description_loader.h"
#include "device/keyboard_model.h"
#include "xml/xml_document.h"

namespace udevgen {

namespace {

// Four lowercase hex digits, zero padded: 0x4D8 gives "04d8". The buffer of 8 holds any value up
// to 0xFFFF.
std::string Hex4(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

bool IsUsbId(int value) { return value > 0 && value <= 0xFFFF; }

}  // namespace

std::string RuleLine(int vid, int pid) {
  return "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + Hex4(vid) + "\", ATTRS{idProduct}==\"" +
         Hex4(pid) + "\", TAG+=\"uaccess\"";
}

RulesResult RulesFromConfig(const std::string& programFolder) {
  RulesResult result;
  KeyboardModel model;
  DescriptionLoader loader(model, WideFromUtf8(programFolder), nullptr);
  const std::string configPath = Utf8FromWide(loader.ConfigPath());

  // The loader reads a malformed file as an empty list; the build must say so instead.
  XmlDocument doc;
  if (!LoadWellFormedXml(doc, loader.ConfigPath()) || !doc.FindElement(L"config")) {
    result.error = configPath + ": cannot be read or is not a well-formed config.xml";
    return result;
  }
  loader.LoadDeviceList();

  std::string rules =
      "# Written by udevgen from config.xml: the person at the seat may open the HID\n"
      "# interfaces of these keyboards (uaccess becomes an ACL in 73-seat-late.rules).\n";
  // Keyed by the (vid, pid) pair, so several modes sharing one identity yield a single rule line.
  std::set<std::pair<int, int>> seen;
  for (const DeviceModeEntry& mode : model.deviceModes) {
    if (!IsUsbId(mode.vid) || !IsUsbId(mode.pid)) {
      result.warnings.push_back(configPath + ": " + Utf8FromWide(mode.productName) + " mode " +
                                std::to_string(mode.mode) + " (\"" + Utf8FromWide(mode.desc) +
                                "\") has no usable vid/pid, left out");
      continue;
    }
    if (!seen.insert({mode.vid, mode.pid}).second) continue;
    rules += RuleLine(mode.vid, mode.pid) + "\n";
  }
  // Tests the accepted identities, not deviceModes, so a config whose modes all lack usable ids is
  // still an error.
  if (seen.empty()) {
    result.error = configPath + ": lists no keyboard with a usable vid/pid";
    return result;
  }
  result.ok = true;
  result.text = std::move(rules);
  return result;
}

}  // namespace udevgen
