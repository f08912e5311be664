#pragma once
// One running program per user and display name. The first instance holds an flock on
// "<name>.lock" and listens on the Unix socket "<name>.sock", both in $XDG_RUNTIME_DIR
// (mode 0600). A later start finds the lock held, sends "show" to the first instance
// and ends. Connections from other users are refused. Received commands are queued for
// the main window; a notify callback (run on the listener thread) tells it to look.
// The runtime folder is used only when it is this user's and closed to others (0700).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/instance_command.h"
#include "platform/line_listener.h"

class SingleInstance {
 public:
  enum class Role {
    kFirst,        // this process is the instance; commands will arrive here
    kAnother,      // another instance runs; "show" was passed to it if it could be reached
    kUnavailable,  // no usable runtime folder or lock file: run without the service
  };

  // `runtime_dir` empty: DefaultRuntimeDir(). `limits`: how long and how much each
  // connection to the socket may take.
  explicit SingleInstance(const std::wstring& name, std::string runtime_dir = {},
                          LineListener::Limits limits = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The lock is taken whatever becomes of the socket: without a socket (a path too long,
  // no socket to be made) this start is still the only instance, and later ones end
  // quietly instead of raising its window.
  Role Acquire();
  bool Listening() const { return listener_.Running(); }

  // Called on the listener thread after each queued command (and at once, on the
  // calling thread, when commands are already waiting). Keep it short: post an event to
  // the UI thread. Replacing or clearing it waits for a call in progress to return, so
  // what the old callback uses may be freed as soon as this returns (called from within
  // the callback itself it does not wait).
  void SetCommandNotify(std::function<void()> notify);
  std::optional<InstanceCommand> TakeCommand();
  // Answers lines that are no instance command (test builds of the program add a few); the
  // answer is sent back, an empty one counts as unknown. Runs on the listener thread;
  // replacing or clearing it waits like SetCommandNotify.
  void SetExtraCommands(std::function<std::string(const std::string& line)> handler);
  std::optional<InstanceCommand> WaitCommand(std::chrono::milliseconds timeout);

  const std::string& LockPath() const { return lock_path_; }
  const std::string& SocketPath() const { return socket_path_; }

  // Sends one command to the running instance of `name`; true when it was accepted.
  static bool Send(const std::wstring& name, InstanceCommand command, std::string runtime_dir = {});

  // $XDG_RUNTIME_DIR when it is a folder of this user that no one else may enter
  // (owner, mode 0700, not a symlink); otherwise a private folder under /tmp accepted on
  // the same terms; empty when there is no safe one.
  static std::string DefaultRuntimeDir();

 private:
  static bool SendTo(const std::string& socket_path, InstanceCommand command);
  bool StartListening();
  // Answers one line received on the socket.
  std::string Serve(const std::string& line);

  std::string lock_path_;
  std::string socket_path_;
  int lock_fd_ = -1;

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<InstanceCommand> queue_;
  std::function<void()> notify_;
  std::function<std::string(const std::string&)> extra_;
  // Set while the listener runs a copy of notify_ outside the lock.
  bool notify_running_ = false;
  std::thread::id notify_thread_;
  std::condition_variable notify_returned_;

  // Last, so that it stops (in the destructor) before the queue it serves goes.
  LineListener listener_;
};
