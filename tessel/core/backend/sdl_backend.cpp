/*
 * Implements the Backend interface on SDL2. Each toolkit HWND gets a hidden, borderless SDL
 * window, recorded in windows_ and, by SDL window id, in by_id_, so that incoming events can find
 * their HWND. Present copies cairo frames into the SDL window surface one rectangle at a time, but
 * only after any background zeroing of a large new surface, started by PrepareSurface, has
 * finished. WaitEvents blocks on SDL's queue and hands each event to Translate, which turns it
 * into Win32-style messages for a BackendSink; Wake pushes a registered user event so another
 * thread can end that wait. Keyboard grabs asked for before a window has focus are kept in
 * grab_wanted_ and applied when focus arrives.
 */
#include "tessel/core/backend/sdl_backend.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/text_utf.h"

#include <SDL_syswm.h>

// Last: Xlib's macros (None, Bool ...) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

// Builds the MK_ flags of a mouse message. Buttons come from the SDL mask passed in, while Shift
// and Ctrl are read from SDL's current modifier state when the event is translated, not from the
// event itself.
WPARAM ButtonFlags(Uint32 state) {
  WPARAM f = 0;
  if (state & SDL_BUTTON_LMASK) f |= MK_LBUTTON;
  if (state & SDL_BUTTON_RMASK) f |= MK_RBUTTON;
  if (state & SDL_BUTTON_MMASK) f |= MK_MBUTTON;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) f |= MK_SHIFT;
  if (mod & KMOD_CTRL) f |= MK_CONTROL;
  return f;
}

}  // namespace

// Letters and digits are matched by key code, so the character the layout produces decides the
// result: SDLK_c gives 'C'. Function keys and keypad digits are matched by scan code, which is the
// physical key.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  // F1 to F12 map onto a consecutive run of codes starting at 0x70; F3 is two past F1, so it gives
  // 0x72.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return 0x70 + (scancode - SDL_SCANCODE_F1);
  // Keypad 1 to 9 map onto 0x61 to 0x69, so keypad 5 gives 0x65. Keypad 0 is matched by key code
  // in the switch below and gives 0x60, just below that run.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return 0x61 + (scancode - SDL_SCANCODE_KP_1);
  // Keys with a named VK_ constant map to it. Left and right Shift, Ctrl and Alt each give one
  // shared code, and keypad Enter gives the same code as Return. Any key not listed gives 0, and
  // Translate drops those.
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return 0x60;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_MINUS: return 0xBD;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_QUOTE: return 0xDE;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_BACKQUOTE: return 0xC0;
    default: return 0;
  }
}

namespace {

// Holds the Xlib error handler that was in place when IgnoreLostWakeups was installed. It is
// process-wide, it is set by the first SdlBackend that runs on X11, and the destructor does not
// put it back.
XErrorHandler previous_x_error_handler = nullptr;

// SDL wakes an event loop that waits by sending an event to one of its windows over a second
// display connection. When another thread wakes it just as that window is destroyed, the
// server answers BadWindow, and Xlib's default handling would end the process. A lost
// wake-up for a window that is gone is harmless; every other error is handled as before.
int IgnoreLostWakeups(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  // Every other error goes on to the earlier handler, and its result is returned; if no handler
  // was recorded, the error is ignored and 0 is returned.
  return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}

}  // namespace

