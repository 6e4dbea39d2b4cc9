#include "engine/detail/viterbi_core.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

#include "engine/detail/branch_metrics.h"
#include "engine/detail/decision_traceback.h"
#include "engine/kernels/single_frame/hard_acs.h"

namespace viterbi::detail {

BitString DecodeTrellis(const TrellisTable& table, unsigned m,
                        const std::vector<std::uint8_t>& symbols, const BranchMetricTable& branch,
                        PathMetric start_metric, PathMetric& distance, DecoderTrace* trace) {
  const std::size_t states = std::size_t{1} << m;
  const std::size_t half = states / 2;
  const std::size_t steps = symbols.size();
  const bool keep_metrics = trace != nullptr && (steps + 1) * states <= trace->max_metric_nodes;
  std::vector<PathMetric> metrics;

  std::vector<PathMetric> previous(states, start_metric);
  std::vector<PathMetric> current(states);
  previous[0] = 0;
  // Bit (l * states + s): the survivor into s after step l + 1 comes from the odd predecessor.
  std::vector<std::uint64_t> decisions((steps * states + 63) / 64, 0);
  if (keep_metrics) {
    metrics.reserve((steps + 1) * states);
    metrics.insert(metrics.end(), previous.begin(), previous.end());
  }

  for (std::size_t l = 0; l < steps; ++l) {
    std::array<std::uint8_t, 8> metric;
    for (std::size_t h = 0; h < 8; ++h) {
      metric[h] = branch[h][symbols[l]];
    }
    const std::size_t row = l * states;
    for (std::size_t n = 0; n < half; ++n) {
      for (const std::size_t s : {n, half + n}) {
        const std::uint8_t entry = table[s];
        const PathMetric a = metric[EvenPredecessorSymbol(entry)] + previous[2 * n];
        const PathMetric b = metric[OddPredecessorSymbol(entry)] + previous[2 * n + 1];
        if (b < a) {
          current[s] = b;
          decisions[(row + s) / 64] |= std::uint64_t{1} << ((row + s) % 64);
        } else {
          current[s] = a;
        }
      }
    }
    std::swap(previous, current);
    if (keep_metrics) {
      metrics.insert(metrics.end(), previous.begin(), previous.end());
    }
  }
  distance = previous[0];

  BitString bits(steps, '0');
  std::vector<std::uint32_t> path(trace != nullptr ? steps + 1 : 0, 0);
  std::size_t s = 0;
  for (std::size_t l = steps; l-- > 0;) {
    bits[l] = ((s >> (m - 1)) & 1) ? '1' : '0';
    const std::size_t index = l * states + s;
    s = ((2 * s) & (states - 1)) + ((decisions[index / 64] >> (index % 64)) & 1);
    if (trace != nullptr) {
      path[l] = static_cast<std::uint32_t>(s);
    }
  }
  bits.resize(steps > m ? steps - m : 0);

  if (trace != nullptr) {
    // Along the path the survivor's metric is the starting metric of its first
    // state plus the branch metrics it has passed.
    std::vector<PathMetric> path_metrics(steps + 1);
    path_metrics[0] = path[0] != 0 ? start_metric : 0;
    for (std::size_t l = 0; l < steps; ++l) {
      const std::uint8_t symbol = TransitionSymbol(table[path[l + 1]], path[l]);
      path_metrics[l + 1] = path_metrics[l] + branch[symbol][symbols[l]];
    }
    trace->filled = true;
    trace->m = m;
    trace->table = table;
    trace->symbols = symbols;
    trace->branch = branch;
    trace->start_metric = start_metric;
    trace->metrics = std::move(metrics);
    trace->decisions = std::move(decisions);
    trace->path = std::move(path);
    trace->path_metrics = std::move(path_metrics);
    trace->decoded = bits;
    trace->distance = distance;
  }
  return bits;
}

const char* AcsPathName(AcsPath path) {
  switch (path) {
    case AcsPath::kScalar:
      return "scalar";
    case AcsPath::kSse2:
      return "sse2";
    case AcsPath::kSsse3:
      return "ssse3";
    case AcsPath::kAvx2:
      return "avx2";
  }
  return "?";
}

std::vector<AcsPath> SupportedAcsPaths() {
  std::vector<AcsPath> paths{AcsPath::kScalar};
#if defined(VITERBI_X86_KERNELS)
  if (CpuHasSse2()) {
    paths.push_back(AcsPath::kSse2);
    if (CpuHasSsse3()) {
      paths.push_back(AcsPath::kSsse3);
      if (CpuHasAvx2()) {
        paths.push_back(AcsPath::kAvx2);
      }
    }
  }
#endif
  return paths;
}

AcsPath FastestAcsPath() {
  static const AcsPath fastest = SupportedAcsPaths().back();
  return fastest;
}

namespace {

// A branch metric as the table of the add-compare-select kernels.
template <class Metric>
BranchMetricTable MetricTable(Metric metric) {
  BranchMetricTable table{};
  for (unsigned h = 0; h < 8; ++h) {
    for (unsigned y = 0; y < 256; ++y) {
      table[h][y] = metric(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(y));
    }
  }
  return table;
}

}  // namespace

const FastBranchMetrics& HardDecisionBranchMetrics() {
  static const FastBranchMetrics metrics(MetricTable(SymbolDistance));
  return metrics;
}

const FastBranchMetrics& ErasureBranchMetrics() {
  static const FastBranchMetrics metrics(MetricTable(ErasureSymbolDistance));
  return metrics;
}

namespace {

#if defined(VITERBI_X86_KERNELS)
// Rows: bit 0, 1, 2 of the even predecessors' symbols, then of the odd ones'.
void DeriveSymbolBits(DecoderBuffers& buffers) {
  const TrellisTables& trellis = *buffers.trellis;
  const std::size_t states = std::size_t{1} << trellis.m;
  buffers.symbol_bits.resize(6 * states);
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t s = 0; s < states; ++s) {
      buffers.symbol_bits[k * states + s] = ((trellis.even_symbols[s] >> k) & 1) ? 0xFF : 0;
      buffers.symbol_bits[(3 + k) * states + s] = ((trellis.odd_symbols[s] >> k) & 1) ? 0xFF : 0;
    }
  }
}
#endif

