// The console on a real terminal: the program runs on a pseudo-terminal, so
// libedit reads the keys typed, completes on Tab and keeps the history file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/edit_line_reader.h"
#include "app/program_runner_test_util.h"

namespace App::Testing {
namespace {

struct TerminalRun {
  int exitCode = -1;
  std::string screen;  // everything the terminal showed
};

// Runs `clientcore console` on a pseudo-terminal with XDG_STATE_HOME set to
// `stateHome`, types `keys` and collects the screen until the program ends
// (at most 20 s). Keys typed ahead wait in the terminal's input queue, and
// libedit handles them in order, Tab included.
TerminalRun RunOnTerminal(const std::filesystem::path& stateHome, const std::string& keys) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    setenv("TERM", "dumb", 1);
    execl(CLIENTCORE_PROGRAM, CLIENTCORE_PROGRAM, "console", static_cast<char*>(nullptr));
    _exit(127);
  }
  TerminalRun run;
  if (child < 0) return run;
  if (write(master, keys.data(), keys.size()) != ssize_t(keys.size())) return run;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended and closed the terminal
    run.screen.append(buffer, std::size_t(n));
  }
  int status = 0;
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  close(master);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ConsoleTerminalTest, TabCompletesAnAliasAndTheHistoryIsKept) {
  TempFolder state("clientcore-console-terminal");
  TerminalRun run = RunOnTerminal(state.path(), "hel\t\robject.lis\t\rquit\r");
  EXPECT_EQ(run.exitCode, 0) << run.screen;
  EXPECT_NE(run.screen.find("clientcore> "), std::string::npos) << run.screen;
  // "hel" + Tab ran help: its listing is on the screen.
  EXPECT_NE(run.screen.find("enum-info"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Lists every scene object as a tree"), std::string::npos) << run.screen;
  const std::string history = ReadAll(state / "clientcore" / "history");
  EXPECT_EQ(std::filesystem::status(state / "clientcore" / "history").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_NE(history.find("help"), std::string::npos) << history;
  EXPECT_NE(history.find("object.list"), std::string::npos) << history;
  EXPECT_NE(history.find("quit"), std::string::npos) << history;

  // Type names complete where a parameter is a type: "type Dictionary<str"
  // + Tab gives "string", and "Vec3" after "List<" is found the same way.
  TerminalRun types = RunOnTerminal(state.path(), "type Dictionary<str\t, Lis\tVec3i>>\rquit\r");
  EXPECT_EQ(types.exitCode, 0) << types.screen;
  EXPECT_NE(types.screen.find("System.Collections.Generic.Dictionary<string, "
                              "System.Collections.Generic.List<Engine.Vec3i>>"),
            std::string::npos)
      << types.screen;

  // The next run starts with that history: Ctrl-P brings back "quit".
  TerminalRun again = RunOnTerminal(state.path(), "\x10\r");
  EXPECT_EQ(again.exitCode, 0) << again.screen;
  EXPECT_NE(again.screen.find("quit"), std::string::npos) << again.screen;
}

TEST(ConsoleTerminalTest, HistoryPathFollowsXdgStateHome) {
  struct Case {
    const char* label;
    const char* stateHome;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"state home", "/var/state", "/home/ann", "/var/state/clientcore/history"},
      {"default under home", nullptr, "/home/ann", "/home/ann/.local/state/clientcore/history"},
      {"relative state home is ignored", "state", "/home/ann",
       "/home/ann/.local/state/clientcore/history"},
      {"empty state home is ignored", "", "/home/ann", "/home/ann/.local/state/clientcore/history"},
      {"nothing to go by", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto env = [&](const char* name) -> const char* {
      return std::string_view(name) == "XDG_STATE_HOME" ? c.stateHome
             : std::string_view(name) == "HOME"         ? c.home
                                                        : nullptr;
    };
    EXPECT_EQ(HistoryPath(env).string(), c.expected);
  }
}

}  // namespace
}  // namespace App::Testing
