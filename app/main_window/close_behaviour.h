#pragma once
// What the close button (and the desktop's close request, Alt+F4) does, by the "exit_mode"
// setting: 0 or absent (or anything unreadable) asks with the close-behaviour dialog, 1 keeps
// the program running out of sight, 2 ends it. Out of sight means hidden when a tray icon can
// bring the window back, minimised when there is none (a hidden window without a tray would
// be lost to the user).
class MDialog;

inline constexpr wchar_t kExitModeSetting[] = L"exit_mode";
inline constexpr int kExitModeAsk = 0;
inline constexpr int kExitModeHide = 1;
inline constexpr int kExitModeExit = 2;

enum class CloseAction { kAsk, kHide, kMinimise, kExit };

// Before the dialog: the setting as read.
CloseAction CloseActionFor(int exitMode, bool trayShown);
// After the dialog: the setting read again; no choice (still 0) ends the program.
CloseAction CloseActionAfterPrompt(int exitMode, bool trayShown);

// The close button's tooltip text id: "exit the program" when the setting says so, else
// "minimise to the tray".
int CloseButtonTooltipText(int exitMode);

// The close-behaviour dialog: shown modally over the main window; the user's choice is
// stored as "exit_mode" (closing it without a choice stores nothing).
class CloseBehaviourPrompt {
 public:
  virtual ~CloseBehaviourPrompt() = default;
  virtual void Ask(MDialog& owner) = 0;
};

// Stands in until a dialog is bound: makes no choice, so the close button ends the program
// while "exit_mode" is unset.
class NoCloseBehaviourPrompt final : public CloseBehaviourPrompt {
 public:
  void Ask(MDialog&) override {}
};
