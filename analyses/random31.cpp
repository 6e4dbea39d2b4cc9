/*
 * Both free functions draw from one function-local static generator, so their calls advance a
 * single shared sequence.
 */
#include "analyses/random31.h"

namespace viterbi {

Random31Generator& ProcessRandom31() {
  static Random31Generator generator;
  return generator;
}

std::int32_t Random31() {
  return ProcessRandom31().Next();
}

std::int32_t RandomBelow(std::int32_t n) {
  return ProcessRandom31().Below(n);
}

}  // namespace viterbi
