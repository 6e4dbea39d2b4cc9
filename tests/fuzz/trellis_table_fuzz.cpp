// BuildTrellisTable on arbitrary rows, also of unequal length.
#include <cstdlib>

#include "engine/trellis_table.h"
#include "fuzz_input.h"

// Builds the table from three rows and checks its size alone. Just the first row decides it: 5
// characters must give 16 entries, while an empty row or one above 16 must give an empty table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string row1 = viterbi::fuzzing::NextString(data, 64);
  const std::string row2 = viterbi::fuzzing::NextString(data, 64);
  const std::string row3 = viterbi::fuzzing::NextString(data, 64);
  viterbi::TrellisTable table;
  viterbi::BuildTrellisTable(table, row1, row2, row3);
  const std::size_t k = row1.size();
  const std::size_t expected = (k == 0 || k > 16) ? 0 : std::size_t{1} << (k - 1);
  if (table.size() != expected) {
    std::abort();
  }
  return 0;
}
