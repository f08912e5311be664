#pragma once
// End-to-end rig: the built program started as a child process on the test display with a
// private home, runtime, settings and data folder, the simulated keyboard and the test-only
// socket commands; the rig asks it what it shows ("describe"), clicks there with xdotool and
// takes screenshots of its window from the X server.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/artefact_dir.h"
#include "support/program_socket.h"
#include "support/temp_env.h"

// Last: Xlib defines None and Bool, which GoogleTest uses as names.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace e2e {

// One line of "describe": kind, key (id, item id or device_type), rectangle, text.
struct Shown {
  std::string kind;
  int key = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
};

struct Description {
  bool valid = false;
  int left = 0, top = 0, right = 0, bottom = 0;  // the window on the screen
  bool visible = false, minimised = false;
  bool enabled = false;  // a device task in progress disables the window: clicks are ignored
  bool painted = false;  // what it shows has reached the screen
  int queued = -1;       // the worker's tasks not yet done
  std::vector<Shown> items;

  std::optional<Shown> Find(const std::string& kind, int key) const {
    for (const Shown& item : items)
      if (item.kind == kind && item.key == key) return item;
    return std::nullopt;
  }
  bool Has(const std::string& kind, int key) const { return Find(kind, key).has_value(); }
  std::string TextOf(const std::string& kind, int key) const {
    auto item = Find(kind, key);
    return item ? item->text : std::string("<not shown>");
  }
};

inline Description Parse(const std::string& text) {
  Description d;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "window") {
      int visible = 0, minimised = 0, enabled = 0, painted = 0;
      d.valid = static_cast<bool>(in >> d.left >> d.top >> d.right >> d.bottom >> visible >>
                                  minimised >> enabled >> painted);
      d.painted = painted != 0;
      d.visible = visible != 0;
      d.enabled = enabled != 0;
      d.minimised = minimised != 0;
      continue;
    }
    if (kind == "queue") {
      in >> d.queued;
      continue;
    }
    Shown item;
    item.kind = kind;
    if (kind == "control") {
      std::string class_name;
      in >> item.key >> class_name;
    } else {
      in >> item.key;
    }
    in >> item.left >> item.top >> item.right >> item.bottom;
    std::getline(in, item.text);
    if (!item.text.empty() && item.text[0] == ' ') item.text.erase(0, 1);
    d.items.push_back(item);
  }
  return d;
}