// Traceback from state 0 after the last step. Returns the information bits of
// steps 1 .. N - m, and sets `sum` to the full branch metrics summed along the
// survivor and `start_state` to its state before step 1: with the starting
// metric of that state, the survivor's metric, the distance, exactly.
BitString TraceBack(const DecoderBuffers& buffers, const BranchMetricTable& branch,
                    std::size_t stride, PathMetric& sum, std::size_t& start_state) {
  const unsigned m = buffers.trellis->m;
  const std::size_t states = std::size_t{1} << m;
  const std::size_t steps = buffers.symbols.size();
  const std::size_t kept = steps > m ? steps - m : 0;
  const std::uint8_t* decisions = buffers.decisions.data();
  const std::uint8_t* table = buffers.trellis->table.data();
  const std::uint8_t* symbols = buffers.symbols.data();
  BitString bits(kept, '0');
  char* out = bits.data();
  PathMetric total = 0;
  // Each step's bit, and the branch metrics summed along the path.
  const std::size_t first_state = TraceDecisions(
      decisions, stride, states, steps, [&](std::size_t l, std::size_t s, unsigned d) {
        if (l < kept) {
          out[l] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
        }
        // The symbol of the odd predecessor sits in bits 4..2, that of the even one in bits 7..5.
        const unsigned symbol = (table[s] >> (5 - 3 * d)) & 7;
        total += branch[symbol][symbols[l]];
      });
  sum = total;
  start_state = first_state;
  return bits;
}

}  // namespace

// Subtracting the smallest metric of a received value from all eight changes
// every candidate of that step by the same amount, so no decision changes.
FastBranchMetrics::FastBranchMetrics(const BranchMetricTable& table) : full(table) {
  for (std::size_t y = 0; y < 256; ++y) {
    std::uint8_t lowest = 255;
    for (std::size_t h = 0; h < 8; ++h) {
      lowest = std::min(lowest, table[h][y]);
    }
    std::array<std::uint8_t, 16>& row = reduced[y];
    for (std::size_t h = 0; h < 8; ++h) {
      row[h] = static_cast<std::uint8_t>(table[h][y] - lowest);
      reduced_max = std::max<unsigned>(reduced_max, row[h]);
    }
    std::array<std::uint8_t, 4>& c = affine[y];
    c[0] = row[0];
    for (std::size_t k = 0; k < 3; ++k) {
      c[k + 1] = static_cast<std::uint8_t>(row[std::size_t{1} << k] - row[0]);
    }
    for (std::size_t h = 0; h < 8; ++h) {
      unsigned sum = c[0];
      for (std::size_t k = 0; k < 3; ++k) {
        sum += ((h >> k) & 1) * c[k + 1];
      }
      if (static_cast<std::uint8_t>(sum) != row[h]) {
        is_affine = false;
      }
    }
  }
}

