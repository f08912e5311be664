/*
 * Maps task codes to names through a fixed table, and keeps each code's registered routine in a
 * map guarded by a mutex. Known and Name read only the table, so they take no lock. Register
 * refuses codes the table lacks, and Run looks up the routine under the lock but calls it outside.
 */
#include "app/task_table.h"

#include "app/task_codes.h"

namespace {

struct TaskName {
  int code;
  const char* name;
};

constexpr TaskName kTasks[] = {
    {TASK_STARTUP, "TASK_STARTUP"},
    {TASK_DEVICE_ARRIVED, "TASK_REFRESH_DEVICE"},
    {TASK_DEVICE_REMOVED, "TASK_REFRESH_DEVICE"},
    {TASK_SWITCH_DEVICE, "TASK_SWITCH_DEVICE"},
    {TASK_LOAD_PAGES, "TASK_LOAD_PAGES"},
    {TASK_SEND_KEYS, "TASK_SEND_KEYS"},
    {TASK_CLEAR_DELETED_MACRO, "TASK_CLEAR_DELETED_MACRO"},
    {TASK_RESEND_ALL_KEYS, "TASK_RESEND_ALL_KEYS"},
    {TASK_SEND_LIGHT, "TASK_SEND_LIGHT"},
    {TASK_SEND_KEY_COLOURS, "TASK_SEND_KEY_COLOURS"},
    {TASK_FACTORY_RESET, "TASK_FACTORY_RESET"},
    {TASK_CHECK_SOFTWARE, "TASK_CHECK_SOFTWARE"},
    {TASK_CHECK_FIRMWARE, "TASK_CHECK_FIRMWARE"},
    {TASK_CHECK_DONGLE, "TASK_CHECK_DONGLE"},
    {TASK_UPDATE_SOFTWARE, "TASK_UPDATE_SOFTWARE"},
    {TASK_UPDATE_FIRMWARE, "TASK_UPDATE_FIRMWARE"},
    {TASK_UPDATE_DONGLE, "TASK_UPDATE_DONGLE"},
    {TASK_RESYNC, "TASK_RESYNC"},
};

}  // namespace

// A code is known when its name is non-empty, and every entry of kTasks has a name.
bool TaskTable::Known(int code) { return Name(code)[0] != '\0'; }

const char* TaskTable::Name(int code) {
  for (const TaskName& task : kTasks) {
    if (task.code == code) return task.name;
  }
  return "";
}

std::string TaskTable::RemovalLine(int code) {
  std::string line = "vantor: task code " + std::to_string(code);
  // For example, code 11 gives "vantor: task code 11 has no routine; removed".
  if (Known(code)) line += std::string(" (") + Name(code) + ")";
  return line + " has no routine; removed\n";
}

bool TaskTable::Register(int code, TaskRoutine routine) {
  if (!Known(code)) return false;
  // Registering a code again replaces its routine.
  std::lock_guard guard(lock_);
  if (routine) {
    routines_[code] = std::move(routine);
  } else {
    routines_.erase(code);
  }
  return true;
}

bool TaskTable::HasRoutine(int code) const {
  std::lock_guard guard(lock_);
  return routines_.count(code) != 0;
}

bool TaskTable::Run(int code) const {
  TaskRoutine routine;
  {
    std::lock_guard guard(lock_);
    auto it = routines_.find(code);
    if (it == routines_.end()) return false;
    // The routine is copied and then called after the lock is released. This lets a routine
    // register or run routines without deadlocking on the non-recursive mutex.
    routine = it->second;
  }
  routine();
  return true;
}
