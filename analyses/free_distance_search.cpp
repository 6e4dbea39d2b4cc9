/*
 * Finds the free distance of each non-zero puncturing matrix of a period and hands on those that
 * reach a threshold, together with their rate. SearchFreeDistance checks its arguments and drives
 * SearchPeriods, which builds the trellis table once and runs SearchPeriod for one period after
 * another. SearchPeriod first reduces the code tree to counts per path, then lets a worker pool
 * fill a buffer of distances batch by batch and scans that buffer in index order on the calling
 * thread. PuncturedPathWeight gets the same distance for a single matrix by walking the tree
 * directly.
 */
#include "analyses/free_distance_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

#include "analyses/free_distance_kernels.h"
#include "analyses/worker_pool.h"
#include "engine/engine_messages.h"

namespace viterbi {

namespace {

// The d of every matrix comes from per-path counts of code bits per matrix
// entry; free_distance_kernels.h describes them and their layout.
using detail::kVectorLanes;
using detail::Lanes;
using detail::LaneStore;

// True when every lane of a is at most the lane of b.
inline bool AllAtMost(const Lanes& a, const Lanes& b) {
  // A vector comparison sets a lane to all ones where it holds and to zero elsewhere, so the four
  // words are all zero exactly when no lane of a exceeds its partner in b.
  const auto greater = a > b;
  std::uint64_t words[4];
  std::memcpy(words, &greater, sizeof words);
  return (words[0] | words[1] | words[2] | words[3]) == 0;
}

inline std::uint32_t LaneSum(const Lanes& a) {
  // 32 lanes of up to 255 can total 8160, which a byte could not hold.
  std::uint32_t sum = 0;
  for (int k = 0; k < kVectorLanes; ++k) {
    sum += a[k];
  }
  return sum;
}

// Per path, the number of code bits each matrix entry would send, read along
// the code tree exactly as PuncturedPathWeight reads it (lane e = entry e).
std::vector<LaneStore> WalkPathCounts(const CodeTreeNode* root, int period, int m) {
  const int steps = period + m + 3;
  // Path number 0 is left out: it is the all-zero input, whose weight of 0 would make each minimum
  // 0. Period 1 has the 3-bit numbers 1 .. 7.
  const std::uint32_t paths = (std::uint32_t{1} << (period + 2)) - 1;
  std::vector<LaneStore> counts;
  counts.reserve(paths);
  for (std::uint32_t p = 1; p <= paths; ++p) {
    Lanes count{};
    const CodeTreeNode* node = root;
    for (int s = 1; s <= steps && node != nullptr; ++s) {
      const int column = s % period;
      for (int r = 0; r < 3; ++r) {
        if ((node->output >> (2 - r)) & 1) {
          // The lane is the index bit from which PuncturingMatrixOfIndex reads the same entry; the
          // two formulas must stay in step. For period 3, r = 1 and column 0 both give 5. Period
          // 10 uses lanes up to 29, and a period of 11 would no longer fit the 32 lanes.
          ++count[r * period + period - 1 - column];
        }
      }
      // The step is tested first because the shift count would be negative after step period + 2.
      // From there on the path takes zero inputs.
      const bool one = s <= period + 2 && ((p >> (period + 2 - s)) & 1);
      node = one ? node->child1 : node->child0;
    }
    counts.push_back({count});
  }
  return counts;
}

// Drops every path whose counts are, entry by entry, at least those of another
// path (and all but one of equal paths): for matrices of 0 and 1 its weight is
// never below that path's, so the minimum is unchanged.
std::vector<LaneStore> KeepUndominated(const std::vector<LaneStore>& counts) {
  std::vector<std::pair<std::uint32_t, std::size_t>> order;
  order.reserve(counts.size());
  for (std::size_t p = 0; p < counts.size(); ++p) {
    order.emplace_back(LaneSum(counts[p].v), p);
  }
  std::sort(order.begin(), order.end());
  // A path can only be dominated by one of no larger sum: visit in ascending sum.
  std::vector<LaneStore> kept;
  for (const auto& [sum, p] : order) {
    const LaneStore& candidate = counts[p];
    // Comparing with the kept paths is enough because dominance is transitive: what a dropped path
    // dominates is also dominated by the kept path that removed it. Of equal paths the one with
    // the lowest number is visited first and stays.
    const bool dominated = std::any_of(kept.begin(), kept.end(), [&](const LaneStore& other) {
      return AllAtMost(other.v, candidate.v);
    });
    if (!dominated) {
      kept.push_back(candidate);
    }
  }
  return kept;
}

unsigned WorkerThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into one
  // thread.
  return std::clamp(cores, 1u, 16u);
}

// Work sizes in path-matrix pairs: a chunk takes well under a millisecond, a
// batch (one progress report) about ten milliseconds on one core.
constexpr std::uint64_t kChunkWork = std::uint64_t{1} << 24;
constexpr std::uint64_t kBatchWork = std::uint64_t{1} << 29;

// Longest row 1 whose path numbers, L + 2 bits, fit a 64-bit count.
constexpr int kMaxWalkPeriod = 60;

std::uint64_t CeilLog2(std::uint64_t x) {
  // Rounds the exponent up: 5 gives bit_width(4) = 3, and 8 gives bit_width(7) = 3. Taking 0 and 1
  // separately keeps x - 1 from wrapping.
  return x <= 1 ? 0 : std::bit_width(x - 1);
}

}  // namespace

