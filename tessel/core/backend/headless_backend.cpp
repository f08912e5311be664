/*
 * Implements the headless back end. A mutex-guarded map from handle to WindowState records what
 * each native call asked for, and Present copies the given rectangles of a painted frame into the
 * window's own surface. The synthetic input methods update pointer, button and key state and queue
 * events, which the next WaitEvents hands to the sink. Tests read the results back through
 * GetWindowState, PixelAt and SaveFrame.
 */
#include "tessel/core/backend/headless_backend.h"

#include <cstring>

#include "tessel/core/backend/window_system.h"
#include "tessel/core/colour.h"

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
  // Each window owns one reference to its frame surface, released here.
  for (auto& [h, w] : windows_)
    if (w.frame) cairo_surface_destroy(w.frame);
}

bool HeadlessBackend::CreateNativeWindow(HWND hwnd, const NativeWindowSpec& spec) {
  std::lock_guard guard(lock_);
  // operator[] makes a new state or reuses the one already kept for this handle; a new window
  // stays hidden until ShowNativeWindow.
  WindowState& w = windows_[hwnd];
  w.rect = spec.rect;
  w.title = spec.title;
  w.topmost = spec.topmost;
  w.tool = spec.tool;
  w.popup_menu = spec.popup_menu;
  return true;
}

void HeadlessBackend::DestroyNativeWindow(HWND hwnd) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return;
  if (it->second.frame) cairo_surface_destroy(it->second.frame);
  windows_.erase(it);
  // Destroying the capturing window clears the capture, so CaptureWindow no longer answers a
  // handle that has gone.
  if (capture_ == hwnd) capture_ = nullptr;
}

// Only the shown flag is recorded; activation is ignored.
void HeadlessBackend::ShowNativeWindow(HWND hwnd, bool show, bool) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.shown = show;
}

void HeadlessBackend::MoveNativeWindow(HWND hwnd, const MRect& rect) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.rect = rect;
}

void HeadlessBackend::SetNativeTitle(HWND hwnd, const std::wstring& title) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.title = title;
}

void HeadlessBackend::SetNativeTopmost(HWND hwnd, bool on) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.topmost = on;
}

void HeadlessBackend::SetNativeOpacity(HWND hwnd, uint8_t alpha) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it != windows_.end()) it->second.opacity = alpha;
}

void HeadlessBackend::SetNativeIcon(HWND hwnd, cairo_surface_t* icon) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  // Only whether an icon was set is kept, not the surface.
  if (it != windows_.end()) it->second.has_icon = icon != nullptr;
}

void HeadlessBackend::SetNativeCapture(HWND hwnd, bool on) {
  std::lock_guard guard(lock_);
  // A release from a window that does not hold the capture leaves the capture alone.
  if (on) capture_ = hwnd;
  else if (capture_ == hwnd) capture_ = nullptr;
}

bool HeadlessBackend::Present(HWND hwnd, cairo_surface_t* frame, const MRect* rects, int count,
                              bool per_pixel_alpha) {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end() || frame == nullptr) return false;
  WindowState& w = it->second;
  const int width = cairo_image_surface_get_width(frame);
  const int height = cairo_image_surface_get_height(frame);
  // The surface is rebuilt when the size changes; cairo clears a new image surface, so areas not
  // yet presented stay transparent.
  if (w.frame == nullptr || cairo_image_surface_get_width(w.frame) != width ||
      cairo_image_surface_get_height(w.frame) != height) {
    if (w.frame) cairo_surface_destroy(w.frame);
    w.frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  cairo_surface_flush(frame);
  // Both surfaces are flushed before their bytes are touched directly, and the copy is marked
  // dirty afterwards so cairo rereads it.
  cairo_surface_flush(w.frame);
  const uint8_t* src = cairo_image_surface_get_data(frame);
  uint8_t* dst = cairo_image_surface_get_data(w.frame);
  const int ss = cairo_image_surface_get_stride(frame);
  const int ds = cairo_image_surface_get_stride(w.frame);
  MRect shown;
  for (int i = 0; i < count; ++i) {
    // Each rectangle is clipped to the frame: (-10,0,30,20) in a 100x50 frame becomes (0,0,30,20).
    // Rows are copied four bytes per pixel at each surface's own stride.
    const MRect r = rects[i].Intersect(MRect(0, 0, width, height));
    if (r.IsEmpty()) continue;
    // The copied area is accumulated for last_present.
    shown = shown.Union(r);
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(dst + y * ds + r.left * 4, src + y * ss + r.left * 4, r.Width() * 4);
  }
  cairo_surface_mark_dirty(w.frame);
  w.per_pixel_alpha = per_pixel_alpha;
  // Counts every accepted call, even one whose rectangles all fell outside the frame.
  ++w.presents;
  w.last_present = shown;
  return true;
}

