#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace viterbi::cli::testing {

// What one run of the executable left behind.
struct CliResult {
  int status = -1;  // exit status; 128 + signal when a signal ended it
  bool signaled = false;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::string TempPath(const std::string& suffix) {
  return ::testing::TempDir() + "viterbi_cli_" + std::to_string(getpid()) + "_" + suffix;
}

// Starts the built viterbi-cli with `args`, standard input read from
// `in_path`, standard output written to the file `out_path` and standard error
// opened on `err_path` with `err_flags`. Returns its process id, or -1 after a
// test failure when it cannot start.
inline pid_t SpawnViterbiCli(const std::vector<std::string>& args, const std::string& in_path,
                             const std::string& out_path, const std::string& err_path,
                             int err_flags) {
  std::string program = VITERBI_CLI_PATH;
  std::vector<std::string> copies = args;
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copies) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), err_flags, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot start " << program;
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status and signal of a run from what waitpid reported.
inline void SetExit(CliResult& result, int wait_status) {
  result.signaled = WIFSIGNALED(wait_status);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

// Runs the built viterbi-cli with `args`; standard input is `input`, or empty
// and closed for writing (/dev/null) when there is none.
inline CliResult RunViterbiCli(const std::vector<std::string>& args,
                               const std::optional<std::string>& input = std::nullopt) {
  const std::string in_path = input ? TempPath("in") : "/dev/null";
  const std::string out_path = TempPath("out");
  const std::string err_path = TempPath("err");
  if (input) {
    std::ofstream(in_path, std::ios::binary) << *input;
  }

  CliResult result;
  const pid_t pid =
      SpawnViterbiCli(args, in_path, out_path, err_path, O_WRONLY | O_CREAT | O_TRUNC);
  if (pid > 0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    SetExit(result, wait_status);
    result.out = ReadFile(out_path);
    result.err = ReadFile(err_path);
  }
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  if (input) {
    std::remove(in_path.c_str());
  }
  return result;
}

// viterbi-cli with its standard error on a pseudo-terminal, as in a shell
// window, and its standard output in a file; standard input is /dev/null.
class TerminalRun {
 public:
  explicit TerminalRun(const std::vector<std::string>& args) : out_path_(TempPath("tty_out")) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    pid_ = SpawnViterbiCli(args, "/dev/null", out_path_, ptsname(master_), O_RDWR | O_NOCTTY);
  }

  ~TerminalRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
      close(master_);
    }
    std::remove(out_path_.c_str());
  }

  // Reads the terminal until `text` has appeared on it; false after `timeout`.
  bool WaitForTerminal(const std::string& text, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (terminal_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      ReadTerminal(50);
    }
    return true;
  }

  // Reads standard output until it holds `text`; false after `timeout`.
  bool WaitForOutput(const std::string& text, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (ReadFile(out_path_).find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      ReadTerminal(50);
    }
    return true;
  }

  void Interrupt() { kill(pid_, SIGINT); }

  // Waits for the end of the run (killing it after `timeout`); `err` holds
  // everything written to the terminal.
  CliResult Finish(std::chrono::seconds timeout) {
    CliResult result;
    const auto end = std::chrono::steady_clock::now() + timeout;
    int wait_status = 0;
    while (waitpid(pid_, &wait_status, WNOHANG) == 0) {
      ReadTerminal(20);
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "viterbi-cli did not end in time";
        kill(pid_, SIGKILL);
        waitpid(pid_, &wait_status, 0);
        break;
      }
    }
    pid_ = -1;
    while (ReadTerminal(0)) {
    }
    SetExit(result, wait_status);
    result.out = ReadFile(out_path_);
    result.err = terminal_;
    return result;
  }

 private:
  // Appends what the terminal has within `wait_ms`; false when nothing came.
  bool ReadTerminal(int wait_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, wait_ms) <= 0 || !(fd.revents & POLLIN)) {
      return false;
    }
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      return false;
    }
    terminal_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  std::string out_path_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string terminal_;
};

}  // namespace viterbi::cli::testing
