#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/local_socket.h"
#include "support/temp_env.h"

namespace {

using namespace std::chrono_literals;

// Long enough for any loaded machine; a passing run never waits it out.
constexpr auto kPatience = 10s;

TEST(SingleInstance, SecondStartSendsShowToTheFirst) {
  TempFolder runtime;
  SingleInstance first(L"Vantor", runtime.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  ASSERT_TRUE(first.Listening());
  EXPECT_EQ(first.LockPath(), runtime / "Vantor.lock");
  EXPECT_EQ(first.SocketPath(), runtime / "Vantor.sock");
  struct stat st {};
  ASSERT_EQ(stat(first.SocketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  SingleInstance second(L"Vantor", runtime.path());
  EXPECT_EQ(second.Acquire(), SingleInstance::Role::kAnother);
  EXPECT_EQ(first.WaitCommand(kPatience), InstanceCommand::kShow);
  EXPECT_EQ(first.TakeCommand(), std::nullopt);

  // A different display name is a different program.
  SingleInstance other(L"Other Board", runtime.path());
  EXPECT_EQ(other.Acquire(), SingleInstance::Role::kFirst);
}

TEST(SingleInstance, LocalCommandsArriveInOrderAndNotify) {
  TempFolder runtime;
  SingleInstance first(L"Vantor", runtime.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);

  EXPECT_TRUE(SingleInstance::Send(L"Vantor", InstanceCommand::kExit, runtime.path()));
  std::atomic<int> notified{0};
  first.SetCommandNotify([&] { ++notified; });  // a waiting command notifies at once
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(SingleInstance::Send(L"Vantor", InstanceCommand::kApplyLanguage, runtime.path()));
  EXPECT_EQ(notified, 2);  // announced before the sender got its answer
  EXPECT_EQ(first.TakeCommand(), InstanceCommand::kExit);
  EXPECT_EQ(first.TakeCommand(), InstanceCommand::kApplyLanguage);
  EXPECT_FALSE(SingleInstance::Send(L"Nobody", InstanceCommand::kShow, runtime.path()));
}

TEST(SingleInstance, UnknownOrOverlongLinesAreNotQueued) {
  TempFolder runtime;
  SingleInstance first(L"Vantor", runtime.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  for (const std::string& line : {std::string("SHOW\n"), std::string(1000, 'x')}) {
    sockaddr_un address;
    ASSERT_TRUE(MakeUnixAddress(first.SocketPath(), &address));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    WriteText(fd, line);
    shutdown(fd, SHUT_WR);
    std::string reply;
    SetSocketTimeouts(fd, 10000);
    ReadLine(fd, 100, &reply);
    EXPECT_NE(reply, "ok");
    close(fd);
  }
  EXPECT_EQ(first.TakeCommand(), std::nullopt);
}

// Forks a child that drops to the user "nobody", connects to the socket and sends
// "show". Answers the child's exit code: 0 refused at connect, 1 connected but the
// command was refused, 2 the command was accepted, 3 set-up failed.
int ConnectAsNobody(const std::string& socket_path) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    sockaddr_un address;
    MakeUnixAddress(socket_path, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(0);
    SetSocketTimeouts(fd, 10000);
    std::string reply;
    WriteText(fd, "show\n");
    _exit(ReadLine(fd, 100, &reply) && reply == "ok" ? 2 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

TEST(SingleInstance, PeersOfAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to another user";
  TempFolder runtime;
  SingleInstance first(L"Vantor", runtime.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  chmod(runtime.path().c_str(), 0755);

  // The socket's mode keeps the other user out ...
  EXPECT_EQ(ConnectAsNobody(first.SocketPath()), 0);
  // ... and with the file opened up, the peer check still refuses the command.
  chmod(first.SocketPath().c_str(), 0666);
  EXPECT_EQ(ConnectAsNobody(first.SocketPath()), 1);
  EXPECT_EQ(first.TakeCommand(), std::nullopt);
  // The listener is still serving its own user.
  EXPECT_TRUE(SingleInstance::Send(L"Vantor", InstanceCommand::kShow, runtime.path()));
  EXPECT_EQ(first.TakeCommand(), InstanceCommand::kShow);
}

TEST(SingleInstance, StaleSocketOfAKilledInstanceDoesNotBlockANewOne) {
  TempFolder runtime;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleInstance instance(L"Vantor", runtime.path());
    const char role = instance.Acquire() == SingleInstance::Role::kFirst ? 'F' : 'x';
    if (write(ready[1], &role, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char role = 0;
  const ssize_t got = read(ready[0], &role, 1);
  close(ready[0]);
  // Killed before any check: a failed check must not leave the child paused for ever.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_EQ(got, 1);
  ASSERT_EQ(role, 'F');
  ASSERT_TRUE(std::filesystem::exists(runtime / "Vantor.sock"));

  SingleInstance fresh(L"Vantor", runtime.path());
  ASSERT_EQ(fresh.Acquire(), SingleInstance::Role::kFirst);
  EXPECT_TRUE(fresh.Listening());
  EXPECT_TRUE(SingleInstance::Send(L"Vantor", InstanceCommand::kShow, runtime.path()));
  EXPECT_EQ(fresh.TakeCommand(), InstanceCommand::kShow);
}

TEST(SingleInstance, EndingTheFirstInstanceFreesTheName) {
  TempFolder runtime;
  {
    SingleInstance first(L"Vantor", runtime.path());
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  }
  EXPECT_FALSE(std::filesystem::exists(runtime / "Vantor.sock"));
  SingleInstance next(L"Vantor", runtime.path());
  EXPECT_EQ(next.Acquire(), SingleInstance::Role::kFirst);
}

TEST(SingleInstance, FileNamesAreSafeForAnyDisplayName) {
  TempFolder runtime;
  SingleInstance odd_name(L"../Клавиатура X/1", runtime.path());
  EXPECT_EQ(odd_name.Acquire(), SingleInstance::Role::kFirst);
  EXPECT_EQ(std::filesystem::path(odd_name.SocketPath()).parent_path(), runtime.path());
}

TEST(SingleInstance, NoUsableRuntimeFolderMeansNoService) {
  SingleInstance missing(L"Vantor", "/nonexistent-vantor-runtime");
  EXPECT_EQ(missing.Acquire(), SingleInstance::Role::kUnavailable);
}

// A socket path too long for an address still leaves the lock to decide: the first
// start runs without the socket, a later one finds the lock taken and ends.
TEST(SingleInstance, TheLockIsTakenEvenWithoutASocket) {
  TempFolder runtime;
  const std::string deep = runtime.path() + "/" + std::string(120, 'x');
  std::filesystem::create_directories(deep);
  SingleInstance first(L"Vantor", deep);
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  EXPECT_FALSE(first.Listening());
  SingleInstance second(L"Vantor", deep);
  EXPECT_EQ(second.Acquire(), SingleInstance::Role::kAnother);
}

// $XDG_RUNTIME_DIR is used only when it is ours and closed to others; otherwise another
// user could hold our lock there (and every start would end at once) or listen in our
// place.
TEST(SingleInstance, RuntimeFolderMustBeOursAndPrivate) {
  TempFolder dir;
  ScopedEnv env;
  const struct {
    const char* name;
    int mode;
    bool other_owner;
    bool used;
  } cases[] = {
      {"private", 0700, false, true},         {"shared", 01777, false, false},
      {"group-writable", 0770, false, false}, {"readable", 0755, false, false},
      {"another user's", 0700, true, false},
  };
  for (const auto& c : cases) {
    if (c.other_owner && geteuid() != 0) continue;
    const std::string folder = dir / c.name;
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), c.mode);
    if (c.other_owner) ASSERT_TRUE(GiveToOtherUser(folder));
    env.Set("XDG_RUNTIME_DIR", folder);
    EXPECT_EQ(SingleInstance::DefaultRuntimeDir() == folder, c.used) << c.name;
  }
  env.Set("XDG_RUNTIME_DIR", "relative/run");
  EXPECT_NE(SingleInstance::DefaultRuntimeDir(), "relative/run");
  if (geteuid() != 0) GTEST_SKIP() << kNeedsRoot << "; that case was left out";
}

// Clearing the callback while it runs waits for it to return, so its receiver may be
// freed right after. The callback here holds on until the clearing thread is past the
// clearing call or has been waited for long enough: it then notes whether its receiver
// was already given up while it still used it.
TEST(SingleInstance, ClearingTheNotifyWaitsForACallInProgress) {
  TempFolder runtime;
  SingleInstance first(L"Vantor", runtime.path());
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);

  struct Receiver {
    std::atomic<int> calls{0};
  };
  auto receiver = std::make_unique<Receiver>();
  std::atomic<bool> entered{false}, cleared{false}, freed_while_in_use{false};
  Receiver* raw = receiver.get();
  first.SetCommandNotify([raw, &entered, &cleared, &freed_while_in_use] {
    entered = true;
    for (int i = 0; i < 30 && !cleared; ++i) std::this_thread::sleep_for(10ms);
    if (cleared) freed_while_in_use = true;
    ++raw->calls;  // a use after free when the receiver went while this ran
  });
  std::thread sender(
      [&] { SingleInstance::Send(L"Vantor", InstanceCommand::kShow, runtime.path()); });
  while (!entered) std::this_thread::sleep_for(1ms);
  first.SetCommandNotify(nullptr);
  receiver.reset();
  cleared = true;
  sender.join();
  EXPECT_FALSE(freed_while_in_use) << "the receiver was freed while the callback ran";
  EXPECT_EQ(first.TakeCommand(), InstanceCommand::kShow);
}

// Connects a client that then says nothing. A full backlog is tried again until
// `deadline` (shared by a batch of connections); -1 when it could not connect by then.
int ConnectIdle(const std::string& socket_path, std::chrono::steady_clock::time_point deadline) {
  sockaddr_un address;
  if (!MakeUnixAddress(socket_path, &address)) return -1;
  do {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
    const int error = errno;
    close(fd);
    if (error != EAGAIN) return -1;
    std::this_thread::sleep_for(1ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

// True when the listener has closed the connection (end of stream or an error).
bool ClosedByListener(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// Many idle connections do not hold up a client that has something to say: its command
// arrives while every idle one is still open (their deadline is far away here).
TEST(SingleInstance, IdleConnectionsDoNotDelayAnotherClient) {
  TempFolder runtime;
  LineListener::Limits limits;
  limits.deadline = std::chrono::hours(1);
  limits.max_connections = 256;
  SingleInstance first(L"Vantor", runtime.path(), limits);
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);
  std::vector<int> idle;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (int i = 0; i < 200; ++i) idle.push_back(ConnectIdle(first.SocketPath(), deadline));
  const auto connected = std::count_if(idle.begin(), idle.end(), [](int fd) { return fd >= 0; });
  EXPECT_EQ(connected, 200);

  EXPECT_TRUE(SingleInstance::Send(L"Vantor", InstanceCommand::kShow, runtime.path()));
  EXPECT_EQ(first.WaitCommand(kPatience), InstanceCommand::kShow);
  int closed = 0;
  for (int fd : idle) {
    if (fd >= 0 && ClosedByListener(fd)) ++closed;
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(closed, 0) << "the command waited for idle connections to be dropped";
}

// A connection has a deadline for its whole line, however often it sends a byte: the
// listener closes it while the client is still trickling. Then the oldest connection
// gives way when too many are open.
TEST(SingleInstance, SlowAndSurplusConnectionsAreClosed) {
  TempFolder runtime;
  LineListener::Limits limits;
  limits.deadline = 50ms;
  limits.max_connections = 4;
  SingleInstance first(L"Vantor", runtime.path(), limits);
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::kFirst);

  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  const int slow = ConnectIdle(first.SocketPath(), deadline);
  ASSERT_GE(slow, 0);
  bool closed = false;
  for (int sent = 0; sent < 60 && !closed; ++sent) {
    // A byte every 100 ms until the listener hangs up (a refused send: it just did).
    pollfd p{slow, POLLIN, 0};
    closed = send(slow, "s", 1, MSG_NOSIGNAL) != 1 || poll(&p, 1, 100) == 1;
  }
  close(slow);
  EXPECT_TRUE(closed) << "a client sending a byte now and then held its connection";

  limits.deadline = std::chrono::hours(1);
  SingleInstance busy(L"Busy", runtime.path(), limits);
  ASSERT_EQ(busy.Acquire(), SingleInstance::Role::kFirst);
  std::vector<int> idle;
  for (int i = 0; i < 5; ++i) idle.push_back(ConnectIdle(busy.SocketPath(), deadline));
  EXPECT_TRUE(SingleInstance::Send(L"Busy", InstanceCommand::kShow, runtime.path()));
  EXPECT_EQ(busy.WaitCommand(kPatience), InstanceCommand::kShow);
  // Five idle ones, then the sender: room for four, so the two oldest were dropped.
  EXPECT_TRUE(ClosedByListener(idle[0]));
  EXPECT_TRUE(ClosedByListener(idle[1]));
  EXPECT_FALSE(ClosedByListener(idle[4]));
  for (int fd : idle) close(fd);
}

}  // namespace
