#pragma once
// Talking to a running program from tests and benchmarks: its environment in a private home
// (runtime, settings and data folders below it, the test-only socket commands on, the
// display passed through) and one line asked on its single-instance socket.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

// `emulate` empty: no simulated keyboard.
inline std::vector<std::string> PrivateProgramEnvironment(const std::string& home,
                                                          const std::string& emulate) {
  std::vector<std::string> env = {"HOME=" + home,
                                  "XDG_RUNTIME_DIR=" + home + "/run",
                                  "XDG_CONFIG_HOME=" + home + "/config",
                                  "XDG_DATA_HOME=" + home + "/data",
                                  "LANG=en_US.UTF-8",
                                  "PATH=/usr/bin:/bin",
                                  "VANTOR_TEST_COMMANDS=1"};
  if (!emulate.empty()) env.push_back("VANTOR_EMULATE=" + emulate);
  // The display, the sound server (the private one of the test services: without it the
  // program, its runtime folder being private, would start a PulseAudio of its own), and the
  // sanitizers' settings of a sanitizer build (their suppressions).
  for (const char* pass :
       {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY", "PULSE_SERVER", "PULSE_COOKIE",
        "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
    if (const char* value = std::getenv(pass)) env.push_back(std::string(pass) + "=" + value);
  return env;
}

// The program's answer to one line, "" when it cannot be reached.
inline std::string AskProgram(const std::string& socket_path, const std::string& line) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket_path.c_str());
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    const std::string request = line + "\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return answer;
}

}  // namespace test_support
