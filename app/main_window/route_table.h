#pragma once
// The main window's routing of control notifications, written as data: a table from
// (control id, event type) to the handler that acts on it. The frame adds its own rows, each
// page adds the rows its Routes() lists; a notification nobody listed is not handled and goes
// on to the toolkit's default handling.
//
// A row with event type kAnyEvent takes every event type of its control (the handler checks
// the type itself); a row for the exact type is preferred over it.
#include <cstddef>
#include <functional>
#include <map>
#include <utility>

#include "app/pages/page.h"

// Answers whether the notification was handled.
using RouteHandler = std::function<bool(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam)>;

class RouteTable {
 public:
  // Adds a row; false (and the table unchanged) when the pair is already routed or the
  // handler is empty: two owners of one notification are a mistake worth noticing.
  bool Add(unsigned id, unsigned event, RouteHandler handler);
  // Adds every row of the page's Routes() that goes to page.OnNotify; answers how many rows
  // were refused because another owner had them already.
  size_t AddPage(Page& page);

  // Whether a notification of this control and type has a row.
  bool Routes(unsigned id, unsigned event) const;
  // 1 when a row's handler handled it, 0 otherwise (no row, or the handler declined).
  LRESULT Dispatch(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) const;
  size_t Size() const { return rows_.size(); }

 private:
  const RouteHandler* Find(unsigned id, unsigned event) const;

  std::map<std::pair<unsigned, unsigned>, RouteHandler> rows_;
};
