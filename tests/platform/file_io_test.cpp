#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/temp_env.h"

namespace {

TEST(FileIo, ReadsWholeFilesAndTellsMissingFromUnreadable) {
  TempFolder dir;
  std::string text;
  EXPECT_EQ(ReadWholeFile(dir / "none", &text), FileReadStatus::kMissing);
  EXPECT_EQ(ReadWholeFile(dir.path(), &text), FileReadStatus::kError);  // a folder
  const std::string big(100000, 'x');
  WriteTextFile(dir / "big", big);
  EXPECT_EQ(ReadWholeFile(dir / "big", &text), FileReadStatus::kOk);
  EXPECT_EQ(text, big);
}

// Runs one read in a child process, so that a read that hangs (a FIFO) or floods memory
// (a device) ends the child, not the test program: the child is stopped by an alarm and,
// outside AddressSanitizer (which needs its address space), by a memory limit. Answers
// the status as an int, 100 for an exception, -1 when the child did not end normally.
int ReadStatusInChild(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
#if !defined(__SANITIZE_ADDRESS__)
    rlimit memory{1ul << 30, 1ul << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
    // Nothing may escape into the copy of the test program running here.
    try {
      std::string text;
      _exit(static_cast<int>(ReadWholeFile(path, &text)));
    } catch (...) {
      _exit(100);
    }
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Only regular files up to the cap are read: a FIFO, a device (also behind a symlink) and
// a file above 1 MiB are refused at once, and nothing is changed.
TEST(FileIo, RefusesWhatIsNotASmallRegularFile) {
  TempFolder dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  const std::string over(kMaxWholeFileBytes + 1, 'x');
  WriteTextFile(dir / "over", over);
  const int refused = static_cast<int>(FileReadStatus::kRefused);
  for (const char* name : {"fifo", "zero", "over"}) {
    EXPECT_EQ(ReadStatusInChild(dir / name), refused) << name;
  }
  EXPECT_EQ(ReadTextFile(dir / "over"), over);

  const std::string at_cap(kMaxWholeFileBytes, 'y');
  WriteTextFile(dir / "at_cap", at_cap);
  std::string text;
  EXPECT_EQ(ReadWholeFile(dir / "at_cap", &text), FileReadStatus::kOk);
  EXPECT_EQ(text, at_cap);
  EXPECT_EQ(ReadWholeFile(dir / "at_cap", &text, 1000), FileReadStatus::kRefused);
  EXPECT_TRUE(text.empty());
}

TEST(FileIo, AtomicWriteReplacesTheFileWithTheGivenMode) {
  TempFolder dir;
  const std::string path = dir / "settings.ini";
  WriteTextFile(path, "old");
  ASSERT_TRUE(WriteFileAtomically(path, "new text", 0644));
  EXPECT_EQ(ReadTextFile(path), "new text");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A write that runs out of room (here: a file size limit, as a full disk would) leaves
// the old file whole and no temporary file behind.
TEST(FileIo, FailedWriteKeepsTheOldFile) {
  TempFolder dir;
  const std::string path = dir / "settings.ini";
  WriteTextFile(path, "[Settings]\nLCID=2052\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(WriteFileAtomically(path, std::string(4096, 'y'), 0644) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(ReadTextFile(path), "[Settings]\nLCID=2052\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
