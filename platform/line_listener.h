#pragma once
// Serves one-line requests arriving on a listening Unix socket, on a thread of its own.
// Connections are read without blocking and side by side: each has a total deadline
// from its acceptance and a cap on its length, and the oldest is dropped when too many
// are open, so an idle or slow client never delays another one. Peers of another user
// are closed without a word.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

class LineListener {
 public:
  struct Limits {
    // From acceptance to a complete line; a connection still short of one is closed.
    std::chrono::milliseconds deadline{200};
    // Longest line accepted (the line break not counted); a longer one is closed.
    size_t max_line = 64;
    // Connections waiting for their line at once.
    size_t max_connections = 64;
  };
  // Gets a line without its break (or what came before the peer's end of stream) and
  // answers the text sent back; nothing is sent when it is empty.
  using Handler = std::function<std::string(const std::string& line)>;

  LineListener(Limits limits, Handler handler);
  ~LineListener() { Stop(); }
  LineListener(const LineListener&) = delete;
  LineListener& operator=(const LineListener&) = delete;

  // Takes the listening socket (closed by this object in any case) and starts serving.
  bool Start(int listen_fd);
  bool Running() const { return thread_.joinable(); }
  // Ends the thread, waiting for a request in progress; closes the socket and every
  // connection. Nothing happens when it does not run.
  void Stop();

 private:
  void Run();

  const Limits limits_;
  const Handler handler_;
  int listen_fd_ = -1;
  int stop_fd_ = -1;  // eventfd that wakes the thread to end
  std::thread thread_;
};