SdlBackend::SdlBackend() {
  // The window surface goes straight to X11 (shared memory images). Otherwise SDL puts it
  // behind an OpenGL texture, which on a software GL (Xvfb, virtual machines) costs ~10 ms
  // per present even for a small rectangle.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The remaining hints make a click on an unfocused window also count as a click, leave the
  // compositor in place, keep windows from minimising when they lose focus, and treat two clicks
  // within 500 ms as a double click, which Translate reports as WM_*DBLCLK.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
  // If video cannot start, ready_ stays false and the methods that check it do nothing or fail.
  // WindowSystem then falls back to the headless back end through IsReady.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  // The error handler is installed only for SDL's X11 driver and only while no previous handler is
  // recorded, so a second SdlBackend does not record IgnoreLostWakeups as its own predecessor.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && std::strcmp(driver, "x11") == 0 && previous_x_error_handler == nullptr)
    previous_x_error_handler = XSetErrorHandler(IgnoreLostWakeups);
  // Text input stays on (SDL's default) so that typing arrives as WM_CHAR; a program that
  // wants the input method off calls WindowSystem::SetTextInput.
  SDL_StartTextInput();
  // Reserves one user event type for Wake. Translate has no case for this type, so the event only
  // ends a wait in WaitEvents and is then dropped.
  wake_event_ = SDL_RegisterEvents(1);
  SDL_DisplayMode mode;
  // The frame interval follows display 0's refresh rate and keeps its 16 ms default when the rate
  // is unknown. At 60 Hz it is 1000 / 60 = 16 ms, at 144 Hz it is 6 ms, and the floor of 1 covers
  // rates above 1000 Hz.
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    frame_interval_ = std::max(1, 1000 / mode.refresh_rate);
  ready_ = true;
}

// Nothing was created if start-up failed. Background surface fills are awaited first because they
// write into surfaces that go away with their SDL windows; cached cursors are freed before the
// video subsystem shuts down.
SdlBackend::~SdlBackend() {
  if (!ready_) return;
  for (auto& [h, touching] : surfaces_being_touched_) touching.wait();
  for (auto& [h, w] : windows_) SDL_DestroyWindow(w);
  for (auto& [k, c] : cursors_) SDL_FreeCursor(c);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* SdlBackend::GetSdlWindow(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

HWND SdlBackend::FromId(Uint32 id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

// Creates the SDL window hidden, so that ShowNativeWindow decides when it appears. Width and
// height are raised to at least 1, so an empty rect, which WindowSystem allows, still yields a
// window. On failure it returns false and records nothing.
bool SdlBackend::CreateNativeWindow(HWND hwnd, const NativeWindowSpec& spec) {
  if (!ready_) return false;
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
  // SDL refuses a window of two of the utility, popup-menu and tooltip kinds: a tool window
  // that is also a tooltip or a menu is created as the latter.
  if (spec.tooltip) flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
  else if (spec.popup_menu) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  else if (spec.tool) flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;
  if (spec.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  const std::string title = Utf8FromWide(spec.title);
  SDL_Window* w =
      SDL_CreateWindow(title.c_str(), spec.rect.left, spec.rect.top, std::max(1, spec.rect.Width()),
                       std::max(1, spec.rect.Height()), flags);
  if (w == nullptr) return false;
  // Both maps are filled so that calls can find the window by HWND and events can find the HWND by
  // SDL's window id.
  windows_[hwnd] = w;
  by_id_[SDL_GetWindowID(w)] = hwnd;
  PrepareSurface(hwnd, w);
  return true;
}

// Only surfaces of at least 1 MiB, at 4 bytes per pixel, are prepared. A 512 by 512 window gives
// exactly 1,048,576 bytes and qualifies; a 500 by 500 window gives 1,000,000 and returns at once.
// Surfaces that need locking are skipped, because the fill runs without a lock.
void SdlBackend::PrepareSurface(HWND hwnd, SDL_Window* w) {
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  constexpr long kLargeBytes = 1 << 20;
  if (4L * width * height < kLargeBytes) return;
  SDL_Surface* screen = SDL_GetWindowSurface(w);
  if (screen == nullptr || SDL_MUSTLOCK(screen)) return;
  // The task captures the pixel pointer and the byte count (pitch times rows) by value and zeroes
  // that memory on another thread. The future is kept so that each method here that touches or
  // replaces the surface can wait for it first through WaitForSurface.
  surfaces_being_touched_[hwnd] =
      std::async(std::launch::async, [pixels = screen->pixels,
                                      bytes = static_cast<size_t>(screen->pitch) * screen->h] {
        std::memset(pixels, 0, bytes);
      });
}

// Blocks until the window's fill has ended, then forgets it, so later calls return at once. The
// map is mutable so that const callers such as SaveWindowSurface can do this.
void SdlBackend::WaitForSurface(HWND hwnd) const {
  auto it = surfaces_being_touched_.find(hwnd);
  if (it == surfaces_being_touched_.end()) return;
  it->second.wait();
  surfaces_being_touched_.erase(it);
}

// The fill is awaited before the SDL window, and its surface with it, goes away. Once the id
// mapping is erased, events that arrive later for this window find no HWND in Translate and are
// dropped.
void SdlBackend::DestroyNativeWindow(HWND hwnd) {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr) return;
  WaitForSurface(hwnd);
  by_id_.erase(SDL_GetWindowID(w));
  windows_.erase(hwnd);
  grab_wanted_.erase(hwnd);
  SDL_DestroyWindow(w);
}

// Hiding never activates. Showing raises the window only when activation is asked for.
void SdlBackend::ShowNativeWindow(HWND hwnd, bool show, bool activate) {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr) return;
  if (!show) {
    SDL_HideWindow(w);
    return;
  }
  SDL_ShowWindow(w);
  if (activate) SDL_RaiseWindow(w);
}

// Only what changed is passed to SDL, so a pure move leaves the surface in place. Sizes are
// compared unclamped but set with a floor of 1, as in CreateNativeWindow.
void SdlBackend::MoveNativeWindow(HWND hwnd, const MRect& rect) {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr) return;
  int x, y, cw, ch;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &cw, &ch);
  if (x != rect.left || y != rect.top) SDL_SetWindowPosition(w, rect.left, rect.top);
  if (cw != rect.Width() || ch != rect.Height()) {
    WaitForSurface(hwnd);  // a new size replaces the surface
    SDL_SetWindowSize(w, std::max(1, rect.Width()), std::max(1, rect.Height()));
  }
}