void UseTrellisTable(DecoderBuffers& buffers, TrellisTable table, unsigned m) {
  UseTrellis(buffers, MakeTrellisTables(std::move(table), m));
}

void UseTrellis(DecoderBuffers& buffers, std::shared_ptr<const TrellisTables> trellis) {
  if (buffers.trellis != trellis) {
    buffers.trellis = std::move(trellis);
    buffers.symbol_bits.clear();
  }
}

namespace {

// Why 8-bit wrapping metrics decide alike. With reduced branch metrics of at
// most R, no metric falls below 0 and each step raises the largest by at most
// R. So after l < m steps the metrics spread over at most S + l R (S the
// starting metric); after l >= m steps every state is reached from the best
// state of step l - m within m steps, so they spread over at most m R. Two
// candidates of one comparison differ by at most the spread before the step
// plus R. Hence from the first step on when S + m R <= 127 and (m + 1) R <= 127;
// otherwise the first m steps run with exact metrics and the rest wraps.
//
// The 8-bit run of DecodeTrellisFast over buffers.symbols into `run`, its
// metrics set for the first step it covers (after the exact steps where the
// starting metric needs them). False where DecodeTrellis must decode instead.
bool PrepareFastRun(DecoderBuffers& buffers, const FastBranchMetrics& branch,
                    PathMetric start_metric, AcsRun& run) {
  const TrellisTables& trellis = *buffers.trellis;
  const unsigned m = trellis.m;
  const std::size_t states = std::size_t{1} << m;
  const std::size_t steps = buffers.symbols.size();
  const PathMetric reduced_max = branch.reduced_max;
  if (buffers.reference || buffers.trace != nullptr || (m + 1) * reduced_max > 127 ||
      start_metric > (PathMetric{1} << 24)) {
    return false;
  }

  const std::size_t stride = DecisionStride(m);
  // 8 bytes beyond the last row: the traceback reads whole 64-bit words.
  buffers.decisions.resize(steps * stride + 8);
  buffers.metrics8.resize(2 * states);

  run = AcsRun{};
  run.m = m;
  run.even_symbols = trellis.even_symbols.data();
  run.odd_symbols = trellis.odd_symbols.data();
  run.reduced = branch.reduced.data();
  run.affine = branch.affine.data();
  run.symbols = buffers.symbols.data();
  run.metrics = buffers.metrics8.data();
  run.spare = buffers.metrics8.data() + states;
  run.decisions = buffers.decisions.data();
  run.stride = stride;

  if (start_metric + m * reduced_max <= 127) {
    std::fill(run.metrics, run.metrics + states, static_cast<std::uint8_t>(start_metric));
    run.metrics[0] = 0;
  } else {
    buffers.exact.assign(2 * states, static_cast<std::uint32_t>(start_metric));
    buffers.exact[0] = 0;
    run.last_step = std::min<std::size_t>(m, steps);
    const std::uint32_t* exact =
        RunAcsExact(run, buffers.exact.data(), buffers.exact.data() + states);
    for (std::size_t s = 0; s < states; ++s) {
      run.metrics[s] = static_cast<std::uint8_t>(exact[s]);
    }
    run.first_step = run.last_step;
  }
  run.last_step = steps;
  return true;
}

// Byte b as eight characters "0"/"1", bit 0 first.
constexpr std::array<std::array<char, 8>, 256> kBitCharacters = [] {
  std::array<std::array<char, 8>, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    for (std::size_t k = 0; k < 8; ++k) {
      table[b][k] = static_cast<char>('0' + ((b >> k) & 1));
    }
  }
  return table;
}();

