#pragma once
// The tray icon of desktops that follow the StatusNotifierItem convention (KDE Plasma, GNOME
// with the AppIndicator extension, most panels): an item object on the session bus, registered
// with the desktop's watcher, its menu offered over com.canonical.dbusmenu.
//
// D-Bus runs on a thread of its own with its own GLib main context; clicks and menu commands
// reach the sinks from that thread. A watcher that appears later (the panel starts after the
// program, or restarts) gets the item again. The icon counts as shown only while a watcher
// holds it and a host (a panel) is there to draw it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/tray_icon.h"

// One size of the icon: ARGB32 pixels, row by row.
struct TrayPixmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

struct SniTrayOptions {
  std::string bus_address;  // empty: the session bus
  std::string icon_name = "vantor";
  std::string icon_theme_path;  // a folder holding the named icon, for hosts that look there
  std::vector<TrayPixmap> pixmaps;
};

class SniTray final : public TrayIcon {
 public:
  explicit SniTray(SniTrayOptions options);
  ~SniTray() override;
  SniTray(const SniTray&) = delete;
  SniTray& operator=(const SniTray&) = delete;

  // Starts offering the item on the bus, without waiting for it. Whether a tray shows it is
  // Shown(), which can change at any time (never true without a bus).
  bool Show(const std::wstring& tip, Sink sink) override;
  void Remove() override;
  bool Shown() const override;
  void SetTexts(const std::wstring& tip, const std::wstring& close_behaviour,
                const std::wstring& exit) override;
  void SetContextMenuSink(ContextMenuSink sink) override;
  void SetAvailabilitySink(AvailabilitySink sink) override;

  // The bus name the item owns ("org.kde.StatusNotifierItem-<pid>-1").
  std::string BusName() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::thread thread_;
};
