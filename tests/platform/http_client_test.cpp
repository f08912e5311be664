/*
 * Runs HttpClient against a local TestHttpServer. The first path part picks how the server
 * behaves: normal files, error codes, redirects, missing or wrong length, chunked, closing midway,
 * stalling or dripping. The tests check four things: FetchText empties its text on any failure,
 * and DownloadFile keeps a target only when it is complete. They also check progress values,
 * stopping by Stop() or a cancel predicate, and trusting only the given CA file for TLS.
 */
#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <future>
#include <thread>

#include "support/http_test_server.h"
#include "support/temp_env.h"

namespace {

namespace fs = std::filesystem;

std::string Pattern(size_t size) {
  std::string text(size, '\0');
  // Cycles through 26 letters ('a', 'h', 'o', ...), since 7 and 26 share no factor, so a lost or
  // shifted byte shows up in the comparison.
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
  return text;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << "the test server (python3) did not start";
    UnsetProxies(env);
    server.Put("version", "1.0.6");
    server.Put("body.bin", body);
  }
  // The short connect limit and the 1-second low-speed limit make the stall case fail quickly.
  static HttpOptions Quick() {
    HttpOptions options;
    options.connect_timeout_ms = 2000;
    options.low_speed_seconds = 1;
    return options;
  }
  // A download writes to target + ".part" first, so a failure must leave neither file.
  bool NothingLeft() const { return !fs::exists(target) && !fs::exists(target + ".part"); }

  ScopedEnv env;
  TestHttpServer server;
  TempFolder folder;
  std::string target = folder / "archive.zip";
  // 51300 bytes: five whole 10240-byte blocks and 100 more.
  std::string body = Pattern(5 * 10240 + 100);
};

struct FetchCase {
  const char* mode;
  int result;
};

TEST_F(HttpClientTest, FetchTextAnswersByWhatTheServerDoes) {
  const FetchCase cases[] = {
      {"files", kHttpComplete},     {"404", kHttpFailed},        {"500", kHttpFailed},
      {"redirect4", kHttpComplete}, {"redirect5", kHttpFailed},  {"loop", kHttpFailed},
      {"tofile", kHttpFailed},      {"nolength", kHttpComplete}, {"chunked", kHttpComplete},
      {"wronglength", kHttpFailed}, {"closemid", kHttpFailed},   {"stall", kHttpFailed},
      {"drip", kHttpComplete},
  };
  HttpClient client(Quick());
  for (const FetchCase& c : cases) {
    std::string text = "old";
    EXPECT_EQ(client.FetchText(server.Url(c.mode, "body.bin"), text), c.result) << c.mode;
    // The text starts as "old", so each failure is also seen to empty it.
    EXPECT_EQ(text, c.result == kHttpComplete ? body : "") << c.mode;
  }
}

TEST_F(HttpClientTest, NoServerIsAFailure) {
  HttpClient client(Quick());
  std::string text;
  // A port nobody listens on: the server's own, once it is gone.
  int port = 0;
  {
    TestHttpServer gone;
    // The server is destroyed at the end of this block, so its port then has no listener.
    port = gone.Port();
  }
  EXPECT_EQ(client.FetchText("http://127.0.0.1:" + std::to_string(port) + "/files/version", text),
            kHttpFailed);
  // The .invalid top-level domain never resolves.
  EXPECT_EQ(client.FetchText("http://update.host.invalid/version", text), kHttpFailed);
  // A file URL is refused, not read.
  EXPECT_EQ(client.FetchText("file:///etc/hostname", text), kHttpFailed);
  EXPECT_EQ(
      client.DownloadFile("http://127.0.0.1:" + std::to_string(port) + "/files/body.bin", target),
      kHttpFailed);
  EXPECT_TRUE(NothingLeft());
}