// The traceback of frames of 32 or 64 states (kM = 5, 6) into out[f]: a row
// fits one word, and the walk keeps a shift register of the decisions it
// meets. Its low m bits are the state (bit r mod 64 of the word is bit s of
// the row once a row of 32 states is doubled), and the bit of step l + 1 (the
// top bit of the state after it) entered as the decision of row l + m: the
// rows below m decide nothing that is kept, and every eighth row the
// register's low byte holds eight bits.
template <std::size_t kFrames, unsigned kM>
void TraceBackRegister(const std::array<const std::uint8_t*, kFrames>& decisions, std::size_t steps,
                       const std::array<char*, kFrames>& out) {
  constexpr std::size_t kStride = (std::size_t{1} << kM) / 8;
  const std::size_t kept = steps > kM ? steps - kM : 0;
  const std::size_t whole = kept / 8 * 8;  // bits that go by octets
  [&]<std::size_t... kF>(std::index_sequence<kF...>) {
    std::uint64_t r[kFrames] = {};
    const std::uint8_t* row[kFrames] = {(decisions[kF] + steps * kStride)...};
    char* bits[kFrames] = {out[kF]...};
    // Row `row[f] - back * kStride`.
    const auto step_back = [&](std::size_t f, std::size_t back) {
      std::uint64_t word = LoadDecisionWord(row[f] - back * kStride);
      if constexpr (kM == 5) {
        word = (word & 0xFFFFFFFF) * 0x100000001;
      }
      r[f] = 2 * r[f] + ((word >> (r[f] % 64)) & 1);
    };
    std::size_t l = steps;
    while (l > kM + whole) {
      --l;
      ((step_back(kF, 1), row[kF] -= kStride,
        bits[kF][l - kM] = static_cast<char>('0' | (r[kF] & 1))),
       ...);
    }
    for (std::size_t o = whole; o > 0; o -= 8) {
#pragma GCC unroll 8
      for (std::size_t j = 1; j <= 8; ++j) {
        (step_back(kF, j), ...);
      }
      ((row[kF] -= 8 * kStride,
        std::memcpy(bits[kF] + o - 8, kBitCharacters[r[kF] & 0xFF].data(), 8)),
       ...);
    }
  }
  (std::make_index_sequence<kFrames>{});
}

template <std::size_t kFrames>
void TraceBackFrames(std::span<const std::uint8_t* const> rows, unsigned m, std::size_t steps,
                     std::span<BitString> bits) {
  const std::size_t kept = steps > m ? steps - m : 0;
  const std::size_t stride = DecisionStride(m);
  std::array<const std::uint8_t*, kFrames> decisions;
  std::array<char*, kFrames> out;
  for (std::size_t f = 0; f < kFrames; ++f) {
    decisions[f] = rows[f];
    bits[f].assign(kept, '0');
    out[f] = bits[f].data();
  }
  if (m != 5 && m != 6) {
    TraceDecisionFrames<kFrames>(decisions, stride, std::size_t{1} << m, steps,
                                 [&](std::size_t f, std::size_t l, std::size_t s, unsigned) {
                                   if (l < kept) {
                                     out[f][l] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
                                   }
                                 });
    return;
  }
  if (m == 5) {
    TraceBackRegister<kFrames, 5>(decisions, steps, out);
  } else {
    TraceBackRegister<kFrames, 6>(decisions, steps, out);
  }
}

// The kernel `path` chooses over `run`: AVX2 from 2^avx2_from states, SSSE3
// from 2^ssse3_from, SSE2 (affine branch metrics) from 32, else the scalar
// loop. The zero tail takes each from 32 states; a terminated frame needs its
// end metrics in memory, which AVX2 leaves there from 256 states and SSSE3 from
// 128 (both keep fewer in registers): after an even number of steps in
// run.metrics, else in run.spare.
void RunKernel(DecoderBuffers& buffers, const FastBranchMetrics& branch, AcsRun& run, AcsPath path,
               unsigned avx2_from, unsigned ssse3_from) {
  const unsigned m = buffers.trellis->m;
#if defined(VITERBI_X86_KERNELS)
  path = std::min(path, FastestAcsPath());
  if (path == AcsPath::kAvx2 && m >= avx2_from) {
    RunAcsAvx2(run);
  } else if (path >= AcsPath::kSsse3 && m >= ssse3_from) {
    RunAcsSsse3(run);
  } else if (path >= AcsPath::kSse2 && m >= 5 && branch.is_affine) {
    if (buffers.symbol_bits.empty()) {
      DeriveSymbolBits(buffers);
    }
    run.symbol_bits = buffers.symbol_bits.data();
    RunAcsSse2(run);
  } else {
    RunAcsScalar(run);
  }
#else
  static_cast<void>(m);
  static_cast<void>(branch);
  static_cast<void>(path);
  static_cast<void>(avx2_from);
  static_cast<void>(ssse3_from);
  RunAcsScalar(run);
#endif
}

}  // namespace

