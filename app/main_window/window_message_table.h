#pragma once
// The main window's native messages, written as data: message number -> handler, and whether
// the toolkit's own handling runs afterwards. Messages without a row go to the toolkit alone.
#include <functional>
#include <map>

#include "tessel/core/native_messages.h"

struct WindowMessageRow {
  std::function<LRESULT(WPARAM wParam, LPARAM lParam)> handler;
  // The base handler (MDialog) runs after this one; its answer is then the one returned.
  bool then_base = false;
};

class WindowMessageTable {
 public:
  // False when the message has a row already or the handler is empty.
  bool Add(UINT message, WindowMessageRow row);
  const WindowMessageRow* Find(UINT message) const;
  size_t Size() const { return rows_.size(); }

 private:
  std::map<UINT, WindowMessageRow> rows_;
};

// Message numbers of the main window beyond the toolkit's (the values the desktop integration
// and other local processes know).
inline constexpr UINT kMsgMacroKeyEvent = 1654;  // a key forwarded while a macro is recorded
inline constexpr UINT kMsgTrayCallback = 1690;   // the tray icon's mouse events
inline constexpr UINT kMsgExitRequest = 1691;    // exit at once, with lParam kExitRequestCode
inline constexpr UINT kMsgTrayMenuAt = 1692;      // open the tray menu at screen point (w: x, l: y)
inline constexpr UINT kMsgTrayAvailable = 1693;   // the tray came (w 1) or went (w 0)
inline constexpr UINT kMsgTrayMenuChoice = 1694;  // an entry of the tray menu (l: its command)
inline constexpr UINT kMsgKeyMenuChoice = 1825;
inline constexpr UINT kMsgMacroMenuChoice = 1827;
inline constexpr UINT kMsgApplyLanguage = 2022;
inline constexpr LPARAM kExitRequestCode = 610;
