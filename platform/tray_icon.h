#pragma once
// The program's icon in the desktop's notification area. Its actions reach the main window
// through the sink: a left click (activate: bring the window back), and the two menu commands
// of its context menu, close behaviour (200) and exit (100).
//
// A desktop without a tray host offers no icon: Shown() stays false, and the window must not
// hide itself then (nothing could bring it back); it minimises instead.
#include <functional>
#include <memory>
#include <string>

// The tray menu's commands, as the main window's WM_COMMAND ids.
inline constexpr int kTrayCommandExit = 100;
inline constexpr int kTrayCommandCloseBehaviour = 200;

class TrayIcon {
 public:
  // Activation (0: the icon was clicked) or a menu command (100, 200); called on whatever
  // thread the tray runs on: the receiver hands it to the UI thread.
  using Sink = std::function<void(int command)>;
  // A tray that draws no menu itself asks for the program's own at a screen point.
  using ContextMenuSink = std::function<void(int x, int y)>;
  // The tray came or went (a panel started or quit).
  using AvailabilitySink = std::function<void(bool shown)>;

  virtual ~TrayIcon() = default;
  // Shows the icon with the tip; false when there is no tray to show it in.
  virtual bool Show(const std::wstring& tip, Sink sink) = 0;
  // Removes the icon; nothing happens when it is not shown.
  virtual void Remove() = 0;
  virtual bool Shown() const = 0;
  // The tip and the menu's two labels, in the current language.
  virtual void SetTexts(const std::wstring& tip, const std::wstring& close_behaviour,
                        const std::wstring& exit) {}
  virtual void SetContextMenuSink(ContextMenuSink sink) {}
  virtual void SetAvailabilitySink(AvailabilitySink sink) {}
};

// The tray of a desktop without a tray host: nothing is ever shown.
class NullTrayIcon final : public TrayIcon {
 public:
  bool Show(const std::wstring&, Sink) override { return false; }
  void Remove() override {}
  bool Shown() const override { return false; }
};


