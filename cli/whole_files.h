#pragma once

#include <string>
#include <vector>

namespace viterbi::cli {

// One file a command writes: the option that names it, its path and its whole
// content.
struct WholeFile {
  std::string option;
  std::string path;
  std::string content;
};

// Writes every file whole or none of them: each into a file beside it, and
// only when all of those are complete, each renamed over its target. On a
// failure no partial file stays and the targets keep what they held (but for
// a rename failing after others, which leaves those files complete). Throws
// RefusedInput naming the option and the path.
void WriteAllWhole(const std::vector<WholeFile>& files);

}  // namespace viterbi::cli
