/*
 * Writes in two passes: the first puts each content into a ".part" file next to its target, the
 * second renames these over the targets. The partials stand in the order of the files, so one
 * index serves both lists.
 */
#include "cli/whole_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/session.h"

namespace viterbi::cli {

void WriteAllWhole(const std::vector<WholeFile>& files) {
  std::vector<std::string> partials;
  const auto remove_partials = [&partials](std::size_t from) {
    for (std::size_t i = from; i < partials.size(); ++i) {
      std::remove(partials[i].c_str());
    }
  };
  for (const WholeFile& file : files) {
    // A folder takes no rename over it: refused before any file is replaced.
    if (std::filesystem::is_directory(file.path)) {
      remove_partials(0);
      throw RefusedInput(file.option + ": cannot write '" + file.path + "': it is a folder");
    }
    partials.push_back(file.path + ".part");
    std::ofstream stream(partials.back(), std::ios::binary | std::ios::trunc);
    stream << file.content;
    stream.close();
    // Closing flushes the last buffered bytes, so a full disk may show only in the state after it.
    if (!stream) {
      remove_partials(0);
      throw RefusedInput(file.option + ": cannot write '" + file.path + "'");
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::error_code error;
    std::filesystem::rename(partials[i], files[i].path, error);
    if (error) {
      // The partials before i have already become targets; i and those after it are left to
      // delete.
      remove_partials(i);
      throw RefusedInput(files[i].option + ": cannot write '" + files[i].path +
                         "': " + error.message());
    }
  }
}

}  // namespace viterbi::cli
