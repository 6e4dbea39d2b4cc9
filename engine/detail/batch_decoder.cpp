/*
 * Decodes variants of one base sequence under one code, either all lanes together with 8-bit AVX2
 * metrics or one after another through DecodeAccepted. Prepare chooses the path once and tabulates
 * the base sequence per trellis step; Reset puts every lane back to that base, Decode runs the
 * lanes and Decoded views one result. The flag side_by_side_ selects which buffers are filled, so
 * each method branches on it. Reset must come before lanes are changed and decoded, and Decode
 * before Decoded.
 */
#include "engine/batch_decoding.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/decoding.h"
#include "engine/detail/code_data.h"
#include "engine/detail/viterbi_core.h"
#include "engine/kernels/single_frame/hard_acs.h"
#include "engine/trellis_table.h"

namespace viterbi {

namespace {

// Decision memory side by side: 4 bytes per state and step (x86 only).
[[maybe_unused]] constexpr std::size_t kMaxDecisionBytes = std::size_t{8} << 20;

// Where Depuncture puts each received character: its index in the depunctured
// sequence, for a sending pattern (code_data.h) with at least one entry set.
std::vector<std::size_t> DepuncturedIndices(std::size_t length,
                                            const std::vector<std::uint8_t>& sent) {
  std::vector<std::size_t> indices;
  indices.reserve(length);
  std::size_t j = 0;
  // Ends only because at least one entry is set. With sent = 1,1,0,0,1,0 and length 4 the indices
  // are 0, 1, 4, 6: j keeps counting across periods while i restarts.
  while (indices.size() < length) {
    for (std::size_t i = 0; i < sent.size() && indices.size() < length; ++i, ++j) {
      if (sent[i]) {
        indices.push_back(j);
      }
    }
  }
  return indices;
}

}  // namespace

ViterbiBatch::ViterbiBatch(const BitString& base, const Code& code) : base_(base), code_(code) {
  Prepare();
}

ViterbiBatch::~ViterbiBatch() = default;

void ViterbiBatch::Prepare() {
  const bool punctured = code_.Punctured();
  const detail::FastBranchMetrics& metrics =
      punctured ? detail::ErasureBranchMetrics() : detail::HardDecisionBranchMetrics();
  m_ = code_.Memory();
  const std::size_t states = std::size_t{1} << m_;
  const unsigned start = (punctured ? 2u : 1u) << m_;
  const BitString received = punctured ? detail::DepunctureWith(base_, code_.Data().sent) : base_;
  steps_ = received.size() / 3;
  // The last m steps carry the zero tail, so they give no information bits; with m steps or fewer
  // nothing is kept.
  kept_ = steps_ > m_ ? steps_ - m_ : 0;

  // 8-bit wrapping metrics from the first step on: see DecodeTrellisFast.
  side_by_side_ = false;
#if defined(VITERBI_X86_KERNELS)
  const unsigned spread = metrics.reduced_max;
  // Wrapped 8-bit metrics compare correctly only while they lie at most 127 apart, hence both
  // bounds. A punctured code with m = 6 starts at 2 << 6 = 128 and so takes the one-by-one path; a
  // plain one starts at 64.
  side_by_side_ = detail::CpuHasAvx2() && m_ <= 6 && metrics.is_affine &&
                  start + m_ * spread <= 127 && (m_ + 1) * spread <= 127 &&
                  steps_ * states * 4 <= kMaxDecisionBytes;
#endif
  static_cast<void>(states);
  if (!side_by_side_) {
    return;
  }
  start_metric_ = static_cast<std::uint8_t>(start);
  affine_table_ = metrics.affine.data();

  even_symbols_ = code_.Data().trellis->even_symbols;
  odd_symbols_ = code_.Data().trellis->odd_symbols;

  // Punctured symbols use 2-bit fields so that an erasure "2" sets a field's upper bit: "120"
  // gives 16 + 8 + 0 = 24. Plain "101" gives 5.
  const std::array<int, 3> weights =
      punctured ? std::array<int, 3>{16, 4, 1} : std::array<int, 3>{4, 2, 1};
  base_symbols_.resize(steps_);
  const char* c = received.data();
  for (std::uint8_t& y : base_symbols_) {
    y = static_cast<std::uint8_t>(weights[0] * (c[0] - '0') + weights[1] * (c[1] - '0') +
                                  weights[2] * (c[2] - '0'));
    c += 3;
  }

  // Without a whole symbol nothing is read (and a P sending nothing has no indices).
  std::vector<std::size_t> indices;
  if (punctured && steps_ > 0) {
    indices = DepuncturedIndices(base_.size(), code_.Data().sent);
  }
  position_step_.assign(base_.size(), kNoStep);
  position_change_.assign(base_.size(), 0);
  for (std::size_t p = 0; p < base_.size(); ++p) {
    const std::size_t j = !punctured ? p : steps_ > 0 ? indices[p] : 0;
    // Characters after the last whole symbol, and those that are not bits, keep kNoStep and change
    // 0.
    if (steps_ == 0 || j >= 3 * steps_ || (base_[p] != '0' && base_[p] != '1')) {
      continue;
    }
    const int weight = weights[j % 3];
    position_step_[p] = static_cast<std::uint32_t>(j / 3);
    // What inverting this character adds to its step's symbol: in a plain code a "1" at p = 4
    // belongs to step 1 with weight 2, so the change is -2.
    position_change_[p] = static_cast<std::int8_t>(base_[p] == '0' ? weight : -weight);
  }

  symbols_.resize(steps_ * kLanes);
  affine_.resize(steps_ * 4 * kLanes);
  metrics_.resize(2 * states * kLanes);
  decisions_.resize(steps_ * states);
  decoded_.resize(kLanes * kept_);
}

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
      std::memset(&affine_[(4 * l + k) * kLanes], affine_table_[y][k], kLanes);
    }
  }
}

