#pragma once
// One tab page of the main window. A page creates its controls, places them, turns the
// notifications routed to it into calls on feature objects and re-reads its texts; it holds
// no rule of its own (those live on plain structs that tests drive without a window).
#include <vector>

#include "tessel/core/geometry.h"
#include "tessel/core/messages.h"

class MDialog;
class MTabLayout;

// The event type of a route that passes every type: the page checks the type itself.
inline constexpr unsigned kAnyEvent = 0;

// One row of the main window's routing table: notifications of control `id` with event type
// `event` (or every type, kAnyEvent) go to the page that listed it.
struct PageRoute {
  unsigned id;
  unsigned event;
};

class Page {
 public:
  virtual ~Page() = default;
  // Creates the page's controls on `layout` (one of `dialog`'s page panels) with empty
  // rectangles; Layout places them.
  virtual void Build(MDialog& dialog, MTabLayout& layout) = 0;
  // Places the controls; `area` is the page panel's rectangle in client coordinates.
  virtual void Layout(const MRect& area) = 0;
  // The notifications this page handles; the main window builds its routing table from them.
  virtual std::vector<PageRoute> Routes() const = 0;
  // A routed notification; answers true when it was handled.
  virtual bool OnNotify(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) = 0;
  // Sets every text of the page again from the current language.
  virtual void ApplyLanguage() = 0;
  // The page came into view (true) or left it.
  virtual void OnShown(bool /*shown*/) {}
};
