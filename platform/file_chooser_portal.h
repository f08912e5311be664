#pragma once
// The desktop's file chooser through the XDG desktop portal (org.freedesktop.portal.FileChooser
// on the session bus): OpenFile and SaveFile with one filter, the answer's file:// address
// turned into a path.
#include <atomic>
#include <string>

struct PortalFileRequest {
  bool save = false;
  std::string parent_window;  // "x11:<window id in hex>", or empty
  std::string title;          // UTF-8
  std::string filter_name;    // "Profile (*.xml)"
  std::string pattern;        // "*.xml"
  std::string current_name;   // the save dialog's proposed file name
};

enum class PortalOutcome {
  kChosen,
  kCancelled,    // the user closed the chooser
  kUnavailable,  // no session bus, no portal, or the call failed: use another dialog
};

struct PortalAnswer {
  PortalOutcome outcome = PortalOutcome::kUnavailable;
  std::string path;  // kChosen: the local path
};

// Asks the portal and waits for the user's answer on the calling thread (which must not be
// the UI thread: the chooser stays open as long as the user wants). `cancel` set from another
// thread ends the wait with kCancelled within a fraction of a second.
PortalAnswer AskPortalFileChooser(const PortalFileRequest& request,
                                  const std::atomic<bool>* cancel = nullptr);
