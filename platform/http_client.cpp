/*
 * Drives each request through one libcurl easy handle run inside a multi handle, so the run flag
 * and the cancelled predicate are checked every 50 ms. FetchText and DownloadFile set the run
 * flag, fill a Transfer with their destination and pass it to Perform, which configures the handle
 * and points both callbacks at that Transfer. On the first body bytes, OnBody checks the status
 * through Transfer::Open; it then appends to the text or writes to the file and posts progress.
 * Perform calls Open once more for answers that had no body.
 */
#include "platform/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

bool CurlReady() {
  static std::once_flag once;
  static bool ready = false;
  // Done once per process: concurrent first calls wait for the single initialisation, and a
  // failure is remembered, so every later Perform answers kHttpUnavailable.
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

// What one transfer collects and where it puts it.
struct HttpClient::Transfer {
  HttpClient* client = nullptr;
  CURL* curl = nullptr;
  // FetchText: the text, cut at kFetchTextLimit.
  std::string* text = nullptr;
  bool capped = false;
  // DownloadFile: the open file and the progress.
  int fd = -1;
  bool write_failed = false;
  const HttpProgress* progress = nullptr;
  // Starts at -1 so the first posted value, 0, is always delivered.
  int last_posted = -1;
  bool opened = false;  // the answer's body has begun
  long long total = 0;
  long long blocks = 0;
  long long received = 0;
  bool refused_status = false;
  bool stopped = false;

  void Post(int value) {
    if (!progress || !*progress || value == last_posted) return;
    last_posted = value;
    (*progress)(value);
  }
  bool StopAsked() {
    if (!client->running_ || (client->options_.cancelled && client->options_.cancelled())) {
      // Sticky: once set, every later check reports a stop, and Perform answers kHttpStopped
      // whatever libcurl returned.
      stopped = true;
    }
    return stopped;
  }
  // The answer's headers are in: its status decides whether the body is wanted.
  bool Open() {
    // Called on the first body bytes and again after the transfer; the second call returns the
    // first decision.
    if (opened) return !refused_status;
    opened = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
      refused_status = true;
      return false;
    }
    Post(8);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // An unknown or zero length leaves total and blocks at 0, and OnBody then posts nothing
    // between 10 and 100. Example: 51,200 bytes give 5 blocks.
    total = length > 0 ? length : 0;
    blocks = total / kHttpBlockBytes;
    Post(10);
    return true;
  }
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<HttpClient::Transfer*>(user);
  const size_t bytes = size * count;
  // Returning 0 instead of the byte count makes libcurl abort the transfer with CURLE_WRITE_ERROR.
  if (t.StopAsked() || !t.Open()) return 0;
  if (t.text) {
    const size_t room = kFetchTextLimit - t.text->size();
    t.text->append(data, std::min(room, bytes));
    // Example: with 60,000 bytes held and 10,240 arriving, room is 5,536; that much is kept and
    // the transfer ends capped. An answer that exactly fills the limit also ends capped.
    if (bytes >= room) {
      t.capped = true;
      return 0;  // enough: the rest is not read
    }
    return bytes;
  }
  if (!WriteAll(t.fd, data, bytes)) {
    t.write_failed = true;
    return 0;
  }
  t.received += static_cast<long long>(bytes);
  if (t.blocks > 0) {
    const long long k = t.received / kHttpBlockBytes;
    // The last, partial block would count past the end.
    t.Post(static_cast<int>(std::min<long long>(100, 10 + 90 * k / t.blocks)));
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<HttpClient::Transfer*>(user);
  // A non-zero return tells libcurl to abort the transfer.
  return t.StopAsked() ? 1 : 0;
}

// Runs the transfer and looks at the run flag at least every kStopCheckMs, also while the
// server sends nothing (libcurl's own progress calls come only about once a second then).
CURLcode PerformStoppable(CURL* curl, HttpClient::Transfer& t) {
  constexpr int kStopCheckMs = 50;
  struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
  };
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_FAILED_INIT;
  int running = 1;
  // Each pass lets libcurl work, checks for a stop, then waits at most kStopCheckMs for socket
  // activity.
  while (running > 0) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    if (t.StopAsked()) break;
    if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, kStopCheckMs, nullptr) != CURLM_OK)
      break;
  }
  int left = 0;
  // Only a finished transfer leaves a message, so a loop left early keeps CURLE_FAILED_INIT.
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
  }
  // Removed before the multi handle is cleaned up at scope exit, so Perform can still free the
  // easy handle afterwards.
  curl_multi_remove_handle(multi.get(), curl);
  return result;
}

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {}

int HttpClient::Perform(const std::string& url, Transfer& t) {
  std::unique_ptr<CURL, CurlDeleter> curl(CurlReady() ? curl_easy_init() : nullptr);
  if (!curl) return kHttpUnavailable;
  t.client = this;
  t.curl = curl.get();
  t.Post(2);

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const char* line : {"Accept: */*", "Cache-Control: no-cache", "Pragma: no-cache"}) {
    curl_slist* grown = curl_slist_append(headers.get(), line);
    if (!grown) return kHttpUnavailable;
    // curl_slist_append returns the list with the new line added, so the old pointer is released,
    // not freed, before the result is held. On failure the list built so far stays owned by
    // headers.
    headers.release();
    headers.reset(grown);
  }

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals, as it needs to when it runs on more than one thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kHttpUserAgent);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(options_.max_redirects));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options_.low_speed_bytes);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options_.low_speed_seconds);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options_.ca_file.c_str());
  // Body chunks then arrive in pieces of at most one block, the unit the progress counts in.
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kHttpBlockBytes);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Without this the transfer-info callback is never called.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  const CURLcode done = PerformStoppable(c, t);
  if (t.stopped) return kHttpStopped;
  // A write error is expected when FetchText capped the text, and in that case it counts as
  // success.
  if (done != CURLE_OK && !(done == CURLE_WRITE_ERROR && t.capped)) return kHttpFailed;
  // An answer without a body never reached OnBody: its status decides here.
  if (!t.Open()) return kHttpFailed;
  return kHttpComplete;
}

int HttpClient::FetchText(const std::string& url, std::string& text) {
  running_ = true;
  text.clear();
  Transfer t;
  t.text = &text;
  const int result = Perform(url, t);
  if (result != kHttpComplete) text.clear();
  return result;
}

int HttpClient::DownloadFile(const std::string& url, const std::string& path,
                             const HttpProgress& progress) {
  running_ = true;
  Transfer t;
  t.progress = &progress;
  t.Post(0);
  ::unlink(path.c_str());
  // The answer goes to a file beside the target that becomes the target only when complete.
  const std::string partial = path + ".part";
  ::unlink(partial.c_str());
  // After both unlinks, O_EXCL fails if anything, a link included, has appeared at the partial
  // name, so the download only writes into a file it created itself.
  t.fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (t.fd < 0) return kHttpFailed;
  int result = Perform(url, t);
  // A close error fails only a transfer that was otherwise complete, so an earlier reason for
  // failure is kept.
  if (::close(t.fd) != 0 && result == kHttpComplete) result = kHttpFailed;
  if (result == kHttpComplete && t.write_failed) result = kHttpFailed;
  if (result == kHttpComplete && std::rename(partial.c_str(), path.c_str()) != 0)
    result = kHttpFailed;
  if (result != kHttpComplete) {
    ::unlink(partial.c_str());
    return result;
  }
  // 100 is posted only after the rename, once the file is in place.
  t.Post(100);
  return result;
}
