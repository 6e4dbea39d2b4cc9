/*
 * Wraps the Checked results of the Code API for callers that hold G and P as separate strings.
 * Encoding and decoding each run through one helper that builds the code, performs the operation
 * and turns a refusal at either stage into a report and an empty string. The by-value decoders
 * create a workspace and forward to the overloads that take one. Depuncture and the punctured
 * DecoderSteps bypass that reporting and answer with an empty string or 0.
 */
#include "engine/string_functions.h"

#include <algorithm>
#include <optional>
#include <vector>
#include <utility>

#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/engine_messages.h"
#include "engine/detail/code_data.h"

namespace viterbi {

namespace {

// ReportRefusal returns true when there is nothing to refuse, so each dereference below is reached
// only with a value. The code is built first: if both the matrix and the information are faulty,
// only the matrix is reported.
BitString EncodeReported(const BitString& information, const CodeRows& rows) {
  const Checked<Code> code = MakeCode(rows);
  if (!ReportRefusal(code)) {
    return {};
  }
  Checked<BitString> sent = Encode(information, *code);
  if (!ReportRefusal(sent)) {
    return {};
  }
  // The string lives inside the Checked object, so a plain return would copy it.
  return std::move(*sent);
}

BitString DecodeReported(const BitString& received, const CodeRows& rows, PathMetric& distance,
                         ViterbiWorkspace& workspace) {
  const Checked<Code> code = MakeCode(rows);
  if (!ReportRefusal(code)) {
    return {};
  }
  Checked<Decoding> decoding = Decode(received, *code, &workspace);
  if (!ReportRefusal(decoding)) {
    return {};
  }
  // Assigned only past both refusals, so a refused call leaves the caller's value alone.
  distance = decoding->distance.Value();
  return std::move(decoding->information);
}

// P as a code of a G that every check accepts, for the operations on P alone.
std::optional<Code> PuncturingOnly(const MatrixRows& p) {
  // Three equal rows of length 2 give K = 2, the smallest accepted, so a refusal here can only
  // come from p.
  Checked<Code> code = MakeCode(MatrixRows{"11", "11", "11"}, p);
  if (!code) {
    return std::nullopt;
  }
  return *code;
}

}  // namespace

bool CheckGeneratorMatrix(const BitString& row1, const BitString& row2, const BitString& row3) {
  return ReportRefusal(MakeCode(MatrixRows{row1, row2, row3}));
}

BitString EncodeSequence(BitString information, BitString row1, BitString row2, BitString row3) {
  // The second member of CodeRows is left out, which means no puncturing.
  return EncodeReported(information, CodeRows{{std::move(row1), std::move(row2), std::move(row3)}});
}

BitString PuncturedEncode(BitString information, BitString row1, BitString row2, BitString row3,
                          BitString puncture1, BitString puncture2, BitString puncture3) {
  return EncodeReported(information,
                        CodeRows{{std::move(row1), std::move(row2), std::move(row3)},
                                 MatrixRows{std::move(puncture1), std::move(puncture2),
                                            std::move(puncture3)}});
}

BitString ViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                        PathMetric& distance) {
  ViterbiWorkspace workspace;
  // The sixth argument selects the overload that takes a workspace; this one lasts for a single
  // call.
  return ViterbiDecode(received, row1, row2, row3, distance, workspace);
}

BitString ViterbiDecode(const BitString& received, const BitString& row1, const BitString& row2,
                        const BitString& row3, PathMetric& distance, ViterbiWorkspace& workspace) {
  return DecodeReported(received, CodeRows{{row1, row2, row3}}, distance, workspace);
}

BitString PuncturedViterbiDecode(BitString received, BitString row1, BitString row2, BitString row3,
                                 PathMetric& distance, BitString puncture1, BitString puncture2,
                                 BitString puncture3) {
  ViterbiWorkspace workspace;
  return PuncturedViterbiDecode(received, row1, row2, row3, distance, puncture1, puncture2,
                                puncture3, workspace);
}

BitString PuncturedViterbiDecode(const BitString& received, const BitString& row1,
                                 const BitString& row2, const BitString& row3, PathMetric& distance,
                                 const BitString& puncture1, const BitString& puncture2,
                                 const BitString& puncture3, ViterbiWorkspace& workspace) {
  return DecodeReported(received,
                        CodeRows{{row1, row2, row3}, MatrixRows{puncture1, puncture2, puncture3}},
                        distance, workspace);
}

BitString Depuncture(BitString received, BitString puncture1, BitString puncture2,
                     BitString puncture3) {
  // Rows 2 and 3 may be shorter here: their missing columns delete.
  const std::vector<std::uint8_t> sent = detail::SentPattern(puncture1, puncture2, puncture3);
  // The search also fails on an empty pattern, so an empty period and one without a 1 both leave
  // here.
  if (std::find(sent.begin(), sent.end(), 1) == sent.end()) {
    return {};
  }
  return detail::DepunctureWith(received, sent);
}

std::uint64_t DecoderSteps(std::uint64_t received_length) {
  // Integer division drops an incomplete symbol: 11 characters give 3 steps.
  return received_length / 3;
}

std::uint64_t DecoderSteps(std::uint64_t received_length, const BitString& puncture1,
                           const BitString& puncture2, const BitString& puncture3) {
  // ReportRefusal is not called on this path, so a refused P shows only as 0.
  const std::optional<Code> code = PuncturingOnly({puncture1, puncture2, puncture3});
  return code ? code->DecoderSteps(received_length) : 0;
}

}  // namespace viterbi