namespace detail {

PeriodPaths PreparePaths(const TrellisTable& table, std::uint8_t m, int period) {
  CodeTreeNode* root = nullptr;
  BuildCodeTree(root, 0, 0, table, m, static_cast<std::uint8_t>(m + period + 2));
  const std::vector<LaneStore> counts = KeepUndominated(WalkPathCounts(root, period, m));
  // The counts hold no pointers into the tree, so it can go before the tables are laid out.
  FreeCodeTree(root);

  PeriodPaths result;
  result.entries = 3 * period;
  result.low_bits = std::min(kLowBits, result.entries);
  result.paths = counts.size();
  result.blocks = (counts.size() + kVectorLanes - 1) / kVectorLanes;
  result.entry_count.assign(result.entries * result.blocks, LaneStore{});
  // Turns one vector per path into `blocks` vectors per entry, so the kernel can add an entry's
  // count for 32 paths at once. Path 40 lands in vector 1, lane 8 of each entry. Unused lanes of
  // the last vector stay 0.
  for (int e = 0; e < result.entries; ++e) {
    for (std::size_t p = 0; p < counts.size(); ++p) {
      result.entry_count[e * result.blocks + p / kVectorLanes].v[p % kVectorLanes] = counts[p].v[e];
    }
  }
  result.low_weight.assign(counts.size() * kLowVectors, LaneStore{});
  for (std::size_t p = 0; p < counts.size(); ++p) {
    // Lane 5 holds the counts of entries 0 and 2. Periods 1 and 2 have only 3 and 6 entries, so
    // higher bits of k are ignored and the lanes repeat: for period 1, lane 8 equals lane 0.
    for (int k = 0; k < kLowLanes; ++k) {
      std::uint8_t weight = 0;
      for (int e = 0; e < result.low_bits; ++e) {
        if ((k >> e) & 1) {
          weight = static_cast<std::uint8_t>(weight + counts[p].v[e]);
        }
      }
      result.low_weight[p * kLowVectors + k / kVectorLanes].v[k % kVectorLanes] = weight;
    }
  }
  return result;
}

}  // namespace detail