void SdlBackend::SetNativeTitle(HWND hwnd, const std::wstring& title) {
  if (SDL_Window* w = GetSdlWindow(hwnd)) SDL_SetWindowTitle(w, Utf8FromWide(title).c_str());
}

void SdlBackend::SetNativeTopmost(HWND hwnd, bool on) {
  if (SDL_Window* w = GetSdlWindow(hwnd)) SDL_SetWindowAlwaysOnTop(w, on ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::SetNativeOpacity(HWND hwnd, uint8_t alpha) {
  // Needs a compositing manager; without one SDL answers an error and the window stays opaque.
  if (SDL_Window* w = GetSdlWindow(hwnd)) SDL_SetWindowOpacity(w, alpha / 255.0f);
}

// Wraps cairo's pixel memory in an SDL surface that has no pixels of its own: cairo's ARGB32 image
// is read as SDL_PIXELFORMAT_ARGB8888 using cairo's stride. cairo_surface_flush comes first so
// that drawing still pending in cairo is in that memory. Only the wrapper is freed afterwards; the
// pixels stay owned by cairo.
void SdlBackend::SetNativeIcon(HWND hwnd, cairo_surface_t* icon) {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr || icon == nullptr) return;
  cairo_surface_flush(icon);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(icon), cairo_image_surface_get_width(icon),
      cairo_image_surface_get_height(icon), 32, cairo_image_surface_get_stride(icon),
      SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return;
  SDL_SetWindowIcon(w, s);
  SDL_FreeSurface(s);
}

// Names the window by its X11 window id in hexadecimal; id 0x1e00004 gives "x11:1e00004".
// info.version must be filled in by SDL_VERSION before SDL_GetWindowWMInfo. An unknown HWND, a
// failed query or a video driver other than X11 gives an empty string.
std::string SdlBackend::NativeWindowName(HWND hwnd) {
  SDL_Window* w = GetSdlWindow(hwnd);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (w == nullptr || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
    return std::string();
  char name[32];
  std::snprintf(name, sizeof name, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
  return name;
}

void SdlBackend::RaiseNativeWindow(HWND hwnd) {
  if (SDL_Window* w = GetSdlWindow(hwnd)) SDL_RaiseWindow(w);
}

void SdlBackend::MinimiseNativeWindow(HWND hwnd, bool minimise) {
  if (SDL_Window* w = GetSdlWindow(hwnd)) {
    if (minimise) SDL_MinimizeWindow(w);
    else SDL_RestoreWindow(w);
  }
}

// Focus goes only to a shown window that is neither a tooltip nor a popup menu. The request is
// skipped when SDL already reports that window as the keyboard focus.
void SdlBackend::SetNativeFocus(HWND hwnd) {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) return;
  if (SDL_GetWindowFlags(w) & (SDL_WINDOW_TOOLTIP | SDL_WINDOW_POPUP_MENU)) return;
  if (SDL_GetKeyboardFocus() != w) SDL_SetWindowInputFocus(w);
}

// SDL's mouse capture belongs to the application, not to one window, so the HWND is not used;
// WindowSystem keeps track of which window holds the capture.
void SdlBackend::SetNativeCapture(HWND, bool on) { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

// The table is indexed by the CursorKind value. Values outside 0 to 6 are ignored, and both 0 and
// 6 give the arrow. Each system cursor is created on first use and cached in cursors_ until the
// destructor frees it; if creation fails, the entry stays null and is tried again next time.
// SDL_SetCursor is called only when the cursor differs from the current one.
void SdlBackend::SetNativeCursor(CursorKind kind) {
  static const SDL_SystemCursor map[] = {SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_WAIT,
                                         SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEWE,
                                         SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_HAND,
                                         SDL_SYSTEM_CURSOR_ARROW};
  const int k = static_cast<int>(kind);
  if (k < 0 || k > 6) return;
  SDL_Cursor*& c = cursors_[k];
  if (c == nullptr) c = SDL_CreateSystemCursor(map[k]);
  if (c != nullptr && SDL_GetCursor() != c) SDL_SetCursor(c);
}

// The request is stored for the window even when it is applied now, so that FOCUS_GAINED in
// Translate applies it again each time the window regains focus. Turning the grab off takes effect
// at once.
void SdlBackend::SetNativeKeyboardGrab(HWND hwnd, bool on) {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr) return;
  grab_wanted_[hwnd] = on;
  // A grab works only once the window has the input focus; it is applied when the focus comes.
  if (!on || SDL_GetKeyboardFocus() == w) SDL_SetWindowKeyboardGrab(w, on ? SDL_TRUE : SDL_FALSE);
}

// Text input is one global SDL state, so the HWND is not used.
void SdlBackend::SetNativeTextInput(HWND, bool on) {
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

// Tells SDL where the text being composed sits, so the input method can place its candidate list
// nearby. The rect is passed through as x, y, width and height.
void SdlBackend::SetNativeTextInputRect(HWND, const MRect& rect) {
  SDL_Rect r{rect.left, rect.top, rect.Width(), rect.Height()};
  SDL_SetTextInputRect(&r);
}

std::wstring SdlBackend::GetClipboardText() {
  if (!ready_) return std::wstring();
  // One request to the owner (SDL_HasClipboardText would make one more).
  char* text = SDL_GetClipboardText();
  // SDL returns memory that must be released with SDL_free once it has been converted.
  if (text == nullptr) return std::wstring();
  std::wstring wide = WideFromUtf8(text);
  SDL_free(text);
  return wide;
}

// Fails when SDL did not start; otherwise it is true when SDL accepts the UTF-8 copy.
bool SdlBackend::SetClipboardText(const std::wstring& text) {
  return ready_ && SDL_SetClipboardText(Utf8FromWide(text).c_str()) == 0;
}

// Copies the damaged rectangles of a cairo frame into the window surface and updates only those
// rectangles on screen; the per-pixel alpha flag is not used. Returns false when there is no
// window, frame or surface, or when no rectangle is left after clipping.
bool SdlBackend::Present(HWND hwnd, cairo_surface_t* frame, const MRect* rects, int count, bool) {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr || frame == nullptr) return false;
  // A surface still being zeroed in the background must not be written to at the same time.
  WaitForSurface(hwnd);
  SDL_Surface* screen = SDL_GetWindowSurface(w);
  if (screen == nullptr) return false;
  cairo_surface_flush(frame);
  const int fw = cairo_image_surface_get_width(frame);
  const int fh = cairo_image_surface_get_height(frame);
  const int ss = cairo_image_surface_get_stride(frame);
  const uint8_t* src = cairo_image_surface_get_data(frame);
  // Rectangles are clipped to the area that both the frame and the surface cover, so a frame drawn
  // at an older size after a resize cannot read or write past either one.
  const MRect bounds(0, 0, std::min(fw, screen->w), std::min(fh, screen->h));
  // When the surface is 32-bit with its red, green and blue masks in the same places as cairo's
  // ARGB32, rows are copied byte for byte; otherwise SDL_ConvertPixels converts each rectangle.
  const bool same_layout =
      screen->format->BytesPerPixel == 4 && screen->format->Rmask == 0x00FF0000 &&
      screen->format->Gmask == 0x0000FF00 && screen->format->Bmask == 0x000000FF;
  SDL_Rect sdl_rects[64];
  int n = 0;
  MRect all;
  if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
  for (int i = 0; i < count; ++i) {
    const MRect r = rects[i].Intersect(bounds);
    if (r.IsEmpty()) continue;
    all = all.Union(r);
    if (same_layout) {
      uint8_t* dst = static_cast<uint8_t*>(screen->pixels);
      // Copies one row at a time. For a rectangle at left 10 and top 5 that is 20 pixels wide, row
      // 5 copies 80 bytes from src + 5 * ss + 40 to the surface at 5 * pitch + 40.
      for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(dst + y * screen->pitch + r.left * 4, src + y * ss + r.left * 4, r.Width() * 4);
    } else {
      SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888,
                        src + r.top * ss + r.left * 4, ss, screen->format->format,
                        static_cast<uint8_t*>(screen->pixels) + r.top * screen->pitch +
                            r.left * screen->format->BytesPerPixel,
                        screen->pitch);
    }
    // At most 64 rectangles are kept for the update call. The union in all covers every clipped
    // rectangle, in case more were passed.
    if (n < 64) sdl_rects[n++] = SDL_Rect{r.left, r.top, r.Width(), r.Height()};
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  if (n == 0) return false;
  // When more than 64 rectangles are passed, the whole list is replaced by one update of their
  // union, so 100 small rectangles become one bounding rectangle.
  if (count > 64) {
    sdl_rects[0] = SDL_Rect{all.left, all.top, all.Width(), all.Height()};
    n = 1;
  }
  return SDL_UpdateWindowSurfaceRects(w, sdl_rects, n) == 0;
}

// Waits for the background fill so that the file never captures a half-zeroed surface.
bool SdlBackend::SaveWindowSurface(HWND hwnd, const char* path) const {
  SDL_Window* w = GetSdlWindow(hwnd);
  if (w == nullptr) return false;
  WaitForSurface(hwnd);
  SDL_Surface* screen = SDL_GetWindowSurface(w);
  return screen != nullptr && SDL_SaveBMP(screen, path) == 0;
}

// Picks the display that shares the largest area with near, keeping the earlier display on a tie,
// and returns its usable bounds, which leave out areas the desktop reserves such as panels. A
// display count below 1 still tries display 0. If the usable bounds cannot be read, a fixed 1920
// by 1080 rectangle at the origin is returned.
MRect SdlBackend::GetWorkArea(const MRect& near) {
  const int displays = std::max(1, SDL_GetNumVideoDisplays());
  int best = 0;
  long best_area = -1;
  for (int i = 0; i < displays; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    const MRect d = MRect::FromXYWH(b.x, b.y, b.w, b.h);
    const MRect common = d.Intersect(near);
    const long area = static_cast<long>(common.Width()) * common.Height();
    if (area > best_area) {
      best_area = area;
      best = i;
    }
  }
  SDL_Rect u;
  if (SDL_GetDisplayUsableBounds(best, &u) != 0) return MRect(0, 0, 1920, 1080);
  return MRect::FromXYWH(u.x, u.y, u.w, u.h);
}

// Returns the cursor position in desktop coordinates from SDL's global mouse state, not relative
// to any window.
MPoint SdlBackend::GetCursorPos() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return MPoint(x, y);
}

// Counts milliseconds on the steady clock since this back end was constructed, so changes to the
// wall clock never move it. Translate converts key event times onto this clock.
int64_t SdlBackend::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

// Pushes the registered user event. SDL_PushEvent may be called from any thread, which is how
// another thread ends a wait in WaitEvents.
void SdlBackend::Wake() {
  if (!ready_) return;
  SDL_Event e{};
  e.type = wake_event_;
  SDL_PushEvent(&e);
}

// A timeout of 0 only polls, a negative timeout waits without limit, and a positive one waits up
// to that many milliseconds. Once one event has arrived, everything else already queued is
// translated without further waiting. If nothing arrives during a 16 ms wait, the call returns
// after about 16 ms having translated nothing.
void SdlBackend::WaitEvents(int timeout_ms, BackendSink& sink) {
  if (!ready_) return;
  SDL_Event e;
  int got = timeout_ms == 0  ? SDL_PollEvent(&e)
            : timeout_ms < 0 ? SDL_WaitEvent(&e)
                             : SDL_WaitEventTimeout(&e, timeout_ms);
  while (got) {
    Translate(e, sink);
    got = SDL_PollEvent(&e);
  }
}

// Turns one SDL event into messages for the sink. Events for windows with no HWND, and event types
// not listed here, are dropped.
void SdlBackend::Translate(const SDL_Event& e, BackendSink& sink) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      HWND h = FromId(e.motion.windowID);
      if (h)
        sink.OnNativeMessage(h, WM_MOUSEMOVE, ButtonFlags(e.motion.state),
                             MakeLParam(e.motion.x, e.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND h = FromId(e.button.windowID);
      if (!h) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Click to focus: a bare X server has no window manager to do it.
      SDL_Window* w = GetSdlWindow(h);
      if (down && SDL_GetKeyboardFocus() != w &&
          !(SDL_GetWindowFlags(w) & (SDL_WINDOW_TOOLTIP | SDL_WINDOW_POPUP_MENU)))
        SDL_SetWindowInputFocus(w);
      // SDL counts clicks in a row, so any even count of 2 or more is a double click: counts 2 and
      // 4 give WM_*DBLCLK, while 3 gives a plain button-down. Only the left, right and middle
      // buttons produce a message.
      const bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
      UINT m = 0;
      if (e.button.button == SDL_BUTTON_LEFT)
        m = dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        m = dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        m = dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      // Button flags come from SDL's current mouse state rather than from the event.
      if (m)
        sink.OnNativeMessage(h, m, ButtonFlags(SDL_GetMouseState(nullptr, nullptr)),
                             MakeLParam(e.button.x, e.button.y));
      break;
    }
    // Only vertical wheel motion is reported. A flipped direction is negated, and the notch count
    // is multiplied by WHEEL_DELTA, so one notch gives WHEEL_DELTA. The point passed is the
    // cursor's desktop position, not the event's position in the window.
    case SDL_MOUSEWHEEL: {
      HWND h = FromId(e.wheel.windowID);
      if (!h || e.wheel.y == 0) break;
      int y = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      const MPoint p = GetCursorPos();
      sink.OnNativeMessage(
          h, WM_MOUSEWHEEL,
          MakeWParam(static_cast<unsigned>(ButtonFlags(SDL_GetMouseState(nullptr, nullptr))),
                     static_cast<unsigned>(y * WHEEL_DELTA)),
          MakeLParam(p.x, p.y));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      HWND h = FromId(e.key.windowID);
      // Keys with no virtual-key code are dropped here; typed characters still arrive through
      // SDL_TEXTINPUT.
      const int vk = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
      if (!h || vk == 0) break;
      // Holding Alt, or pressing the Alt key itself, turns the message into its WM_SYS* form.
      const bool alt = (SDL_GetModState() & KMOD_ALT) != 0 || vk == VK_MENU;
      const bool down = e.type == SDL_KEYDOWN;
      const UINT m = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      // lParam follows the Win32 keystroke layout: a repeat count of 1 in the low 16 bits, the
      // scancode's low byte from bit 16, bit 30 for an auto-repeat, and bits 30 and 31 both set
      // for a release.
      LPARAM lp = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
      if (e.key.repeat) lp |= 1L << 30;
      if (!down) lp |= 3L << 30;
      lp = WithKeyScancode(lp, e.key.keysym.scancode);
      // The event's own time on the back end's clock: SDL stamps it with its tick counter.
      const uint32_t age = SDL_GetTicks() - e.key.timestamp;
      // The unsigned subtraction above stays correct across the tick counter's wrap. With NowMs at
      // 5000 and an event 12 ms old, the time is 4988. The result is kept at 1 or more because
      // WindowSystem stamps a message whose time is 0 when it is read.
      const int64_t time = std::max<int64_t>(1, NowMs() - static_cast<int64_t>(age));
      sink.OnNativeKey(h, m, static_cast<WPARAM>(vk), lp, time);
      break;
    }
    case SDL_TEXTINPUT: {
      HWND h = FromId(e.text.windowID);
      if (!h) break;
      // Each wide character of the converted UTF-8 text becomes its own WM_CHAR with a repeat
      // count of 1.
      for (wchar_t c : WideFromUtf8(e.text.text))
        sink.OnNativeMessage(h, WM_CHAR, static_cast<WPARAM>(c), 1);
      break;
    }
    case SDL_WINDOWEVENT: {
      HWND h = FromId(e.window.windowID);
      if (!h) break;
      switch (e.window.event) {
        // An exposure makes the sink mark the window's whole client area dirty.
        case SDL_WINDOWEVENT_EXPOSED: sink.OnNativeExpose(h); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
          SDL_Window* w = GetSdlWindow(h);
          // Without a window manager every shown window gets the focus, tooltips included;
          // a tooltip never takes the activation.
          if (SDL_GetWindowFlags(w) & SDL_WINDOW_TOOLTIP) break;
          auto grab = grab_wanted_.find(h);
          // A keyboard grab requested while the window lacked focus is applied now.
          if (grab != grab_wanted_.end() && grab->second) SDL_SetWindowKeyboardGrab(w, SDL_TRUE);
          sink.OnNativeMessage(h, WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          // If focus moved to a tooltip, it is handed back and no deactivation is reported, so
          // showing a tooltip does not deactivate the window it belongs to.
          SDL_Window* now = SDL_GetKeyboardFocus();
          if (now != nullptr && (SDL_GetWindowFlags(now) & SDL_WINDOW_TOOLTIP)) {
            SDL_SetWindowInputFocus(GetSdlWindow(h));  // the tooltip took it: give it back
            break;
          }
          sink.OnNativeMessage(h, WM_ACTIVATE, WA_INACTIVE, 0);
          break;
        }
        case SDL_WINDOWEVENT_LEAVE: sink.OnNativeMouseLeave(h); break;
        case SDL_WINDOWEVENT_CLOSE: sink.OnNativeMessage(h, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_MOVED:
        // Position and size are read back from SDL together, so both a move and a resize report
        // the full current rectangle.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          SDL_Window* w = GetSdlWindow(h);
          int x, y, cw, ch;
          SDL_GetWindowPosition(w, &x, &y);
          SDL_GetWindowSize(w, &cw, &ch);
          sink.OnNativeRect(h, MRect::FromXYWH(x, y, cw, ch));
          break;
        }
        default: break;
      }
      break;
    }
    default: break;
  }
}
