// Truncated and tail-biting frames and the stream decoder on arbitrary G, P,
// termination, traceback depth and received values (hard, 3-bit soft and
// unquantised): the result of the plain references (every word for short
// frames, the stream rule decoded afresh, both tail-biting searches alike) or
// a refusal, never a crash or a hang. The trellis work is bounded per input.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/code.h"
#include "engine/decoding.h"
#include "engine/detail/viterbi_core.h"
#include "engine/encoding.h"
#include "engine/soft_decoding.h"
#include "engine/termination.h"
#include "fuzz_input.h"
#include "support/terminated_brute_force.h"

namespace {

using viterbi::Termination;
using viterbi::TailBitingSearch;

// Uses abort and not assert, so a mismatch ends the run in builds with NDEBUG as well.
void Check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  // One byte carries three choices: 13 gives termination 13 % 3 = 1, puncturing on (bit 2 is set)
  // and kind (13 >> 3) % 3 = 1. The order of these reads fixes what a saved input means, so a read
  // added or moved here changes every stored seed.
  const std::uint8_t flags = data.ConsumeIntegral<std::uint8_t>();
  const Termination termination = static_cast<Termination>(flags % 3);
  const bool punctured = (flags & 4) != 0;
  const unsigned kind = (flags >> 3) % 3;  // hard, 3-bit soft, unquantised
  const std::uint64_t depth = data.ConsumeIntegral<std::uint16_t>();
  // Braced initialisers are evaluated left to right, so row1 takes its string first; plain
  // function arguments would not guarantee that.
  viterbi::MatrixRows g{viterbi::fuzzing::NextString(data, 17), viterbi::fuzzing::NextString(data, 17),
                        viterbi::fuzzing::NextString(data, 17)};
  std::optional<viterbi::MatrixRows> p;
  if (punctured) {
    p = viterbi::MatrixRows{viterbi::fuzzing::NextString(data, 8),
                            viterbi::fuzzing::NextString(data, 8),
                            viterbi::fuzzing::NextString(data, 8)};
  }
  const std::string received = viterbi::fuzzing::NextString(data, 4096);
  const viterbi::Checked<viterbi::Code> made = viterbi::MakeCode(g, p);
  if (!made) {
    return 0;
  }
  const viterbi::Code& code = *made;
  const unsigned m = code.Memory();
  const std::size_t states = code.States();
  // DecoderSteps is asked only when the pattern sends at least one bit. Otherwise three characters
  // make a step, so 12 characters give 4 steps and a remainder is dropped.
  const std::size_t steps = code.Punctured() && code.SendsAnyBit()
                                ? code.DecoderSteps(received.size())
                                : received.size() / 3;
  // Every start state: 2^m passes over 2^m states; the stream: D steps back per bit.
  if (states * states * (steps + 1) > (std::size_t{1} << 22) ||
      std::min<std::uint64_t>(depth, steps) * (steps + 1) > (std::size_t{1} << 22)) {
    // With m = 10 the first product is 2^20 per step, so at most 3 steps pass; from m = 12 on even
    // an empty input is skipped. The minimum in the second product keeps a large depth from
    // counting more steps back than the frame has.
    return 0;
  }
  // Ten steps mean at most 2^10 = 1024 words to enumerate. The stream reference follows a decoding
  // rule instead, so it can afford 40 steps.
  const bool small = m <= 4 && steps <= 10;
  const bool short_stream = m <= 4 && steps <= 40;

