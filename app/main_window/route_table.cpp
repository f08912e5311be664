/*
 * Holds the (control id, event) rows in an ordered map. Add refuses duplicates and empty handlers,
 * and AddPage turns each page route into a row that calls that page's OnNotify. Find and Dispatch
 * try the exact event first, then the kAnyEvent row.
 */
#include "app/main_window/route_table.h"

bool RouteTable::Add(unsigned id, unsigned event, RouteHandler handler) {
  if (!handler) return false;
  // emplace keeps an existing row, and .second tells whether one was added.
  return rows_.emplace(std::make_pair(id, event), std::move(handler)).second;
}

size_t RouteTable::AddPage(Page& page) {
  size_t refused = 0;
  for (const PageRoute& route : page.Routes()) {
    const bool added =
        Add(route.id, route.event, [&page](unsigned id, unsigned code, WPARAM w, LPARAM l) {
          return page.OnNotify(id, code, w, l);
        });
    if (!added) ++refused;
  }
  return refused;
}

const RouteHandler* RouteTable::Find(unsigned id, unsigned event) const {
  if (auto exact = rows_.find({id, event}); exact != rows_.end()) return &exact->second;
  if (auto any = rows_.find({id, kAnyEvent}); any != rows_.end()) return &any->second;
  return nullptr;
}

bool RouteTable::Routes(unsigned id, unsigned event) const { return Find(id, event) != nullptr; }

LRESULT RouteTable::Dispatch(unsigned id, unsigned code, WPARAM wParam, LPARAM lParam) const {
  const RouteHandler* handler = Find(id, code);
  if (handler == nullptr) return 0;
  // A copy: the handler may change the table (a page rebuilt by a language switch).
  const RouteHandler call = *handler;
  return call(id, code, wParam, lParam) ? 1 : 0;
}
