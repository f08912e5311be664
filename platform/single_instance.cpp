#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/text_utf.h"
#include "platform/display_name.h"
#include "platform/local_socket.h"

namespace {

// How long a sender waits for each read or write of its own connection.
constexpr int kIoTimeoutMs = 1000;
constexpr size_t kMaxReplyLength = 64;
// A second start may find the lock taken a moment before the first one listens.
constexpr int kConnectAttempts = 20;
constexpr auto kConnectRetryPause = std::chrono::milliseconds(25);

bool IsPrivateFolderOfUser(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

std::string RuntimeDirOrDefault(std::string dir) {
  if (dir.empty()) dir = SingleInstance::DefaultRuntimeDir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Connects to the socket; -1 when nobody listens or the listener is another user.
int ConnectTo(const std::string& socket_path) {
  sockaddr_un address;
  if (!MakeUnixAddress(socket_path, &address)) return -1;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
      if (PeerIsSameUser(fd)) return fd;
      close(fd);
      return -1;
    }
    const int error = errno;
    close(fd);
    if (error != ENOENT && error != ECONNREFUSED) return -1;
    std::this_thread::sleep_for(kConnectRetryPause);
  }
  return -1;
}

}  // namespace

std::string SingleInstance::DefaultRuntimeDir() {
  // A runtime folder that others may write to (a shared 1777 one) would let another
  // user hold our lock or stand in for our socket.
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir == '/') {
    if (IsPrivateFolderOfUser(dir)) return dir;
  }
  // No usable session runtime folder: a private one under /tmp, accepted only when it
  // is ours.
  const std::string fallback = "/tmp/vantor-runtime-" + std::to_string(geteuid());
  mkdir(fallback.c_str(), 0700);
  return IsPrivateFolderOfUser(fallback) ? fallback : std::string();
}

SingleInstance::SingleInstance(const std::wstring& name, std::string runtime_dir,
                               LineListener::Limits limits)
    : listener_(limits, [this](const std::string& line) { return Serve(line); }) {
  const std::string dir = RuntimeDirOrDefault(std::move(runtime_dir));
  if (dir.empty()) return;
  const std::string stem = dir + "/" + FileNameStem(name);
  lock_path_ = stem + ".lock";
  socket_path_ = stem + ".sock";
}

SingleInstance::~SingleInstance() {
  if (listener_.Running()) {
    listener_.Stop();
    unlink(socket_path_.c_str());  // still ours: we hold the lock
  }
  if (lock_fd_ >= 0) close(lock_fd_);  // releases the lock
}

SingleInstance::Role SingleInstance::Acquire() {
  if (lock_fd_ >= 0) return Role::kFirst;  // already acquired
  if (lock_path_.empty()) return Role::kUnavailable;
  const int fd = open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Role::kUnavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error != EWOULDBLOCK) return Role::kUnavailable;
    SendTo(socket_path_, InstanceCommand::kShow);
    return Role::kAnother;
  }
  lock_fd_ = fd;
  StartListening();
  return Role::kFirst;
}

bool SingleInstance::StartListening() {
  sockaddr_un address;
  if (!MakeUnixAddress(socket_path_, &address)) return false;
  // A socket file left here belongs to a process that died: the lock is ours now.
  unlink(socket_path_.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      chmod(socket_path_.c_str(), 0600) != 0 || listen(fd, SOMAXCONN) != 0) {
    close(fd);
    unlink(socket_path_.c_str());
    return false;
  }
  if (!listener_.Start(fd)) {  // the listener closes the socket
    unlink(socket_path_.c_str());
    return false;
  }
  return true;
}

std::string SingleInstance::Serve(const std::string& line) {
  const auto command = ParseInstanceCommand(line);
  if (!command) {
    std::function<std::string(const std::string&)> extra;
    {
      std::lock_guard guard(mutex_);
      if (!extra_) return "unknown\n";
      extra = extra_;
      notify_running_ = true;
      notify_thread_ = std::this_thread::get_id();
    }
    std::string answer = extra(line);
    extra = nullptr;
    {
      std::lock_guard guard(mutex_);
      notify_running_ = false;
    }
    notify_returned_.notify_all();
    return answer.empty() ? "unknown\n" : answer;
  }
  std::function<void()> notify;
  {
    std::lock_guard guard(mutex_);
    queue_.push_back(*command);
    if (notify_) {
      notify = notify_;
      notify_running_ = true;
      notify_thread_ = std::this_thread::get_id();
    }
  }
  arrived_.notify_all();
  if (notify) {
    notify();
    notify = nullptr;  // what it holds goes before a waiting SetCommandNotify returns
    {
      std::lock_guard guard(mutex_);
      notify_running_ = false;
    }
    notify_returned_.notify_all();
  }
  return "ok\n";  // the sender learns of it once it is queued and announced
}

void SingleInstance::SetExtraCommands(std::function<std::string(const std::string&)> handler) {
  std::unique_lock guard(mutex_);
  if (notify_thread_ != std::this_thread::get_id()) {
    notify_returned_.wait(guard, [this] { return !notify_running_; });
  }
  extra_ = std::move(handler);
}

void SingleInstance::SetCommandNotify(std::function<void()> notify) {
  bool waiting;
  {
    std::unique_lock guard(mutex_);
    if (notify_thread_ != std::this_thread::get_id()) {
      notify_returned_.wait(guard, [this] { return !notify_running_; });
    }
    notify_ = notify;
    waiting = !queue_.empty();
  }
  if (notify && waiting) notify();
}

std::optional<InstanceCommand> SingleInstance::TakeCommand() {
  std::lock_guard guard(mutex_);
  if (queue_.empty()) return std::nullopt;
  const InstanceCommand command = queue_.front();
  queue_.pop_front();
  return command;
}

std::optional<InstanceCommand> SingleInstance::WaitCommand(std::chrono::milliseconds timeout) {
  std::unique_lock guard(mutex_);
  if (!arrived_.wait_for(guard, timeout, [this] { return !queue_.empty(); })) return std::nullopt;
  const InstanceCommand command = queue_.front();
  queue_.pop_front();
  return command;
}

bool SingleInstance::Send(const std::wstring& name, InstanceCommand command,
                          std::string runtime_dir) {
  const std::string dir = RuntimeDirOrDefault(std::move(runtime_dir));
  if (dir.empty()) return false;
  return SendTo(dir + "/" + FileNameStem(name) + ".sock", command);
}

bool SingleInstance::SendTo(const std::string& socket_path, InstanceCommand command) {
  const int fd = ConnectTo(socket_path);
  if (fd < 0) return false;
  SetSocketTimeouts(fd, kIoTimeoutMs);
  std::string reply;
  const bool ok = WriteText(fd, std::string(InstanceCommandText(command)) + "\n") &&
                  ReadLine(fd, kMaxReplyLength, &reply) && reply == "ok";
  close(fd);
  return ok;
}
