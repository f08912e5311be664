#pragma once
// What the device monitor and the worker tell the window about the keyboard's connection.
// The calls say what happened; how it looks (icons, texts, tabs) is the window's business
// (app/connection_presenter.h). They come from the worker thread: app/ui_thread_views.h
// hands them to the UI thread, so an implementation of the window runs on that thread only.
#include <string>
#include <vector>

// How the program reaches the keyboard.
enum class ConnectionKind {
  kNone,      // no interface of a configured identity is open
  kCable,     // the keyboard's own cable
  kReceiver,  // the 2.4 GHz receiver (whether or not its keyboard answers)
};

class ConnectionView {
 public:
  virtual ~ConnectionView() = default;

  // The way the keyboard is reached now.
  virtual void ShowConnection(ConnectionKind kind) = 0;
  // Whether the model title says connected.
  virtual void ShowDeviceTitle(bool connected) = 0;
  // The keyboard answers and can be configured (true), or no longer (false): the pages that
  // configure it are offered or withdrawn.
  virtual void ShowPages(bool visible) = 0;
  // The pages are laid out for the command family of the device_type.
  virtual void LayOutPagesFor(int deviceType) = 0;
  // The models whose keyboard is present now; every other model of the list is not.
  virtual void ShowPresentModels(const std::vector<int>& deviceTypes) = 0;
  // Interfaces of listed keyboards that were found but may not be opened by this user (their
  // paths; empty when there are none).
  virtual void ShowDeniedInterfaces(const std::vector<std::string>& paths) {}
  // Battery percentage (0-100).
  virtual void ShowBattery(int level) = 0;
  // A device task runs (true) or has ended (false); the window takes no input meanwhile.
  virtual void ShowDeviceBusy(bool busy) = 0;

  // What the worker reads back: whether the lighting page is on screen (live colours are
  // drawn only then).
  virtual bool LightingPageShown() const = 0;
  // Whether the main window is on screen (neither hidden in the tray nor minimised). Out of
  // sight nothing is drawn, so the worker only keeps the keyboard's status up to date.
  virtual bool MainWindowShown() const { return true; }
};
