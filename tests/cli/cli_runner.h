#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

  std::vector<char*> argv;
  std::string program = VITERBI_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  CliResult result;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return result;
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  if (input) {
    std::remove(in_path.c_str());
  }
  return result;
}

}  // namespace viterbi::cli::testing