int PuncturedPathWeight(const CodeTreeNode* root, std::uint8_t m, const BitString& row1,
                        const BitString& row2, const BitString& row3) {
  // The cast takes the length modulo 256, so a row of 256 characters counts as period 0.
  const int period = static_cast<std::uint8_t>(row1.size());
  int best = 1000;
  if (period == 0 || period > kMaxWalkPeriod) {
    return best;  // no column to read, or more paths than a path number holds
  }
  auto sends = [](const BitString& row, int column) {
    return static_cast<std::size_t>(column) < row.size() && row[column] == '1';
  };
  const int free_steps = period + 2;
  const int steps = period + m + 3;
  const std::uint64_t paths = (std::uint64_t{1} << free_steps) - 1;
  for (std::uint64_t p = 1; p <= paths; ++p) {
    int weight = 0;
    const CodeTreeNode* node = root;
    for (int s = 1; s <= steps && node != nullptr; ++s) {
      const int column = s % period;
      if (sends(row1, column)) {
        weight += (node->output >> 2) & 1;
      }
      if (sends(row2, column)) {
        weight += (node->output >> 1) & 1;
      }
      if (sends(row3, column)) {
        weight += node->output & 1;
      }
      // Reads p from its highest bit down; the step test also guards the shift against a negative
      // count.
      const bool one = s <= free_steps && ((p >> (free_steps - s)) & 1);
      node = one ? node->child1 : node->child0;
    }
    if (weight < best) {
      best = weight;
    }
  }
  return best;
}

int Gcd(int a, int b) {
  while (a != b && b != 0) {
    // The smallest int % -1 overflows although its remainder is 0, so that division is skipped.
    // Gcd(3, 6) goes through (6, 3) and (3, 0) to 3.
    const int remainder = b == -1 ? 0 : a % b;
    a = b;
    b = remainder;
  }
  return a;
}

std::uint64_t PuncturingMatrixCount(int period) {
  if (period < 1) {
    return 0;
  }
  // 3 * 21 = 63 is the largest multiple of 3 that is a valid shift of a 64-bit value. Longer
  // periods return the count for 21.
  return (std::uint64_t{1} << (3 * std::min(period, 21))) - 1;
}

PuncturingRows PuncturingMatrixOfIndex(int period, std::uint32_t index) {
  PuncturingRows rows;
  BitString* const row[3] = {&rows.row1, &rows.row2, &rows.row3};
  for (int r = 0; r < 3; ++r) {
    row[r]->assign(std::max(period, 0), '0');
    for (int c = 0; c < period; ++c) {
      const int bit = (r + 1) * period - 1 - c;
      // From period 11 on some entries lie beyond the 32 bits of the index; they stay '0' instead
      // of causing an invalid shift. Example: period 2, index 5 (binary 000101) gives rows "01",
      // "01" and "00".
      if (bit < 32 && ((index >> bit) & 1)) {
        (*row[r])[c] = '1';
      }
    }
  }
  return rows;
}

ListedMatrix MakeListedMatrix(int period, std::uint32_t index, int d) {
  ListedMatrix matrix;
  matrix.period = period;
  matrix.index = index;
  matrix.rows = PuncturingMatrixOfIndex(period, index);
  matrix.d = d;
  const int ones =
      static_cast<int>(std::count(matrix.rows.row1.begin(), matrix.rows.row1.end(), '1') +
                       std::count(matrix.rows.row2.begin(), matrix.rows.row2.end(), '1') +
                       std::count(matrix.rows.row3.begin(), matrix.rows.row3.end(), '1'));
  const int g = Gcd(period, ones);
  // Period 4 with 6 ones has g = 2 and rate 2/3. g is 0 only when period and ones are both 0, and
  // then the division is avoided.
  matrix.numerator = g == 0 ? period : period / g;
  matrix.denominator = g == 0 ? ones : ones / g;
  return matrix;
}

void AppendSearchBlock(std::string& text, const ListedMatrix& matrix) {
  const int numerator = matrix.numerator;
  const int denominator = matrix.denominator;
  text += "    |";
  text += matrix.rows.row1;
  text += "|                                ";
  text += std::to_string(numerator);
  text += "\nP = |";
  text += matrix.rows.row2;
  text += "|          d = ";
  text += std::to_string(matrix.d);
  // Pads d to three characters so that R starts in the same column: 4 gets two blanks, 12 gets
  // one.
  if (matrix.d <= 9) {
    text += ' ';
  }
  if (matrix.d <= 99) {
    text += ' ';
  }
  text += "          R = ---";
  // The fraction bar grows with the longer of the two numbers, so 10/13 gets four dashes.
  if (numerator > 9 || denominator > 9) {
    text += '-';
  }
  if (numerator > 99 || denominator > 99) {
    text += '-';
  }
  text += "\n    |";
  text += matrix.rows.row3;
  text += "|           f                P   ";
  text += std::to_string(denominator);
  text += "\n\n";
}

