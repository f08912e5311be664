#pragma once
// The X server's pointer and keyboard focus are shared by every test process on the display:
// a test that drives them with xdotool holds this lock (a flock on a file named after the
// display) for its whole run, so that tests run in parallel by CTest take turns.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace test_support {

class XPointerLock {
 public:
  XPointerLock() {
    const char* display = std::getenv("DISPLAY");
    std::string name = display != nullptr ? display : "";
    for (char& c : name)
      if (c == '/' || c == ':') c = '_';
    fd_ =
        open(("/tmp/vantor-xpointer" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~XPointerLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  XPointerLock(const XPointerLock&) = delete;
  XPointerLock& operator=(const XPointerLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace test_support
