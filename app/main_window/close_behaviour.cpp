/*
 * Turns the exit_mode setting and whether a tray icon is shown into the close button's action and
 * its tooltip text id.
 */
#include "app/main_window/close_behaviour.h"

namespace {
constexpr int kTextTooltipHide = 171;
constexpr int kTextTooltipExit = 172;

CloseAction OutOfSight(bool trayShown) {
  return trayShown ? CloseAction::kHide : CloseAction::kMinimise;
}
}  // namespace

CloseAction CloseActionFor(int exitMode, bool trayShown) {
  if (exitMode == kExitModeHide) return OutOfSight(trayShown);
  if (exitMode == kExitModeExit) return CloseAction::kExit;
  return CloseAction::kAsk;
}

CloseAction CloseActionAfterPrompt(int exitMode, bool trayShown) {
  // Any value other than 1 ends the program here, e.g. the 0 left by a dismissed dialog or an
  // unknown 5.
  return exitMode == kExitModeHide ? OutOfSight(trayShown) : CloseAction::kExit;
}

int CloseButtonTooltipText(int exitMode) {
  return exitMode == kExitModeExit ? kTextTooltipExit : kTextTooltipHide;
}
