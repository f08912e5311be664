#include "platform/line_listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/local_socket.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
  int fd;
  Clock::time_point deadline;
  std::string received;
};

enum class ReadResult { kWaiting, kDone };

// Reads what has arrived. kDone when the connection is finished with: answered, too
// long, broken or ended by the peer.
ReadResult ReadAvailable(Connection& connection, const LineListener::Limits& limits,
                         const LineListener::Handler& handler) {
  char buffer[256];
  for (;;) {
    const ssize_t n = recv(connection.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::kWaiting : ReadResult::kDone;
    }
    const size_t old_size = connection.received.size();
    connection.received.append(buffer, static_cast<size_t>(n));
    const size_t line_end =
        n == 0 ? connection.received.size() : connection.received.find('\n', old_size);
    if (line_end == std::string::npos) {
      if (connection.received.size() > limits.max_line) return ReadResult::kDone;
      continue;
    }
    if (line_end > limits.max_line) return ReadResult::kDone;
    const std::string reply = handler(connection.received.substr(0, line_end));
    // The peer waits for a few bytes on an empty socket: this never blocks, and a peer
    // that is gone is simply not answered.
    if (!reply.empty()) {
      send(connection.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    return ReadResult::kDone;
  }
}

int MillisecondsUntil(Clock::time_point deadline, Clock::time_point now) {
  if (deadline <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  return static_cast<int>(std::min<int64_t>(left.count(), 60'000));
}

}  // namespace

LineListener::LineListener(Limits limits, Handler handler)
    : limits_(limits), handler_(std::move(handler)) {}

void LineListener::Stop() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    if (write(stop_fd_, &one, sizeof(one)) < 0) {
      // Cannot fail on an eventfd far from its limit; the join below would then wait.
    }
    thread_.join();
  }
  if (listen_fd_ >= 0) close(listen_fd_);
  if (stop_fd_ >= 0) close(stop_fd_);
  listen_fd_ = stop_fd_ = -1;
}

bool LineListener::Start(int listen_fd) {
  listen_fd_ = listen_fd;
  if (listen_fd_ < 0 || thread_.joinable()) return false;
  const int flags = fcntl(listen_fd_, F_GETFL);
  if (flags < 0 || fcntl(listen_fd_, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  stop_fd_ = eventfd(0, EFD_CLOEXEC);
  if (stop_fd_ < 0) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void LineListener::Run() {
  std::vector<Connection> open;  // in order of acceptance, so also of deadline
  std::vector<pollfd> fds;
  const auto close_at = [&open](size_t index) {
    close(open[index].fd);
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(index));
  };
  for (;;) {
    const Clock::time_point now = Clock::now();
    while (!open.empty() && open.front().deadline <= now) close_at(0);

    fds.assign({{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}});
    for (const Connection& connection : open) fds.push_back({connection.fd, POLLIN, 0});
    const int timeout = open.empty() ? -1 : MillisecondsUntil(open.front().deadline, now);
    if (poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) break;

    // Backwards, so that closing one leaves the indexes of those still to visit alone.
    for (size_t i = open.size(); i-- > 0;) {
      if (fds[i + 2].revents && ReadAvailable(open[i], limits_, handler_) == ReadResult::kDone) {
        close_at(i);
      }
    }
    if (!(fds[0].revents & POLLIN)) continue;
    for (;;) {
      const int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) break;  // EAGAIN: all taken; anything else: try at the next wake-up
      if (!PeerIsSameUser(client)) {
        close(client);
        continue;
      }
      if (open.size() >= limits_.max_connections) close_at(0);
      open.push_back({client, Clock::now() + limits_.deadline, {}});
    }
  }
  for (const Connection& connection : open) close(connection.fd);
}