TEST_F(HttpClientTest, RequestsCarryTheAgentAndAskForNoCache) {
  HttpClient client(Quick());
  std::string headers;
  ASSERT_EQ(client.FetchText(server.Url("echo"), headers), kHttpComplete);
  EXPECT_NE(headers.find("User-Agent: IIC2.0/PC 5.5.0000"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Accept: */*"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Cache-Control: no-cache"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Pragma: no-cache"), std::string::npos) << headers;
}

TEST_F(HttpClientTest, FetchTextStopsReadingAtItsLimit) {
  HttpClient client(Quick());
  std::string text;
  EXPECT_EQ(client.FetchText(server.Url("huge"), text), kHttpComplete);
  // A body beyond kFetchTextLimit is cut at the limit and still counts as complete.
  EXPECT_EQ(text.size(), kFetchTextLimit);
}

TEST_F(HttpClientTest, DownloadKeepsOnlyCompleteFiles) {
  const FetchCase cases[] = {
      {"files", kHttpComplete},     {"chunked", kHttpComplete}, {"nolength", kHttpComplete},
      {"redirect2", kHttpComplete}, {"404", kHttpFailed},       {"500", kHttpFailed},
      {"wronglength", kHttpFailed}, {"closemid", kHttpFailed},  {"stall", kHttpFailed},
      {"loop", kHttpFailed},        {"tofile", kHttpFailed},
  };
  HttpClient client(Quick());
  for (const FetchCase& c : cases) {
    // A fresh old archive goes in before each case. A failed download must remove it too, not keep
    // it.
    WriteTextFile(target, "an old archive");
    EXPECT_EQ(client.DownloadFile(server.Url(c.mode, "body.bin"), target), c.result) << c.mode;
    if (c.result == kHttpComplete) {
      std::ifstream in(target, std::ios::binary);
      std::string got((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(got, body) << c.mode;
      EXPECT_FALSE(fs::exists(target + ".part"));
    } else {
      EXPECT_TRUE(NothingLeft()) << c.mode;
    }
  }
}

TEST_F(HttpClientTest, AFailedWriteFailsTheDownload) {
  // A child process whose files may not grow past 20000 bytes: the disk is "full" there.
  const std::string url = server.Url("files", "body.bin");
  const pid_t child = fork();
  if (child == 0) {
    // SIGXFSZ is ignored, so going past the size limit makes the write fail instead of killing the
    // child. The 20000-byte limit is below the 51300-byte body.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    HttpClient client(Quick());
    const int result = client.DownloadFile(url, target);
    _exit(result == kHttpFailed && NothingLeft() ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(HttpClientTest, ProgressCountsBlocksOfAKnownSize) {
  HttpClient client(Quick());
  std::vector<int> posted;
  // Worked values: after the four values 0, 2, 8 and 10, each whole block adds 18. So the blocks
  // give 28, 46, 64, 82 and then 100.
  ASSERT_EQ(client.DownloadFile(server.Url("files", "body.bin"), target,
                                [&](int p) { posted.push_back(p); }),
            kHttpComplete);
  // 5 whole blocks: 10 + 18 k after the k-th, as far as the blocks arrive one by one.
  ASSERT_GE(posted.size(), 5u);
  EXPECT_EQ(std::vector<int>(posted.begin(), posted.begin() + 4), (std::vector<int>{0, 2, 8, 10}));
  EXPECT_EQ(posted.back(), 100);
  for (size_t i = 4; i + 1 < posted.size(); ++i) {
    EXPECT_GT(posted[i], posted[i - 1]);
    EXPECT_EQ((posted[i] - 10) % 18, 0) << posted[i];
  }

  posted.clear();
  ASSERT_EQ(client.DownloadFile(server.Url("chunked", "body.bin"), target,
                                [&](int p) { posted.push_back(p); }),
            kHttpComplete);
  // With a chunked body the size is unknown, so only the four early values and the final 100 are
  // posted.
  EXPECT_EQ(posted, (std::vector<int>{0, 2, 8, 10, 100}));
}

TEST_F(HttpClientTest, ClearingTheRunFlagStopsTheTransferAndLeavesNoFile) {
  HttpClient client(Quick());
  // From inside the transfer: the progress of the first block.
  EXPECT_EQ(client.DownloadFile(server.Url("files", "body.bin"), target,
                                [&](int p) {
                                  // Any value above 10 comes after the first body block, so the
                                  // transfer stops while the body is being received.
                                  if (p > 10) client.Stop();
                                }),
            kHttpStopped);
  EXPECT_TRUE(NothingLeft());

  // From another thread, while the server sends nothing: the stall limit is far away.
  HttpOptions patient = Quick();
  patient.low_speed_seconds = 600;
  HttpClient waiting(patient);
  std::promise<void> begun;
  // The stopper waits until progress reaches 10, so Stop() arrives while the server is stalling.
  std::thread stopper([&, started = begun.get_future()]() mutable {
    started.wait();
    waiting.Stop();
  });
  bool told = false;
  EXPECT_EQ(waiting.DownloadFile(server.Url("stall", "body.bin"), target,
                                 [&](int p) {
                                   // told keeps set_value from being called twice, because a
                                   // promise throws on a second value.
                                   if (p == 10 && !told) {
                                     told = true;
                                     begun.set_value();
                                   }
                                 }),
            kHttpStopped);
  stopper.join();
  EXPECT_TRUE(NothingLeft());
  EXPECT_FALSE(waiting.Running());
}

TEST_F(HttpClientTest, CancelPredicateOutlastsTheNextStart) {
  HttpOptions options = Quick();
  // The predicate is always true, so each transfer stops: starting a new transfer does not clear
  // it.
  options.cancelled = [] { return true; };
  HttpClient client(options);
  std::string text;
  EXPECT_EQ(client.FetchText(server.Url("files", "version"), text), kHttpStopped);
  EXPECT_EQ(client.DownloadFile(server.Url("files", "body.bin"), target), kHttpStopped);
  EXPECT_TRUE(NothingLeft());
}

TEST(HttpClientTlsTest, TrustComesFromTheCaOptionOnly) {
  ScopedEnv env;
  // With proxies and the CA variables unset, trust can come only from ca_file or the system store.
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"})
    env.Unset(name);
  TestHttpServer server(TestHttpServer::Scheme::kHttps);
  ASSERT_TRUE(server.Running()) << "the TLS test server (python3, openssl) did not start";
  server.Put("version", "2.0");

  HttpOptions trusting;
  trusting.ca_file = server.CaFile();
  std::string text;
  EXPECT_EQ(HttpClient(trusting).FetchText(server.Url("files", "version"), text), kHttpComplete);
  EXPECT_EQ(text, "2.0");

  // The system's store does not know the self-signed certificate.
  EXPECT_EQ(HttpClient().FetchText(server.Url("files", "version"), text), kHttpFailed);
  EXPECT_EQ(text, "");
}

}  // namespace
