#pragma once
// The local update server of tests/update/http_test_server.py, one per test: started on
// 127.0.0.1 at a free port over a temporary folder of files, ended with the object. With
// Https() it serves TLS with a self-signed certificate for 127.0.0.1 made by openssl;
// CaFile() is that certificate, to be trusted through the client's options.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_env.h"

extern char** environ;

// Proxy settings of the environment would send the tests' requests elsewhere.
inline void UnsetProxies(ScopedEnv& env) {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    env.Unset(name);
}

class TestHttpServer {
 public:
  enum class Scheme { kHttp, kHttps };

  explicit TestHttpServer(Scheme scheme = Scheme::kHttp) {
    std::filesystem::create_directories(folder_ / "root");
    std::vector<std::string> args = {"python3",
                                     VANTOR_SOURCE_DIR "/tests/update/http_test_server.py",
                                     "--root", folder_ / "root"};
    if (scheme == Scheme::kHttps) {
      const std::string make =
          "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1"
          " -nodes -days 2 -subj /CN=127.0.0.1"
          " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
          (folder_ / "key.pem") + "' -out '" + (folder_ / "cert.pem") + "' >/dev/null 2>&1";
      if (std::system(make.c_str()) != 0) return;
      args.insert(args.end(), {"--cert", folder_ / "cert.pem", "--key", folder_ / "key.pem"});
    }
    Start(args, scheme == Scheme::kHttps ? "https" : "http");
  }
  ~TestHttpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>/<mode>/<name>"
  std::string Url(const std::string& mode, const std::string& name = "") const {
    return base_ + "/" + mode + "/" + name;
  }
  // Places a file the server hands out.
  void Put(const std::string& name, const std::string& content) const {
    WriteTextFile(folder_ / ("root/" + name), content);
  }
  // The folder the server hands files out from.
  std::string Root() const { return folder_ / "root"; }
  std::string CaFile() const { return folder_ / "cert.pem"; }
  // The request lines the server has answered so far.
  std::string Requests() const { return ReadTextFile(folder_ / "requests.log").value_or(""); }

 private:
  void Start(const std::vector<std::string>& args, const std::string& scheme) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // The first line comes once the server listens (or never, when it failed: EOF).
    FILE* from = fdopen(out[0], "r");
    if (!from) return;
    char line[64] = {};
    if (pid_ > 0 && std::fgets(line, sizeof line, from) != nullptr &&
        std::sscanf(line, "port %d", &port_) == 1) {
      base_ = scheme + "://127.0.0.1:" + std::to_string(port_);
    }
    std::fclose(from);
  }

  TempFolder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string base_;
};