BitString DecodeTrellisFast(DecoderBuffers& buffers, const FastBranchMetrics& branch,
                            PathMetric start_metric, PathMetric& distance, AcsPath path) {
  const unsigned m = buffers.trellis->m;
  AcsRun run;
  if (!PrepareFastRun(buffers, branch, start_metric, run)) {
    return DecodeTrellis(buffers.trellis->table, m, buffers.symbols, branch.full, start_metric,
                         distance, buffers.trace);
  }
  const std::size_t stride = run.stride;
  RunKernel(buffers, branch, run, path, 5, 5);

  PathMetric sum = 0;
  std::size_t start_state = 0;
  BitString bits = TraceBack(buffers, branch.full, stride, sum, start_state);
  distance = sum + (start_state != 0 ? start_metric : 0);
  return bits;
}

namespace {

// Runs the kernels over every step from the exact starting metrics `start`
// (2^m values spread over at most `spread`): 8-bit from the first step when
// spread + m R <= 127, else exact for the first m steps (PrepareFastRun
// says why). Leaves the end metrics in buffers.metrics8 (modulo 256) and the
// decisions in buffers.decisions.
void RunFrom(DecoderBuffers& buffers, const FastBranchMetrics& branch,
             const std::vector<std::uint32_t>& start, std::uint32_t spread, AcsPath path) {
  const TrellisTables& trellis = *buffers.trellis;
  const unsigned m = trellis.m;
  const std::size_t states = std::size_t{1} << m;
  const std::size_t steps = buffers.symbols.size();
  const std::size_t stride = DecisionStride(m);
  buffers.decisions.resize(steps * stride + 8);
  buffers.metrics8.resize(2 * states);
  AcsRun run;
  run.m = m;
  run.even_symbols = trellis.even_symbols.data();
  run.odd_symbols = trellis.odd_symbols.data();
  run.reduced = branch.reduced.data();
  run.affine = branch.affine.data();
  run.symbols = buffers.symbols.data();
  run.metrics = buffers.metrics8.data();
  run.spare = buffers.metrics8.data() + states;
  run.decisions = buffers.decisions.data();
  run.stride = stride;
  if (spread + m * branch.reduced_max <= 127) {
    for (std::size_t s = 0; s < states; ++s) {
      run.metrics[s] = static_cast<std::uint8_t>(start[s]);
    }
  } else {
    buffers.exact.resize(2 * states);
    std::copy(start.begin(), start.end(), buffers.exact.begin());
    run.last_step = std::min<std::size_t>(m, steps);
    const std::uint32_t* exact =
        RunAcsExact(run, buffers.exact.data(), buffers.exact.data() + states);
    for (std::size_t s = 0; s < states; ++s) {
      run.metrics[s] = static_cast<std::uint8_t>(exact[s]);
    }
    run.first_step = run.last_step;
  }
  run.last_step = steps;
  if (run.first_step < run.last_step) {
    RunKernel(buffers, branch, run, path, 8, 7);
    if ((run.last_step - run.first_step) % 2 != 0) {
      std::copy(run.spare, run.spare + states, run.metrics);
    }
  }
}

// The end metrics relative to the lowest state of the best one (exact: they
// spread over at most 127), and that state.
std::size_t RelativeEndMetrics(const DecoderBuffers& buffers, std::vector<std::int32_t>& relative) {
  const std::size_t states = std::size_t{1} << buffers.trellis->m;
  const std::uint8_t* metrics = buffers.metrics8.data();
  std::size_t best = 0;
  for (std::size_t s = 1; s < states; ++s) {
    if (static_cast<std::int8_t>(metrics[s] - metrics[best]) < 0) {
      best = s;
    }
  }
  relative.resize(states);
  for (std::size_t s = 0; s < states; ++s) {
    relative[s] = static_cast<std::int8_t>(metrics[s] - metrics[best]);
  }
  return best;
}

// The traceback from `end`: every step's bit, the full branch metrics summed
// along the path, and its first state.
BitString TraceFrom(const DecoderBuffers& buffers, const BranchMetricTable& branch,
                    std::size_t end, PathMetric& sum, std::size_t& start) {
  const unsigned m = buffers.trellis->m;
  const std::size_t states = std::size_t{1} << m;
  const std::size_t steps = buffers.symbols.size();
  const std::uint8_t* table = buffers.trellis->table.data();
  const std::uint8_t* symbols = buffers.symbols.data();
  BitString bits(steps, '0');
  char* out = bits.data();
  PathMetric total = 0;
  start = TraceDecisionFrames<1>(
      {buffers.decisions.data()}, DecisionStride(m), states, steps,
      [&](std::size_t, std::size_t l, std::size_t s, unsigned d) {
        out[l] = static_cast<char>('0' + ((s >> (m - 1)) & 1));
        total += branch[(table[s] >> (5 - 3 * d)) & 7][symbols[l]];
      },
      {end})[0];
  sum = total;
  return bits;
}

// The metric of the tail-biting path of `word` (N >= m bits).
PathMetric TailBitingMetric(const DecoderBuffers& buffers, const BranchMetricTable& branch,
                            const BitString& word) {
  const unsigned m = buffers.trellis->m;
  const std::size_t steps = word.size();
  std::uint32_t s = 0;
  for (std::size_t l = steps - m; l < steps; ++l) {
    s = (std::uint32_t{word[l] == '1'} << (m - 1)) | (s >> 1);
  }
  PathMetric metric = 0;
  for (std::size_t l = 0; l < steps; ++l) {
    const std::uint32_t next = (std::uint32_t{word[l] == '1'} << (m - 1)) | (s >> 1);
    metric += branch[TransitionSymbol(buffers.trellis->table[next], s)][buffers.symbols[l]];
    s = next;
  }
  return metric;
}

}  // namespace

