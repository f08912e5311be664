/*
 * Answers whether the caller is on the thread that constructed it, and hands tasks to the window
 * system's queue.
 */
#include "app/window_system_poster.h"

#include "tessel/core/backend/window_system.h"

WindowSystemPoster::WindowSystemPoster() : ui_thread_(std::this_thread::get_id()) {}

bool WindowSystemPoster::OnUiThread() const { return std::this_thread::get_id() == ui_thread_; }

void WindowSystemPoster::Post(std::function<void()> task) {
  WindowSystem::Get().PostTask(std::move(task));
}
