#pragma once
// Fetching texts and files from the update server over HTTP(S), on libcurl.
//
// Both operations answer one of the result codes below. Every request carries the program's
// agent text and asks that no cache answers it; proxies come from the environment as
// libcurl reads them (http_proxy, https_proxy, no_proxy ...). Redirects are followed, at most
// five and only to http or https. TLS is checked against the system's certificates (or the
// CA file of the options). An answer outside 2xx is a failure. Instead of a total time-out a
// transfer that makes no progress (below 1 byte/s for 30 s) ends as a failure, so a server
// that never finishes cannot hold the caller for ever.
//
// Stop() clears the run flag from any thread; the transfer in progress ends within a tenth of
// a second with kHttpStopped, also while the server sends nothing. A started operation sets
// the run flag again, so a stop that must outlast the next operation goes through the
// options' `cancelled` predicate instead.
#include <atomic>
#include <functional>
#include <string>

inline constexpr int kHttpComplete = 1;
inline constexpr int kHttpFailed = -1;
inline constexpr int kHttpStopped = -2;
inline constexpr int kHttpUnavailable = 0;  // the HTTP library could not be set up

// Bytes read and written per block; the progress counts in these blocks.
inline constexpr long kHttpBlockBytes = 10240;
// FetchText reads no more than this; a longer answer is cut here.
inline constexpr size_t kFetchTextLimit = 64 * 1024;
inline constexpr char kHttpUserAgent[] = "IIC2.0/PC 5.5.0000";

struct HttpOptions {
  long connect_timeout_ms = 15000;
  // A transfer below `low_speed_bytes` per second for `low_speed_seconds` fails.
  long low_speed_bytes = 1;
  long low_speed_seconds = 30;
  int max_redirects = 5;
  // A CA bundle to trust instead of the system's; empty for the system's.
  std::string ca_file;
  // Asked while a transfer runs; true stops it as Stop() does. May be empty.
  std::function<bool()> cancelled;
};

// Download progress in percent: 0, 2, 8, 10, then 10 + 90 k / blocks after the k-th block
// of a known size, and 100 at the end; each value only when it differs from the last one.
using HttpProgress = std::function<void(int percent)>;

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});

  // The whole answer at `url` (at most kFetchTextLimit bytes) into `text`.
  int FetchText(const std::string& url, std::string& text);
  // The answer at `url` into the file at `path`, replacing it. The file appears only when
  // the transfer is complete; after any failure or a stop nothing is left at `path` (nor a
  // partial file beside it).
  int DownloadFile(const std::string& url, const std::string& path,
                   const HttpProgress& progress = {});

  // Clears the run flag; any thread.
  void Stop() { running_ = false; }
  bool Running() const { return running_; }

  const HttpOptions& Options() const { return options_; }

  // One transfer's state, shared with libcurl's callbacks (http_client.cpp).
  struct Transfer;

 private:
  int Perform(const std::string& url, Transfer& transfer);

  HttpOptions options_;
  std::atomic<bool> running_{false};
};
