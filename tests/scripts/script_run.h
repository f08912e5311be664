#pragma once
// Running the project's scripts from tests: a shell command line with an environment given in
// full, in a process group of its own (as a terminal runs a foreground job) and with the
// default signal dispositions, its output kept in a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_env.h"

namespace script_test {

using Environment = std::map<std::string, std::string>;

// This process's environment, as a map to adjust.
inline Environment CurrentEnvironment() {
  Environment env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) env[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return env;
}

// A started command: its process id (also its process group's) and its output file.
struct Started {
  pid_t pid = -1;
  std::string output_file;
};

inline Started Start(const std::string& command, const Environment& env,
                     const std::string& output_file) {
  std::vector<std::string> texts;
  for (const auto& [name, value] : env) texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    if (in >= 0) dup2(in, 0);
    const char* argv[] = {"/bin/bash", "-c", command.c_str(), nullptr};
    execve(argv[0], const_cast<char* const*>(argv), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so that a signal sent at once reaches the group
  return {pid, output_file};
}

// How a started command ended: its exit status, or 128 + the signal that ended it; -1 when it
// had not ended within `limit` (it is then killed).
inline int Wait(const Started& started, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(started.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(-started.pid, SIGKILL);
      waitpid(started.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

struct Finished {
  int status = -1;
  std::string output;
};

inline Finished Run(const std::string& command, const Environment& env,
                    const std::string& output_file) {
  const Started started = Start(command, env, output_file);
  Finished finished;
  finished.status = Wait(started);
  finished.output = ReadTextFile(output_file).value_or("");
  return finished;
}

// Waits (up to `limit`) until `path` holds a whole line; its text, "" when it never did.
inline std::string AwaitLine(const std::string& path,
                             std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    const std::string text = ReadTextFile(path).value_or("");
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

// True while `pid` is a process that has not ended (a zombie has ended).
inline bool Alive(pid_t pid) {
  const auto stat = ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  const size_t close = stat->rfind(')');
  return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] != 'Z';
}

}  // namespace script_test