void ViterbiBatch::InvertOne(std::size_t lane, std::size_t position) {
  char& c = received_[lane][position];
  // Only "0" and "1" differ from "0" in the lowest bit alone; other characters stay as they are.
  c = static_cast<char>(c ^ ((c & ~1) == '0' ? 1 : 0));
}

void ViterbiBatch::Decode(std::size_t lanes) {
  lanes = std::min(lanes, kLanes);
  if (side_by_side_) {
    DecodeSideBySide(lanes);
    return;
  }
  decoded_one_.resize(kLanes);
  for (std::size_t i = 0; i < lanes; ++i) {
    // The length of the base sequence must already pass Code::DecodingRefusal, as DecodeAccepted
    // does not report a refusal.
    decoded_one_[i] = DecodeAccepted(received_[i], code_, workspace_).information;
  }
}

void ViterbiBatch::DecodeSideBySide(std::size_t lanes) {
#if defined(VITERBI_X86_KERNELS)
  const std::size_t states = std::size_t{1} << m_;
  std::fill(metrics_.begin(), metrics_.begin() + states * kLanes, start_metric_);
  // Metrics are grouped by state, one byte per lane, so the first kLanes bytes are state 0, where
  // every lane starts.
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
    if (l < kept_) {
      for (std::size_t i = 0; i < lanes; ++i) {
        decoded_[i * kept_ + l] = static_cast<char>('0' + ((state[i] >> top) & 1));
      }
    }
    for (std::size_t i = 0; i < lanes; ++i) {
      const std::uint32_t s = state[i];
      // Bit i of a decision word belongs to lane i and picks the odd predecessor. With m = 2,
      // state 2 and decision 1 lead back to ((4 & 3) | 1) = 1.
      state[i] = ((2 * s) & mask) | ((row[s] >> i) & 1);
    }
  }
#else
  static_cast<void>(lanes);
#endif
}

std::string_view ViterbiBatch::Decoded(std::size_t lane) const {
  if (!side_by_side_) {
    return decoded_one_[lane];
  }
  // The view points into the batch's own buffer, which the next Decode overwrites.
  return std::string_view(decoded_.data() + lane * kept_, kept_);
}

}  // namespace viterbi
