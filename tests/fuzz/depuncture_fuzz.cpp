// Depuncture on arbitrary received sequences and matrices.
#include <algorithm>
#include <cstdlib>

#include "engine/puncturing.h"
#include "fuzz_input.h"
#include "support/rows_coding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string p1 = viterbi::fuzzing::NextString(data, 4000);
  const std::string p2 = viterbi::fuzzing::NextString(data, 4000);
  const std::string p3 = viterbi::fuzzing::NextString(data, 4000);
  const std::string received = viterbi::fuzzing::NextString(data);
  const std::string depunctured = viterbi::Depuncture(received, p1, p2, p3);
  if (!viterbi::PuncturingSendsAnyBit(p1, p2, p3)) {
    if (!depunctured.empty()) {
      std::abort();
    }
    return 0;
  }
  // Every received character is taken once, in order; everything else is an erasure,
  // and at most one period runs past the last character.
  std::string taken;
  for (std::size_t i = 0; i < depunctured.size(); ++i) {
    const std::size_t c = (i / 3) % p1.size();
    const std::string& row = i % 3 == 0 ? p1 : i % 3 == 1 ? p2 : p3;
    if (c < row.size() && row[c] == '1') {
      taken.push_back(depunctured[i]);
    } else if (depunctured[i] != '2') {
      std::abort();
    }
  }
  if (taken != received || depunctured.size() > 3 * p1.size() * (received.size() + 1)) {
    std::abort();
  }
  return 0;
}
