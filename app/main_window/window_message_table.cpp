/*
 * Stores one row per message number in a map; Find answers null for a message with no row.
 */
#include "app/main_window/window_message_table.h"

bool WindowMessageTable::Add(UINT message, WindowMessageRow row) {
  if (!row.handler) return false;
  return rows_.emplace(message, std::move(row)).second;
}

const WindowMessageRow* WindowMessageTable::Find(UINT message) const {
  auto it = rows_.find(message);
  return it == rows_.end() ? nullptr : &it->second;
}