std::string FormatSearchBlock(const ListedMatrix& matrix) {
  std::string text;
  AppendSearchBlock(text, matrix);
  return text;
}

// Equal rows of a length the search takes always pass the engine's check.
static_assert(kMinSearchConstraintLength >= kMinConstraintLength &&
              kMaxSearchConstraintLength <= kMaxConstraintLength);

std::string SearchGeneratorRefusal(const BitString& row1, const BitString& row2,
                                   const BitString& row3) {
  // The engine refuses unequal rows first, with the same message. Its length
  // refusal names the engine's wider range, so for equal rows of a length the
  // search does not take, the search gives its own range instead of asking the
  // engine.
  const std::size_t k = row1.size();
  const bool equal_rows = row2.size() == k && row3.size() == k;
  if (equal_rows && (k < kMinSearchConstraintLength || k > kMaxSearchConstraintLength)) {
    return messages::kSearchConstraintLength;
  }
  return MakeCode(MatrixRows{row1, row2, row3}).refusal();
}

std::string SearchMaxPeriodRefusal(int max_period) {
  return max_period > kMaxSearchPeriod ? messages::kSearchMaxPeriod : std::string();
}

double SearchShareDone(const SearchProgress& progress, int max_period) {
  std::uint64_t done = progress.examined;
  std::uint64_t total = 0;
  for (int i = 1; i <= max_period; ++i) {
    total += PuncturingMatrixCount(i);
    // Periods before the reported one count as complete. With max_period 2 the total is 7 + 63 =
    // 70, and 21 matrices done in period 2 give (21 + 7) / 70 = 0.4.
    if (i < progress.period) {
      done += PuncturingMatrixCount(i);
    }
  }
  // A max_period below 1 leaves nothing to do, which counts as done.
  return total == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
}

SearchOutcome SearchPeriod(const TrellisTable& table, std::uint8_t m, int period, int threshold,
                           const ListedMatrixSink& sink, const SearchProgressSink& progress) {
  SearchOutcome outcome;
  if (period < 1 || period > kMaxSearchPeriod) {
    return outcome;
  }
  const detail::PeriodPaths paths = detail::PreparePaths(table, m, period);
  const std::uint64_t matrices = PuncturingMatrixCount(period);
  const int entries = paths.entries;

  // Chunks of 2^chunk_bits indices, batches of whole chunks.
  const std::uint64_t path_bits = CeilLog2(std::max<std::size_t>(paths.paths, 1));
  // More paths mean smaller chunks: 1000 paths take 10 bits, leaving 2^14 indices per chunk. The
  // lower limit is what the kernel needs for its low entries, the upper one the whole period. At
  // most 2^12 - 1 paths exist for period 10, so the unsigned subtraction cannot wrap.
  const int chunk_bits = static_cast<int>(std::clamp<std::uint64_t>(
      CeilLog2(kChunkWork) - path_bits, static_cast<std::uint64_t>(paths.low_bits),
      static_cast<std::uint64_t>(entries)));
  const std::uint64_t chunk_size = std::uint64_t{1} << chunk_bits;
  const std::uint64_t chunks = (std::uint64_t{1} << entries) >> chunk_bits;
  const std::uint64_t chunk_work = chunk_size * std::max<std::size_t>(paths.paths, 1);
  // There is at least one chunk, so threads is at least 1 and threads - 1 below does not wrap.
  const unsigned threads = std::min<std::uint64_t>(WorkerThreads(), chunks);
  // With 1000 paths and chunks of 2^14 indices this gives 32 chunks per batch.
  const std::uint64_t batch_chunks = std::clamp<std::uint64_t>(kBatchWork / chunk_work, 1, chunks);
  // The kernel requires room for 128 bytes at its output, while the single chunk of period 1 has
  // just 8 distances; the extra lanes cover the difference.
  std::vector<std::uint8_t> distances(batch_chunks * chunk_size + detail::kLowLanes);
  WorkerPool pool(threads - 1);  // and the calling thread
  // One scratch buffer for each pool worker and one for the calling thread, chosen by worker
  // number, because the kernel keeps its running weights there.
  std::vector<std::vector<LaneStore>> weights(pool.Workers() + 1);

  for (std::uint64_t batch = 0; batch < chunks; batch += batch_chunks) {
    const std::uint64_t batch_end = std::min(chunks, batch + batch_chunks);
    // Task i writes only its own slice of the buffer, so the tasks need no lock. The next batch
    // reuses the buffer, so the scan below must come before it.
    pool.Run(batch_end - batch, [&](unsigned worker, std::uint64_t i) {
      const std::uint64_t chunk = batch + i;
      detail::ChunkDistances(paths, chunk_bits, static_cast<std::uint32_t>(chunk << chunk_bits),
                             distances.data() + i * chunk_size, weights[worker]);
    });

    const std::uint64_t first = batch << chunk_bits;
    const std::uint64_t last = batch_end << chunk_bits;
    // Index 0 is the matrix without ones. Its distance is computed with the first chunk but
    // skipped here, so a finished period has examined exactly `matrices` indices.
    for (std::uint64_t j = std::max<std::uint64_t>(first, 1); j < last; ++j) {
      const int d = distances[j - first];
      ++outcome.examined;
      if (d >= threshold) {
        ++outcome.listed;
        // Both counters are raised before the sink is asked, so the matrix on which it stops is
        // included in them.
        if (sink && !sink(MakeListedMatrix(period, static_cast<std::uint32_t>(j), d))) {
          outcome.stopped = true;
          return outcome;
        }
      }
    }
    // A false return after the last batch also marks the period as stopped, although it was
    // examined completely.
    if (progress && !progress({period, outcome.examined, matrices})) {
      outcome.stopped = true;
      return outcome;
    }
  }
  return outcome;
}