std::optional<FrameBits> DecodeTerminatedFast(DecoderBuffers& buffers,
                                              const FastBranchMetrics& branch,
                                              Termination termination, TailBitingSearch search,
                                              AcsPath path) {
  const unsigned m = buffers.trellis->m;
  const std::size_t states = std::size_t{1} << m;
  const std::size_t steps = buffers.symbols.size();
  const std::uint32_t reduced_max = branch.reduced_max;
  if (buffers.reference || buffers.trace != nullptr || (m + 1) * reduced_max > 127 ||
      termination == Termination::kZeroTail || steps < m) {
    // After fewer than m steps the metrics may spread wider than 8 bits tell apart.
    return std::nullopt;
  }
  // More than any m steps can cost: from step m on only paths from the start survive.
  const std::uint32_t charge = m * reduced_max + 1;
  std::vector<std::uint32_t> start(states);
  const auto from = [&](std::size_t s) {
    std::fill(start.begin(), start.end(), charge);
    start[s] = 0;
    RunFrom(buffers, branch, start, charge, path);
  };
  std::vector<std::int32_t> relative;
  FrameBits result;
  std::size_t first = 0;
  if (termination == Termination::kTruncated) {
    from(0);
    const std::size_t end = RelativeEndMetrics(buffers, relative);
    result.bits = TraceFrom(buffers, branch.full, end, result.distance, first);
    return result;
  }

  if (search == TailBitingSearch::kAuto) {
    search = states * steps <= kEveryStartStateNodes ? TailBitingSearch::kEveryStartState
                                                     : TailBitingSearch::kWrapAround;
  }
  bool found = false;
  std::size_t best_state = 0;
  PathMetric best = 0;
  // The best path from s into s: traced from s, it starts in s.
  const auto try_start = [&](std::size_t s) {
    from(s);
    PathMetric metric = 0;
    BitString bits = TraceFrom(buffers, branch.full, s, metric, first);
    if (!found || metric < best || (metric == best && s < best_state)) {
      found = true;
      best = metric;
      best_state = s;
      result.bits = std::move(bits);
    }
  };
  if (search == TailBitingSearch::kEveryStartState) {
    for (std::size_t s = 0; s < states; ++s) {
      try_start(s);
    }
    result.distance = best;
    return result;
  }
  // Per end state the best path from any start: exact lower bounds.
  std::fill(start.begin(), start.end(), 0);
  RunFrom(buffers, branch, start, 0, path);
  std::size_t end = RelativeEndMetrics(buffers, relative);
  PathMetric lowest = 0;
  BitString word = TraceFrom(buffers, branch.full, end, lowest, first);
  PathMetric upper = TailBitingMetric(buffers, branch.full, word);
  if (first == end) {
    // The best path of all starts where it ends: the best tail-biting one, and
    // the tie rule's among them (no lower state has its metric).
    result.bits = std::move(word);
    result.distance = lowest;
    return result;
  }
  std::vector<PathMetric> bound(states);
  for (std::size_t s = 0; s < states; ++s) {
    bound[s] = lowest + static_cast<PathMetric>(relative[s]);
    start[s] = static_cast<std::uint32_t>(relative[s]);
  }
  // Around once more from those end metrics.
  RunFrom(buffers, branch, start, *std::max_element(start.begin(), start.end()), path);
  end = RelativeEndMetrics(buffers, relative);
  PathMetric ignored = 0;
  upper = std::min(upper, TailBitingMetric(buffers, branch.full,
                                           TraceFrom(buffers, branch.full, end, ignored, first)));
  std::vector<std::size_t> order(states);
  for (std::size_t s = 0; s < states; ++s) {
    order[s] = s;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return bound[a] < bound[b]; });
  for (const std::size_t s : order) {
    if (bound[s] > upper || (found && bound[s] > best)) {
      break;
    }
    if (!found || bound[s] < best || s < best_state) {
      try_start(s);
    }
  }
  result.distance = best;
  return result;
}

