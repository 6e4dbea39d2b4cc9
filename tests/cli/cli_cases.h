#pragma once

// Tables of cases for the command-line tests, and the lines of an output.
//
// A case is a struct whose first member `const char* name` names it:
//   struct RefusalCase { const char* name; std::vector<std::string> args; std::string err; };
//   using testing::operator<<;  // in the test file's namespace
//   INSTANTIATE_TEST_SUITE_P(Arguments, RefusalTest, ::testing::Values(...), CaseName);
// GoogleTest then prints a failing case by its name and names each test after it.

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace viterbi::cli::testing {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  { c.name } -> std::convertible_to<const char*>;
};

template <NamedCase Case>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P: the case's name.
inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

// The lines of `text`, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The line ends in `text`.
inline std::size_t CountLines(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) {
    lines += c == '\n';
  }
  return lines;
}

}  // namespace viterbi::cli::testing
