/*
 * Wraps three generator rows in a CodeRows without puncturing and leaves checks, reporting and
 * encoding to Encode.
 */
#include "engine/convolutional_encoder.h"

#include <utility>

#include "engine/code.h"
#include "engine/convolutional_code.h"

namespace viterbi {

BitString EncodeSequence(BitString information, BitString row1, BitString row2, BitString row3) {
  return Encode(information, CodeRows{{std::move(row1), std::move(row2), std::move(row3)}});
}

}  // namespace viterbi