  if (kind == 0) {
    const auto every = viterbi::Decode(received, code, termination, nullptr,
                                       TailBitingSearch::kEveryStartState);
    const auto wrap =
        viterbi::Decode(received, code, termination, nullptr, TailBitingSearch::kWrapAround);
    Check(every.ok() == wrap.ok());
    if (every) {
      Check(every->information == wrap->information && every->distance == wrap->distance);
      // Zero-tail stays out because that decoder only charges start states other than 0, and for
      // small m a path from one of them can still win.
      if (small && termination != Termination::kZeroTail) {
        std::vector<std::uint8_t> symbols;
        viterbi::PathMetric start_metric = 0;
        // Must run before the lambda is used: it fills symbols, whose size is also the number of
        // steps given to the reference.
        const auto& branch = viterbi::detail::ReceivedSymbols(received, code, symbols, start_metric);
        // Fills the cost of all eight possible branch outputs at step l from the decoder's own
        // table, so the comparison tests the path search and not the table. Both metrics are thus
        // in the same units and need no scaling.
        const auto cost = [&](std::size_t l, std::array<std::int64_t, 8>& c) {
          for (std::size_t h = 0; h < 8; ++h) {
            c[h] = branch.full[h][symbols[l]];
          }
        };
        const auto best = viterbi::testing::BruteForceDecode<std::int64_t>(
            code.Table(), m, symbols.size(), termination, cost);
        Check(every->information == best.information &&
              every->distance.Value() == static_cast<viterbi::PathMetric>(best.metric));
      }
    } else {
      Check(every.why() == wrap.why());
    }
    // A refused stream is accepted as an outcome; only a decoded one is compared.
    const auto stream = viterbi::DecodeStream(received, code, depth, termination);
    if (stream && short_stream) {
      std::vector<std::uint8_t> symbols;
      viterbi::PathMetric start_metric = 0;
      const auto& branch = viterbi::detail::ReceivedSymbols(received, code, symbols, start_metric);
      const auto cost = [&](std::size_t l, std::array<std::int64_t, 8>& c) {
        for (std::size_t h = 0; h < 8; ++h) {
          c[h] = branch.full[h][symbols[l]];
        }
      };
      Check(stream->information == viterbi::testing::StreamReference<std::int64_t>(
                                       code.Table(), m, symbols.size(), depth, termination, cost));
    }
    // The zero-tail decoder charges other start states 2^m (punctured 2^(m+1)
    // half units), more than m steps can cost only for m >= 4 and characters
    // 0, 1 (and 2 when punctured); the stream decoder starts in state 0 only.
    const bool charge_decides =
        m >= 4 && received.find_first_not_of(code.Punctured() ? "012" : "01") == std::string::npos;
    // Once the depth covers the whole frame, the stream must agree with the frame decoder. For m =
    // 4 the charge is 16 against at most 3 * 4 = 12 for four unpunctured steps, whereas for m = 3
    // it is 8 against 9 and would not decide.
    if (stream && depth >= steps && every &&
        (termination != Termination::kZeroTail || charge_decides)) {
      Check(stream->information == every->information);
    }
    return 0;
  }

  // Each byte becomes one signed value without reduction, so 0xFF is read as -1 and values outside
  // the 3-bit range occur too.
  std::vector<std::int8_t> soft(received.begin(), received.end());
  if (kind == 1) {
    const auto every = viterbi::SoftDecodeFrame(soft, code, termination,
                                                TailBitingSearch::kEveryStartState);
    const auto wrap =
        viterbi::SoftDecodeFrame(soft, code, termination, TailBitingSearch::kWrapAround);
    Check(every.ok() == wrap.ok() && (!every || *every == *wrap));
    const auto stream = viterbi::SoftDecodeStream(soft, code, depth, termination);
    // Zero-tail is compared here as well, unlike in the unquantised case below.
    if (stream && depth >= soft.size() / 3 && every) {
      Check(*stream == *every);
    }
    return 0;
  }
  // Four bytes make one float and up to three are left over: 10 characters give 2 values. Any bit
  // pattern can occur, NaN and infinities included.
  std::vector<float> values(received.size() / 4);
  if (!values.empty()) {
    // Copying avoids the alignment and aliasing trouble of a pointer cast; the check for empty
    // keeps a possibly null data() away from memcpy.
    std::memcpy(values.data(), received.data(), 4 * values.size());
  }
  const auto every = viterbi::SoftDecodeFrameUnquantised(values, code, termination,
                                                         TailBitingSearch::kEveryStartState);
  const auto wrap =
      viterbi::SoftDecodeFrameUnquantised(values, code, termination, TailBitingSearch::kWrapAround);
  Check(every.ok() == wrap.ok() && (!every || *every == *wrap));
  const auto stream = viterbi::SoftDecodeStreamUnquantised(values, code, depth, termination);
  if (stream && depth >= values.size() / 3 && every && termination != Termination::kZeroTail) {
    Check(*stream == *every);
  }
  return 0;
}
