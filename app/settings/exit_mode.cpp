/*
 * Reads and writes the exit mode as a number setting: 1 minimises, 2 exits, any other value asks.
 */
#include "app/settings/exit_mode.h"

#include <string>

#include "platform/reg_settings.h"

namespace {
constexpr wchar_t kExitModeValue[] = L"exit_mode";
}  // namespace

ExitMode ReadExitMode() {
  switch (ReadRegSetting(kExitModeValue)) {
    case 1: return ExitMode::kMinimise;
    case 2: return ExitMode::kExit;
    default: return ExitMode::kAsk;
  }
}

void WriteExitMode(ExitMode mode) {
  // Stores the enum's integer value as text.
  WriteRegSetting(kExitModeValue, std::to_wstring(static_cast<int>(mode)));
}
