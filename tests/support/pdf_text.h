#pragma once

// PDF files read back with poppler's pdftotext and pdfinfo, whose paths the
// build gives as VITERBI_PDFTOTEXT and VITERBI_PDFINFO. A tool that cannot
// run fails the test.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace viterbi::testing {

// Standard output of the shell command `command`; a test failure when it
// does not end with status 0.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return output;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.append(buffer, n);
  }
  const int status = pclose(pipe);
  if (status != 0) {
    ADD_FAILURE() << command << " failed (status " << status << ")";
  }
  return output;
}

// The text of the PDF file at `path` in its layout, pages separated by "\f".
inline std::string PdfText(const std::string& path) {
  return CommandOutput(std::string(VITERBI_PDFTOTEXT) + " -layout '" + path + "' -");
}

// pdfinfo's lines on the PDF file at `path` ("Pages:           3", ...).
inline std::string PdfInfo(const std::string& path) {
  return CommandOutput(std::string(VITERBI_PDFINFO) + " '" + path + "'");
}

// `text` with every run of white space (line ends and page breaks too) as one
// space and none at either end: wrapped lines and the columns pdftotext
// guesses compare equal.
inline std::string Squeezed(const std::string& text) {
  std::string squeezed;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\f' || c == '\t' || c == '\r') {
      space = !squeezed.empty();
    } else {
      if (space) {
        squeezed += ' ';
      }
      space = false;
      squeezed += c;
    }
  }
  return squeezed;
}

// The lines of `text`, each squeezed.
inline std::vector<std::string> SqueezedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(Squeezed(line));
  }
  return lines;
}

}  // namespace viterbi::testing
