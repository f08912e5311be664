#pragma once
// What the close button does, stored as "exit_mode" in the settings file.
enum class ExitMode {
  kAsk = 0,       // absent, "0" or anything unreadable: ask with the close-behaviour dialog
  kMinimise = 1,  // keep running in the tray (minimised where there is no tray)
  kExit = 2,      // end the program
};

// Only "1" and "2" (as numbers) choose; every other value asks again.
ExitMode ReadExitMode();
void WriteExitMode(ExitMode mode);