Checked<SearchOutcome> SearchPeriods(const BitString& row1, const BitString& row2,
                                     const BitString& row3, const NextPeriodSearch& next) {
  if (std::string refusal = SearchGeneratorRefusal(row1, row2, row3); !refusal.empty()) {
    return Checked<SearchOutcome>::Refused(std::move(refusal));
  }
  // The table depends only on G, so one serves all periods.
  TrellisTable table;
  BuildTrellisTable(table, row1, row2, row3);
  // The check above has limited the length to 2 .. 8, so m is 1 .. 7.
  const auto m = static_cast<std::uint8_t>(row1.size() - 1);
  SearchOutcome total;
  // The loop has no limit of its own: above period 10 SearchPeriod examines nothing and reports no
  // stop, so `next` has to end the run.
  for (int period = 1;; ++period) {
    const std::optional<PeriodSearch> search = next(period);
    if (!search) {
      break;
    }
    const SearchOutcome outcome =
        SearchPeriod(table, m, period, search->threshold, search->sink, search->progress);
    if (search->finished) {
      search->finished(outcome);
    }
    total.examined += outcome.examined;
    total.listed += outcome.listed;
    if (outcome.stopped) {
      total.stopped = true;
      break;
    }
  }
  return total;
}

Checked<SearchOutcome> SearchFreeDistance(const BitString& row1, const BitString& row2,
                                          const BitString& row3, int max_period, int threshold,
                                          const ListedMatrixSink& sink,
                                          const SearchProgressSink& progress) {
  // G is checked first, as SearchPeriods would.
  std::string refusal = SearchGeneratorRefusal(row1, row2, row3);
  if (refusal.empty()) {
    refusal = SearchMaxPeriodRefusal(max_period);
  }
  if (!refusal.empty()) {
    return Checked<SearchOutcome>::Refused(std::move(refusal));
  }
  // SearchPeriods checks G again, which passes by now. With max_period 0 or below the first
  // question already gets no search, and the totals stay 0.
  return SearchPeriods(row1, row2, row3, [&](int period) -> std::optional<PeriodSearch> {
    if (period > max_period) {
      return std::nullopt;
    }
    return PeriodSearch{threshold, sink, progress, {}};
  });
}

}  // namespace viterbi