class RunningProgram {
 public:
  // Fails (never skips) without a display or xdotool.
  static void CheckTools() {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != 0) << "no DISPLAY: run under the test services";
    ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing";
  }

  // program: the executable to start (the built one by default, e.g. an installed one).
  explicit RunningProgram(const TempFolder& root,
                          std::string program = VANTOR_PROGRAM_DIR "/vantor")
      : root_(root), program_(std::move(program)) {
    for (const char* folder : {"run", "config", "data"})
      std::filesystem::create_directories(root_ / folder);
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  ~RunningProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  std::vector<std::string> Environment(const std::string& emulate) const {
    std::vector<std::string> env = test_support::PrivateProgramEnvironment(root_.path(), emulate);
    env.insert(env.end(), extra_env_.begin(), extra_env_.end());
    return env;
  }
  // One more "NAME=value" for the program's next starts.
  void AddEnvironment(const std::string& entry) { extra_env_.push_back(entry); }

  // Starts the program; its error output goes to a file of the root folder.
  pid_t Start(const std::string& emulate = "301") {
    const pid_t pid = Spawn(emulate, root_ / ("stderr" + std::to_string(starts_++) + ".txt"));
    if (pid_ <= 0) pid_ = pid;
    return pid;
  }

  // Waits for a process of ours to end; its exit code, -1 when it did not end in time.
  static int WaitExitOf(pid_t pid, int ms = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (std::chrono::steady_clock::now() >= until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  int WaitExit(int ms = 20000) {
    const int code = WaitExitOf(pid_, ms);
    if (code != -1) pid_ = 0;
    return code;
  }

  // Sends one line to the program's socket; its answer ("" when it cannot be reached).
  std::string Command(const std::string& line) const {
    return test_support::AskProgram(root_ / "run/Vantor.sock", line);
  }

  Description Describe() const { return Parse(Command("describe")); }

  // Asks until the description satisfies the condition; the last one seen either way.
  Description WaitFor(const std::function<bool(const Description&)>& done, int ms = 10000) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Description d;
    for (;;) {
      d = Describe();
      if (d.valid && done(d)) return d;
      if (std::chrono::steady_clock::now() >= until) return d;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  // A left click at a point of the window's client area.
  static bool Click(const Description& d, int x, int y) {
    const std::string cmd = "xdotool mousemove " + std::to_string(d.left + x) + " " +
                            std::to_string(d.top + y) + " click 1 >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  static bool Click(const Description& d, const Shown& item) {
    return Click(d, item.CentreX(), item.CentreY());
  }

  // A screenshot once everything the window shows has been drawn.
  bool Snap(const std::string& file_name) const {
    const Description d = WaitFor([](const Description& now) { return now.painted; });
    return d.painted && Screenshot(d, file_name);
  }

  // The window's area of the screen as a PNG in the artefacts folder; false when it fails.
  static bool Screenshot(const Description& d, const std::string& file_name) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const int width = d.right - d.left, height = d.bottom - d.top;
    bool written = false;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), d.left, d.top, width, height,
                                  AllPlanes, ZPixmap)) {
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
      unsigned char* data = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) row[x] = static_cast<uint32_t>(XGetPixel(image, x, y));
      }
      cairo_surface_mark_dirty(surface);
      written = cairo_surface_write_to_png(
                    surface, test_support::ArtefactPath(file_name).c_str()) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface);
      XDestroyImage(image);
    }
    XCloseDisplay(display);
    return written;
  }

  // What a window manager sends when the user closes the program's window from the desktop
  // (Alt+F4, a title bar's close button): WM_DELETE_WINDOW to every shown top-level window of
  // the first program started. False when none was found.
  bool RequestDesktopClose() const {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int sent = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
          continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &value) == Success &&
            value != nullptr && items == 1 &&
            static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid_) {
          XEvent event{};
          event.xclient.type = ClientMessage;
          event.xclient.window = children[i];
          event.xclient.message_type = protocols;
          event.xclient.format = 32;
          event.xclient.data.l[0] = static_cast<long>(delete_window);
          event.xclient.data.l[1] = CurrentTime;
          sent += XSendEvent(display, children[i], False, NoEventMask, &event) != 0;
        }
        if (value != nullptr) XFree(value);
      }
      if (children != nullptr) XFree(children);
    }
    XFlush(display);
    XCloseDisplay(display);
    return sent > 0;
  }

  std::string ErrorOutput(int start = 0) const {
    return ReadTextFile(root_ / ("stderr" + std::to_string(start) + ".txt")).value_or("");
  }

 private:
  pid_t Spawn(const std::string& emulate, const std::string& error_file) const {
    const std::vector<std::string> environment = Environment(emulate);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const std::string& path = program_;
    const pid_t child = fork();
    if (child == 0) {
      FILE* err = std::fopen(error_file.c_str(), "w");
      if (err) dup2(fileno(err), STDERR_FILENO);
      char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
      execve(path.c_str(), argv, envp.data());
      _exit(127);
    }
    return child;
  }

  const TempFolder& root_;
  const std::string program_;
  std::vector<std::string> extra_env_;
  pid_t pid_ = 0;
  int starts_ = 0;
};

// A shown top-level window of this size (0: any) at this place (-1: anywhere): its rectangle
// on the screen.
inline std::optional<Description> TopWindow(int width, int height, int left = -1, int top = -1) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  std::optional<Description> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable ||
          (width != 0 && (a.width != width || a.height != height)))
        continue;
      int x = 0, y = 0;
      Window child = 0;
      XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
      if (left >= 0 && (x != left || y != top)) continue;
      width = a.width, height = a.height;
      Description d;
      d.valid = d.visible = d.painted = true;
      d.left = x, d.top = y, d.right = x + width, d.bottom = y + height;
      found = d;
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(display);
  return found;
}

inline std::optional<Description> WaitForTopWindow(int width, int height, int left = -1, int top = -1) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    if (auto window = TopWindow(width, height, left, top)) return window;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace e2e