MPoint HeadlessBackend::GetCursorPos() {
  std::lock_guard guard(lock_);
  return cursor_pos_;
}

void HeadlessBackend::WaitEvents(int timeout_ms, BackendSink& sink) {
  std::deque<Event> batch;
  {
    std::lock_guard guard(lock_);
    // The queue is swapped out under the lock and delivered after it is released, so sink handlers
    // can queue more input; such events wait for the next call.
    batch.swap(events_);
  }
  // Taking the flag consumes the wake request.
  const bool woken = woken_.exchange(false);
  // A zero time-out only polls: it never moves the clock and never stalls.
  if (batch.empty() && !woken && timeout_ms != 0) {
    if (timeout_ms > 0) {
      // With auto-advance a wait jumps the clock by its whole time-out (1000 plus 250 gives 1250);
      // without it the wait returns at once.
      if (auto_advance_) clock_ += timeout_ms;
    } else if (idle_hook_) {
      idle_hook_();
    } else {
      // An unbounded wait with nothing to do and no hook counts a stall and posts a quit, so a
      // test cannot hang.
      ++stalls_;
      WindowSystem::Get().PostQuitMessage(-99);
    }
  }
  for (const Event& e : batch) {
    if (e.kind == 1) sink.OnNativeMouseLeave(e.hwnd);
    else sink.OnNativeMessage(e.hwnd, e.message, e.wParam, e.lParam);
  }
}

// An atomic store without the lock, so any thread can call it.
void HeadlessBackend::Wake() { woken_ = true; }

// ---- Synthetic input ----------------------------------------------------------------------------

void HeadlessBackend::Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int kind) {
  std::lock_guard guard(lock_);
  events_.push_back({hwnd, message, wParam, lParam, kind});
}

WPARAM HeadlessBackend::Flags() const {
  // The modifier flags combine the held mouse buttons with Shift and Control.
  WPARAM f = buttons_;
  if (keys_[VK_SHIFT]) f |= MK_SHIFT;
  if (keys_[VK_CONTROL]) f |= MK_CONTROL;
  return f;
}

void HeadlessBackend::Button(HWND hwnd, UINT message, int x, int y, unsigned set, unsigned clear) {
  {
    std::lock_guard guard(lock_);
    auto it = windows_.find(hwnd);
    if (it != windows_.end())
      cursor_pos_ = MPoint(it->second.rect.left + x, it->second.rect.top + y);
    buttons_ = (buttons_ | set) & ~clear;
  }
  // The flags are read after the update, so a press already carries its own button bit and a
  // release no longer does.
  Queue(hwnd, message, Flags(), MakeLParam(x, y));
}

void HeadlessBackend::MouseMove(HWND hwnd, int x, int y) { Button(hwnd, WM_MOUSEMOVE, x, y, 0, 0); }
void HeadlessBackend::LButtonDown(HWND hwnd, int x, int y) {
  Button(hwnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON, 0);
}
void HeadlessBackend::LButtonUp(HWND hwnd, int x, int y) {
  Button(hwnd, WM_LBUTTONUP, x, y, 0, MK_LBUTTON);
}
void HeadlessBackend::LButtonDblClk(HWND hwnd, int x, int y) {
  Button(hwnd, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON, 0);
}
void HeadlessBackend::Click(HWND hwnd, int x, int y) {
  // Queues three events in order: move, press and release at the same point.
  MouseMove(hwnd, x, y);
  LButtonDown(hwnd, x, y);
  LButtonUp(hwnd, x, y);
}
void HeadlessBackend::RButtonDown(HWND hwnd, int x, int y) {
  Button(hwnd, WM_RBUTTONDOWN, x, y, MK_RBUTTON, 0);
}
void HeadlessBackend::RButtonUp(HWND hwnd, int x, int y) {
  Button(hwnd, WM_RBUTTONUP, x, y, 0, MK_RBUTTON);
}

void HeadlessBackend::Wheel(HWND hwnd, int x, int y, int delta) {
  MPoint screen;
  {
    std::lock_guard guard(lock_);
    auto it = windows_.find(hwnd);
    if (it != windows_.end()) screen = MPoint(it->second.rect.left + x, it->second.rect.top + y);
    cursor_pos_ = screen;
  }
  // Unlike the button messages, lParam carries screen coordinates; wParam combines the modifier
  // flags with the delta.
  Queue(hwnd, WM_MOUSEWHEEL,
        MakeWParam(static_cast<unsigned>(Flags()), static_cast<unsigned>(delta)),
        MakeLParam(screen.x, screen.y));
}