bool DecodeTrellisFrames(std::span<DecoderBuffers* const> frames, const FastBranchMetrics& branch,
                         PathMetric start_metric, std::span<BitString> bits) {
#if defined(VITERBI_X86_KERNELS)
  const std::size_t count = frames.size();
  if (count == 0 || count > kMaxTrellisFrames || FastestAcsPath() != AcsPath::kAvx2 ||
      frames[0]->trellis->m < 5) {
    return false;
  }
  const std::size_t steps = frames[0]->symbols.size();
  for (const DecoderBuffers* frame : frames) {
    if (frame->trellis != frames[0]->trellis || frame->symbols.size() != steps) {
      return false;
    }
  }
  std::array<AcsRun, kMaxTrellisFrames> runs;
  for (std::size_t f = 0; f < count; ++f) {
    if (!PrepareFastRun(*frames[f], branch, start_metric, runs[f])) {
      return false;
    }
  }
  RunAcsAvx2Frames(runs.data(), count);
  std::array<const std::uint8_t*, kMaxTrellisFrames> rows;
  for (std::size_t f = 0; f < count; ++f) {
    rows[f] = frames[f]->decisions.data();
  }
  TraceBackBits(std::span(rows.data(), count), frames[0]->trellis->m, steps, bits);
  return true;
#else
  static_cast<void>(frames);
  static_cast<void>(branch);
  static_cast<void>(start_metric);
  static_cast<void>(bits);
  return false;
#endif
}

void TraceBackBits(std::span<const std::uint8_t* const> decisions, unsigned m, std::size_t steps,
                   std::span<BitString> bits) {
  switch (decisions.size()) {
    case 1:
      TraceBackFrames<1>(decisions, m, steps, bits);
      return;
    case 2:
      TraceBackFrames<2>(decisions, m, steps, bits);
      return;
    case 3:
      TraceBackFrames<3>(decisions, m, steps, bits);
      return;
    default:
      TraceBackFrames<4>(decisions, m, steps, bits);
  }
}

std::size_t DecisionStride(unsigned m) {
  return std::max<std::size_t>(1, (std::size_t{1} << m) / 8);
}

const FastBranchMetrics& ReceivedSymbols(const BitString& received, const Code& code,
                                         std::vector<std::uint8_t>& symbols,
                                         PathMetric& start_metric) {
  const unsigned m = code.Memory();
  if (code.Punctured()) {
    const BitString depunctured = DepunctureWith(received, code.Data().sent);
    symbols.resize(depunctured.size() / 3);
    const char* c = depunctured.data();
    for (std::uint8_t& y : symbols) {
      y = static_cast<std::uint8_t>(16 * (c[0] - '0') + 4 * (c[1] - '0') + (c[2] - '0'));
      c += 3;
    }
    start_metric = PathMetric{2} << m;
    return ErasureBranchMetrics();
  }
  symbols.resize(received.size() / 3);
  const char* c = received.data();
  for (std::uint8_t& y : symbols) {
    y = static_cast<std::uint8_t>(4 * (c[0] - '0') + 2 * (c[1] - '0') + (c[2] - '0'));
    c += 3;
  }
  start_metric = PathMetric{1} << m;
  return HardDecisionBranchMetrics();
}

}  // namespace viterbi::detail
