#include "engine/convolutional_code.h"

#include <utility>

#include "engine/convolutional_encoder.h"
#include "engine/decoder_limits.h"
#include "engine/generator_matrix.h"
#include "engine/punctured_viterbi.h"
#include "engine/puncturing.h"
#include "engine/viterbi.h"
#include "engine/viterbi_workspace.h"

namespace viterbi {

bool CheckCode(const CodeRows& code) {
  const MatrixRows& g = code.generator;
  if (!CheckGeneratorMatrix(g.row1, g.row2, g.row3)) {
    return false;
  }
  const std::optional<MatrixRows>& p = code.puncturing;
  return !p || CheckPuncturingMatrix(p->row1, p->row2, p->row3);
}

BitString Encode(const BitString& information, const CodeRows& code) {
  const MatrixRows& g = code.generator;
  if (const std::optional<MatrixRows>& p = code.puncturing) {
    return PuncturedEncode(information, g.row1, g.row2, g.row3, p->row1, p->row2, p->row3);
  }
  return EncodeSequence(information, g.row1, g.row2, g.row3);
}

std::string Distance::Text(char decimal_separator) const {
  const PathMetric half = HalfBitErrors();
  std::string text = std::to_string(half / 2);
  if (half % 2 != 0) {
    text += decimal_separator;
    text += '5';
  }
  return text;
}

Decoding Decode(const BitString& received, const CodeRows& code, ViterbiWorkspace* workspace) {
  const MatrixRows& g = code.generator;
  const std::optional<MatrixRows>& p = code.puncturing;
  PathMetric distance = 0;
  BitString information;
  ViterbiWorkspace own;
  ViterbiWorkspace& work = workspace != nullptr ? *workspace : own;
  if (p) {
    information = PuncturedViterbiDecode(received, g.row1, g.row2, g.row3, distance, p->row1,
                                         p->row2, p->row3, work);
  } else {
    information = ViterbiDecode(received, g.row1, g.row2, g.row3, distance, work);
  }
  return {std::move(information), Distance(distance, p.has_value())};
}

std::uint64_t DecoderSteps(std::uint64_t received_length, const CodeRows& code) {
  if (const std::optional<MatrixRows>& p = code.puncturing) {
    return DecoderSteps(received_length, p->row1, p->row2, p->row3);
  }
  return DecoderSteps(received_length);
}

}  // namespace viterbi
