// scripts/install-deps against stand-ins for dpkg-query, apt-get, sudo and id: one line per
// step on the terminal, apt's output in the log, the frontend setting reaching apt-get through
// sudo (which, like the real one, starts the command with a fresh environment), and a failure
// that names the log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "scripts/script_run.h"
#include "support/temp_env.h"

namespace {

const std::string kInstallDeps = VANTOR_SOURCE_DIR "/scripts/install-deps";

class InstallDeps : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = root_ / "bin";
    // dpkg-query skips option arguments and reports each package as installed, unless its name is
    // a whole line of the missing file; then it complains on stderr.
    Tool(bin + "/dpkg-query",
         "for p in \"$@\"; do case $p in -*) continue;; esac\n"
         "  if grep -qx \"$p\" " +
             (root_ / "missing") +
             "; then\n"
             "    echo \"dpkg-query: no packages found matching $p\" >&2\n"
             "  else echo \"$p install ok installed\"; fi\ndone\n");
    // apt-get logs DEBIAN_FRONTEND (or unset) and its arguments to apt.calls, prints 200 lines,
    // and exits 100 when its first argument is a line of apt.fails.
    Tool(bin + "/apt-get",
         "echo \"DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset} $*\" >> " + (root_ / "apt.calls") +
             "\nfor i in $(seq 1 200); do echo \"Unpacking package $i ...\"; done\n"
             "grep -qx \"$1\" " +
             (root_ / "apt.fails") + " 2>/dev/null && exit 100\nexit 0\n");
    // sudo logs its arguments and succeeds at once for -v. Otherwise it runs the command with an
    // environment holding only PATH, so a frontend setting reaches apt-get only as an argument.
    Tool(bin + "/sudo", "echo \"$*\" >> " + (root_ / "sudo.calls") +
                            "\n[ \"$1\" = -v ] && exit 0\nexec env -i PATH=\"$PATH\" \"$@\"\n");
    // id -u answers from the uid file; every other use goes to /usr/bin/id.
    Tool(bin + "/id", "if [ \"$1\" = -u ]; then cat " + (root_ / "uid") +
                          "; else exec /usr/bin/id \"$@\"; fi\n");
    WriteTextFile(root_ / "missing", "");
    WriteTextFile(root_ / "uid", "1000\n");
    env_ = script_test::CurrentEnvironment();
    // The scripts in bin come first on PATH. DEBIAN_FRONTEND is removed, so any value apt-get logs
    // was set by install-deps.
    env_["PATH"] = bin + ":/usr/bin:/bin";
    env_["BUILD_DIR"] = root_ / "build";
    env_.erase("DEBIAN_FRONTEND");
  }

  void Tool(const std::string& path, const std::string& body) {
    WriteTextFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
  }

  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on newlines; a final unterminated piece counts as a line, while a trailing newline
    // adds no empty one.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }

  script_test::Finished Run() { return script_test::Run(kInstallDeps, env_, root_ / "out"); }
  // An absent log or call file reads as empty.
  std::string Log() { return ReadTextFile(root_ / "build/install-deps.log").value_or(""); }
  std::vector<std::string> Calls(const char* file) {
    return Lines(ReadTextFile(root_ / file).value_or(""));
  }

  TempFolder root_;
  script_test::Environment env_;
};

TEST_F(InstallDeps, NothingMissingNothingDone) {
  const auto run = Run();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(Calls("apt.calls").empty());
  EXPECT_TRUE(Calls("sudo.calls").empty());
}

TEST_F(InstallDeps, OneLinePerStepAndApt) {
  struct Case {
    const char* uid;
    std::vector<std::string> terminal;
    std::vector<std::string> sudo_calls;
  };
  const std::string update = "install-deps: updating the package lists ... done";
  const std::string install = "install-deps: installing 2 packages: xvfb xdotool ... done";
  const std::string frontend = "DEBIAN_FRONTEND=noninteractive ";
  // As uid 1000 the script warns once, validates with sudo -v and runs apt-get through sudo. As
  // uid 0 it runs apt-get directly with no warning.
  const Case cases[] = {
      {"1000",
       {"install-deps: 2 packages missing; sudo asks for your password to install them", update,
        install},
       {"-v", frontend + "apt-get update -q",
        frontend + "apt-get install -y -q --no-install-recommends xvfb xdotool"}},
      {"0", {update, install}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("uid ") + c.uid);
    // The call files are appended to, so each case deletes them first.
    for (const char* file : {"apt.calls", "sudo.calls"}) std::remove((root_ / file).c_str());
    WriteTextFile(root_ / "uid", c.uid);
    WriteTextFile(root_ / "missing", "xvfb\nxdotool\n");
    const auto run = Run();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Lines(run.output), c.terminal);
    EXPECT_EQ(Calls("sudo.calls"), c.sudo_calls);
    // apt-get sees the same frontend and arguments either way, and its 200 lines land in the log,
    // not on the terminal.
    EXPECT_EQ(Calls("apt.calls"),
              (std::vector<std::string>{
                  frontend + "update -q",
                  frontend + "install -y -q --no-install-recommends xvfb xdotool"}));
    EXPECT_NE(Log().find("Unpacking package 200 ..."), std::string::npos);
  }
}

TEST_F(InstallDeps, AptFailingStopsWithTheLogNamed) {
  WriteTextFile(root_ / "uid", "0");
  WriteTextFile(root_ / "missing", "sox\n");
  // Only the install step fails; update, whose first argument differs, still succeeds.
  WriteTextFile(root_ / "apt.fails", "install\n");
  const auto run = Run();
  EXPECT_NE(run.status, 0);
  const auto lines = Lines(run.output);
  ASSERT_GE(lines.size(), 3u) << run.output;
  EXPECT_EQ(lines[1], "install-deps: installing 1 package: sox ... FAILED");
  EXPECT_EQ(lines[2], "install-deps: apt-get failed; its output is in " +
                          (root_ / "build/install-deps.log") + ":");
  // Only a short tail of apt's output follows on the terminal, while the log keeps all of it.
  EXPECT_LE(lines.size(), 3u + 15u);
  EXPECT_NE(Log().find("Unpacking package 200 ..."), std::string::npos);
}

}  // namespace