void HeadlessBackend::KeyDown(HWND hwnd, int vk) {
  bool alt;
  {
    std::lock_guard guard(lock_);
    // Keys outside 0 to 255 are not tracked but are still queued.
    if (vk >= 0 && vk < 256) keys_[vk] = true;
    // Alt is read after the key is recorded, so pressing Alt itself gives WM_SYSKEYDOWN.
    alt = keys_[VK_MENU];
  }
  Queue(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
}

void HeadlessBackend::KeyUp(HWND hwnd, int vk) {
  bool alt;
  {
    std::lock_guard guard(lock_);
    // Alt is read before the key is cleared, so releasing Alt gives WM_SYSKEYUP.
    alt = keys_[VK_MENU];
    if (vk >= 0 && vk < 256) keys_[vk] = false;
  }
  Queue(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk),
        static_cast<LPARAM>(0xC0000001u));
}

void HeadlessBackend::Char(HWND hwnd, wchar_t ch) {
  Queue(hwnd, WM_CHAR, static_cast<WPARAM>(ch), 1);
}
// A leave is queued as kind 1 with no message number.
void HeadlessBackend::MouseLeave(HWND hwnd) { Queue(hwnd, 0, 0, 0, 1); }
void HeadlessBackend::Activate(HWND hwnd, bool active) {
  Queue(hwnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}
void HeadlessBackend::Close(HWND hwnd) { Queue(hwnd, WM_CLOSE, 0, 0); }

HWND HeadlessBackend::WindowAt(MPoint screen) const {
  // Callers hold lock_. A capturing window that still exists takes every point; otherwise the map
  // is scanned from the largest handle down for the first shown window containing the point.
  if (capture_ != nullptr && windows_.count(capture_)) return capture_;
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (it->second.shown && it->second.rect.Contains(screen)) return it->first;
  return nullptr;
}

void HeadlessBackend::MoveCursorTo(MPoint screen) {
  HWND target;
  MRect rect;
  {
    std::lock_guard guard(lock_);
    cursor_pos_ = screen;
    target = WindowAt(screen);
    if (target == nullptr) return;
    rect = windows_[target].rect;
  }
  // The move is in the target's client coordinates, which are negative or beyond its size when a
  // capturing window gets a point outside it.
  Queue(target, WM_MOUSEMOVE, Flags(), MakeLParam(screen.x - rect.left, screen.y - rect.top));
}

void HeadlessBackend::LButtonUpAt(MPoint screen) {
  HWND target;
  MRect rect;
  {
    std::lock_guard guard(lock_);
    cursor_pos_ = screen;
    target = WindowAt(screen);
    if (target == nullptr) return;
    rect = windows_[target].rect;
  }
  // Button takes the lock itself, so it runs after the guarded block ends.
  Button(target, WM_LBUTTONUP, screen.x - rect.left, screen.y - rect.top, 0, MK_LBUTTON);
}

// ---- Inspection ---------------------------------------------------------------------------------

bool HeadlessBackend::GetWindowState(HWND hwnd, WindowState* state) const {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end() || state == nullptr) return false;
  *state = it->second;
  // The copy shares the frame pointer, so an extra reference balances the caller's destroy.
  if (state->frame) cairo_surface_reference(state->frame);
  return true;
}

uint32_t HeadlessBackend::PixelAt(HWND hwnd, int x, int y) const {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  // A missing window, a missing frame or a point outside the frame all answer 0.
  if (it == windows_.end() || it->second.frame == nullptr) return 0;
  cairo_surface_t* f = it->second.frame;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(f) ||
      y >= cairo_image_surface_get_height(f))
    return 0;
  const uint8_t* row = cairo_image_surface_get_data(f) + y * cairo_image_surface_get_stride(f);
  uint32_t p;
  // Copying the four bytes avoids reading an unaligned pointer.
  std::memcpy(&p, row + x * 4, 4);
  return ArgbFromPixel(p);
}

bool HeadlessBackend::SaveFrame(HWND hwnd, const std::string& path) const {
  std::lock_guard guard(lock_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end() || it->second.frame == nullptr) return false;
  // False when cairo could not write the PNG.
  return cairo_surface_write_to_png(it->second.frame, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ---- Text input and clipboard -------------------------------------------------------------------

void HeadlessBackend::SetNativeTextInputRect(HWND hwnd, const MRect& rect) {
  std::lock_guard guard(lock_);
  text_input_rect_ = rect;
  // Only the last request is kept, together with the window it was for.
  text_input_window_ = hwnd;
}

MRect HeadlessBackend::TextInputRect() const {
  std::lock_guard guard(lock_);
  return text_input_rect_;
}

HWND HeadlessBackend::TextInputWindow() const {
  std::lock_guard guard(lock_);
  return text_input_window_;
}

std::wstring HeadlessBackend::GetClipboardText() {
  std::lock_guard guard(lock_);
  return clipboard_;
}

bool HeadlessBackend::SetClipboardText(const std::wstring& text) {
  std::lock_guard guard(lock_);
  clipboard_ = text;
  // Always succeeds, since the text is only held in memory.
  return true;
}
