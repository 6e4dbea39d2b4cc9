// The free-distance page: every puncturing matrix of periods 1 .. N whose free
// distance reaches the threshold, as the blocks of the desktop's listing. The
// window's own G, checked as the command line checks it; then the maximum
// period and, only when a period is searched, the threshold.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "analyses/free_distance_search.h"
#include "web/bindings/input_checks.h"
#include "web/bindings/page_values.h"
#include "web/bindings/text_conversion.h"

namespace viterbi::web {

namespace {

using emscripten::val;

struct SearchInput {
  MatrixRows g;
  int max_period = 0;
  int threshold = 0;
};

Checked<SearchInput> CheckedSearch(const PageMatrix& page_g, const std::string& max_period,
                                   const std::string& threshold) {
  using Result = Checked<SearchInput>;
  const MatrixRows g{FromPage(page_g.row1), FromPage(page_g.row2), FromPage(page_g.row3)};
  if (const std::optional<NonBinaryCharacter> c = FirstNonBinaryCharacter(CodeRows{g})) {
    return Result::Refused(Refusal{.reason = RefusalReason::kNonBinaryCharacter, .character = *c});
  }
  if (std::string refusal = SearchGeneratorRefusal(g.row1, g.row2, g.row3); !refusal.empty()) {
    return Result::Refused(std::move(refusal));
  }
  const Checked<std::int32_t> n = CheckedInt32(max_period);
  if (!n) {
    return Result::Refused(n.why());
  }
  if (std::string refusal = SearchMaxPeriodRefusal(*n); !refusal.empty()) {
    return Result::Refused(std::move(refusal));
  }
  SearchInput input{g, *n, 0};
  // The threshold is read only for a matrix examined, as the desktop reads it.
  if (input.max_period >= 1) {
    const Checked<std::int32_t> t = CheckedInt32(threshold);
    if (!t) {
      return Result::Refused(t.why());
    }
    input.threshold = *t;
  }
  return input;
}

// {ok: true, maxPeriod, threshold} or the refusal.
val CheckSearch(const PageMatrix& g, const std::string& max_period, const std::string& threshold) {
  const Checked<SearchInput> input = CheckedSearch(g, max_period, threshold);
  if (!input) {
    return Refused(input.refusal());
  }
  val result = Accepted();
  result.set("maxPeriod", input->max_period);
  result.set("threshold", input->threshold);
  return result;
}

val Progress(const SearchProgress& progress, int max_period, std::string& blocks,
             std::uint64_t reached) {
  val report = val::object();
  report.set("period", progress.period);
  report.set("examined", static_cast<double>(progress.examined));
  report.set("matrices", static_cast<double>(progress.matrices));
  report.set("share", SearchShareDone(progress, max_period));
  report.set("reached", static_cast<double>(reached));
  report.set("blocks", blocks);
  blocks.clear();
  return report;
}

// The search. The blocks of the first `limit` listed matrices go to
// on_progress({period, examined, matrices, share, reached, blocks}) in
// chunks, after every batch of matrices; beyond `limit` the matrices are only
// counted (reached). on_progress returning false stops the search. Answers
// {ok, stopped, reached, blocks} (the blocks not yet reported) or the refusal.
val RunSearch(const PageMatrix& g, const std::string& max_period, const std::string& threshold,
              double limit, val on_progress) {
  const Checked<SearchInput> input = CheckedSearch(g, max_period, threshold);
  if (!input) {
    return Refused(input.refusal());
  }
  std::string blocks;
  std::uint64_t reached = 0;
  // As the desktop's listing: once it is full, a period only counts, which
  // spares forming every matrix.
  const Checked<SearchOutcome> outcome = SearchPeriods(
      input->g.row1, input->g.row2, input->g.row3, [&](int period) -> std::optional<PeriodSearch> {
        if (period > input->max_period) {
          return std::nullopt;
        }
        PeriodSearch search;
        search.threshold = input->threshold;
        const bool counting = static_cast<double>(reached) >= limit;
        if (!counting) {
          search.sink = [&](const ListedMatrix& matrix) {
            if (static_cast<double>(reached++) < limit) {
              AppendSearchBlock(blocks, matrix);
            }
            return true;
          };
        }
        search.progress = [&](const SearchProgress& progress) {
          return on_progress(Progress(progress, input->max_period, blocks, reached)).as<bool>();
        };
        search.finished = [&reached, counting](const SearchOutcome& searched) {
          if (counting) {
            reached += searched.listed;
          }
        };
        return search;
      });
  if (!outcome) {
    return Refused(outcome.refusal());
  }
  val result = Accepted();
  result.set("stopped", outcome->stopped);
  result.set("reached", static_cast<double>(reached));
  result.set("blocks", blocks);
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(search) {
  using namespace emscripten;
  function("checkSearch", &CheckSearch);
  function("runSearch", &RunSearch);
}

}  // namespace viterbi::web
