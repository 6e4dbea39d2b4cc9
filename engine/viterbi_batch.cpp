/*
 * Decodes up to kLanes variants of one base sequence per call. The constructors run Prepare, which
 * picks one of two paths: all lanes side by side in an AVX2 kernel with 8-bit metrics, or lane
 * after lane through the ordinary decoders. Reset loads the base into every lane and has to come
 * before lanes are changed and decoded; Decoded then gives a view of one lane's bits.
 */
#include "engine/viterbi_batch.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/acs_kernels.h"
#include "engine/punctured_viterbi.h"
#include "engine/puncturing.h"
#include "engine/trellis_table.h"
#include "engine/viterbi.h"
#include "engine/viterbi_core.h"

namespace viterbi {

namespace {

// Decision memory side by side: 4 bytes per state and step.
constexpr std::size_t kMaxDecisionBytes = std::size_t{8} << 20;

// Where Depuncture puts each received character: its index in the depunctured sequence.
std::vector<std::size_t> DepuncturedIndices(std::size_t length, const BitString& puncture1,
                                            const BitString& puncture2,
                                            const BitString& puncture3) {
  const std::array<const BitString*, 3> rows = {&puncture1, &puncture2, &puncture3};
  const std::size_t period = puncture1.size();
  std::vector<std::size_t> indices;
  indices.reserve(length);
  std::size_t j = 0;
  // Ends only if length is 0 or the period holds a "1"; Prepare calls this only when depuncturing
  // gave a whole symbol, which ensures it.
  while (indices.size() < length) {
    for (std::size_t c = 0; c < period && indices.size() < length; ++c) {
      for (std::size_t r = 0; r < 3 && indices.size() < length; ++r) {
        if (c < rows[r]->size() && (*rows[r])[c] == '1') {
          indices.push_back(j);
        }
        // Deleted positions count too. P = ("11", "10", "01") sends 0, 1, 3, 5 of every six, so
        // five characters land at 0, 1, 3, 5, 6.
        ++j;
      }
    }
  }
  return indices;
}

}  // namespace

ViterbiBatch::ViterbiBatch(const BitString& base, const BitString& row1, const BitString& row2,
                           const BitString& row3)
    : base_(base), row1_(row1), row2_(row2), row3_(row3) {
  Prepare(base, row1, row2, row3);
}

ViterbiBatch::ViterbiBatch(const BitString& base, const BitString& row1, const BitString& row2,
                           const BitString& row3, const BitString& puncture1,
                           const BitString& puncture2, const BitString& puncture3)
    : punctured_(true),
      base_(base),
      row1_(row1),
      row2_(row2),
      row3_(row3),
      puncture1_(puncture1),
      puncture2_(puncture2),
      puncture3_(puncture3) {
  // Prepare reads punctured_ and the puncturing rows, so they must be initialized before this
  // call.
  Prepare(base, row1, row2, row3);
}

ViterbiBatch::~ViterbiBatch() = default;

void ViterbiBatch::Prepare(const BitString& base, const BitString& row1, const BitString& row2,
                           const BitString& row3) {
  const detail::FastBranchMetrics& metrics =
      punctured_ ? detail::ErasureBranchMetrics() : detail::HardDecisionBranchMetrics();
  m_ = static_cast<unsigned>(row1.size() - 1);
  const std::size_t states = std::size_t{1} << m_;
  const unsigned start = (punctured_ ? 2u : 1u) << m_;
  const BitString received =
      punctured_
          ? (base.empty() ? BitString{} : Depuncture(base, puncture1_, puncture2_, puncture3_))
          : base;
  steps_ = received.size() / 3;
  // The last m_ steps carry the tail. The comparison keeps the unsigned difference from wrapping
  // on short sequences.
  kept_ = steps_ > m_ ? steps_ - m_ : 0;

  // 8-bit wrapping metrics from the first step on: see DecodeTrellisFast.
  side_by_side_ = false;
#if defined(VITERBI_X86_KERNELS)
  const unsigned spread = metrics.reduced_max;
  // Wrapped 8-bit metrics keep their order only while they lie at most 127 apart, hence the two
  // sums. A punctured code with m = 6 starts at 128 and therefore takes the other path. With 64
  // states the memory bound allows 32768 steps.
  side_by_side_ = detail::CpuHasAvx2() && m_ <= 6 && metrics.is_affine &&
                  start + m_ * spread <= 127 && (m_ + 1) * spread <= 127 &&
                  steps_ * states * 4 <= kMaxDecisionBytes;
#endif
  static_cast<void>(states);
  // Decoding lane by lane works on whole strings and needs none of the tables below.
  if (!side_by_side_) {
    return;
  }
  start_metric_ = static_cast<std::uint8_t>(start);
  affine_table_ = metrics.affine.data();

  TrellisTable table;
  BuildTrellisTable(table, row1, row2, row3);
  even_symbols_.resize(states);
  odd_symbols_.resize(states);
  for (std::size_t s = 0; s < states; ++s) {
    even_symbols_[s] = EvenPredecessorSymbol(table[s]);
    odd_symbols_[s] = OddPredecessorSymbol(table[s]);
  }

  // Punctured symbols use base 4 because a digit can be the erasure 2: "120" gives 16 + 8 = 24.
  // Unpunctured ones are binary: "101" gives 5.
  const std::array<int, 3> weights =
      punctured_ ? std::array<int, 3>{16, 4, 1} : std::array<int, 3>{4, 2, 1};
  base_symbols_.resize(steps_);
  const char* c = received.data();
  for (std::uint8_t& y : base_symbols_) {
    y = static_cast<std::uint8_t>(weights[0] * (c[0] - '0') + weights[1] * (c[1] - '0') +
                                  weights[2] * (c[2] - '0'));
    c += 3;
  }

  // Without a whole symbol nothing is read (and a P sending nothing has no indices).
  std::vector<std::size_t> indices;
  if (punctured_ && steps_ > 0) {
    indices = DepuncturedIndices(base.size(), puncture1_, puncture2_, puncture3_);
  }
  // Characters outside a whole symbol, or other than "0" and "1", keep kNoStep and a change of 0.
  position_step_.assign(base.size(), kNoStep);
  position_change_.assign(base.size(), 0);
  for (std::size_t p = 0; p < base.size(); ++p) {
    const std::size_t j = !punctured_ ? p : steps_ > 0 ? indices[p] : 0;
    if (steps_ == 0 || j >= 3 * steps_ || (base[p] != '0' && base[p] != '1')) {
      continue;
    }
    const int weight = weights[j % 3];
    position_step_[p] = static_cast<std::uint32_t>(j / 3);
    // What inverting the character adds to its symbol value. In a punctured sequence, a "0" at
    // depunctured index 5 belongs to step 1 with weight 1, so it adds 1; a "1" there would
    // subtract 1.
    position_change_[p] = static_cast<std::int8_t>(base[p] == '0' ? weight : -weight);
  }

  symbols_.resize(steps_ * kLanes);
  affine_.resize(steps_ * 4 * kLanes);
  // Two sets of metrics, one byte per state and lane: the current ones and the kernel's spare.
  metrics_.resize(2 * states * kLanes);
  decisions_.resize(steps_ * states);
  decoded_.resize(kLanes * kept_);
}

// Discards all changes made to the lanes. The lane-by-lane path also gets its strings here, so
// received_ has no elements to change or decode before the first call.
void ViterbiBatch::Reset() {
  if (!side_by_side_) {
    received_.resize(kLanes);
    for (BitString& r : received_) {
      r = base_;
    }
    return;
  }
  for (std::size_t l = 0; l < steps_; ++l) {
    const std::uint8_t y = base_symbols_[l];
    std::memset(&symbols_[l * kLanes], y, kLanes);
    for (std::size_t k = 0; k < 4; ++k) {
      // Each of the four coefficients of a step fills its own run of kLanes bytes. The kernel is
      // handed these and not symbols_, so they must match the symbols.
      std::memset(&affine_[(4 * l + k) * kLanes], affine_table_[y][k], kLanes);
    }
  }
}

void ViterbiBatch::InvertOne(std::size_t lane, std::size_t position) {
  char& c = received_[lane][position];
  // "0" and "1" differ only in the lowest bit, so clearing it recognizes both; other characters,
  // such as an erasure, stay as they are.
  c = static_cast<char>(c ^ ((c & ~1) == '0' ? 1 : 0));
}

void ViterbiBatch::Decode(std::size_t lanes) {
  lanes = std::min(lanes, kLanes);
  if (side_by_side_) {
    DecodeSideBySide(lanes);
    return;
  }
  // Sized for all lanes, so Decoded can index lanes beyond the number decoded.
  decoded_one_.resize(kLanes);
  PathMetric distance = 0;
  for (std::size_t i = 0; i < lanes; ++i) {
    decoded_one_[i] = punctured_
                          ? PuncturedViterbiDecode(received_[i], row1_, row2_, row3_, distance,
                                                   puncture1_, puncture2_, puncture3_, workspace_)
                          : ViterbiDecode(received_[i], row1_, row2_, row3_, distance, workspace_);
  }
}

void ViterbiBatch::DecodeSideBySide(std::size_t lanes) {
#if defined(VITERBI_X86_KERNELS)
  const std::size_t states = std::size_t{1} << m_;
  std::fill(metrics_.begin(), metrics_.begin() + states * kLanes, start_metric_);
  // Metrics are ordered by state, then lane, so the first kLanes bytes are state 0. This has to
  // follow the fill above, which charges every state.
  std::fill(metrics_.begin(), metrics_.begin() + kLanes, 0);
  detail::BatchAcsRun run;
  run.m = m_;
  run.even_symbols = even_symbols_.data();
  run.odd_symbols = odd_symbols_.data();
  run.affine = affine_.data();
  run.steps = steps_;
  run.metrics = metrics_.data();
  run.spare = metrics_.data() + states * kLanes;
  run.decisions = decisions_.data();
  detail::RunBatchAcsAvx2(run);

  // The tracebacks of all lanes step by step together: independent chains.
  std::array<std::uint32_t, kLanes> state{};
  const std::uint32_t mask = static_cast<std::uint32_t>(states - 1);
  const unsigned top = m_ - 1;
  for (std::size_t l = steps_; l-- > 0;) {
    const std::uint32_t* row = decisions_.data() + l * states;
    // Tail steps are still traced to reach the right state but yield no output.
    if (l < kept_) {
      for (std::size_t i = 0; i < lanes; ++i) {
        // The top bit of a state is the information bit that entered it.
        decoded_[i * kept_ + l] = static_cast<char>('0' + ((state[i] >> top) & 1));
      }
    }
    for (std::size_t i = 0; i < lanes; ++i) {
      const std::uint32_t s = state[i];
      // Dropping the top bit and shifting gives the even predecessor; bit i of the decision word
      // selects the odd one for lane i. With m = 2, state 2 and decision 1 lead to ((4 & 3) | 1) =
      // 1.
      state[i] = ((2 * s) & mask) | ((row[s] >> i) & 1);
    }
  }
#else
  static_cast<void>(lanes);
#endif
}

// The view points into the batch's own buffers, so the next Decode overwrites what it shows.
std::string_view ViterbiBatch::Decoded(std::size_t lane) const {
  if (!side_by_side_) {
    return decoded_one_[lane];
  }
  return std::string_view(decoded_.data() + lane * kept_, kept_);
}

}  // namespace viterbi
