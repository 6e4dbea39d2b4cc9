// Laying out the largest pictures (K = 8 circuits, m = 4 state diagrams and
// trellis forms) and
// writing them as SVG; the goal is well under 1 ms each.
//   diagrams_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "diagrams/encoder_circuit.h"
#include "diagrams/state_diagram.h"
#include "diagrams/svg_writer.h"
#include "diagrams/trellis_form.h"
#include "engine/code.h"

namespace {

using viterbi::Code;
using viterbi::MatrixRows;

// The generator rows have 8 places (K = 8). The puncturing rows are 16 ones each, so the matrix is
// 16 columns wide yet strikes out no bit. Both statics are built on the first call, p first
// because the code's initialiser reads it.
const Code& CircuitCode() {
  static const std::string p(16, '1');
  static const Code code =
      *viterbi::MakeCode(MatrixRows{"11111111", "10110101", "11011001"}, MatrixRows{p, p, p});
  return code;
}

// Rows of 5 places give m = 4, hence 2^4 = 16 states. The result of MakeCode is dereferenced
// unchecked, so edited rows must still form a code it accepts.
const Code& DiagramCode() {
  static const Code code = *viterbi::MakeCode(MatrixRows{"11111", "10011", "11101"});
  return code;
}

void BM_EncoderCircuit(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::diagrams::EncoderCircuit(CircuitCode()));
  }
}
BENCHMARK(BM_EncoderCircuit);

void BM_EncoderCircuitStep(benchmark::State& state) {
  const std::string information(viterbi::diagrams::kMaxCircuitInformation, '1');
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::diagrams::EncoderCircuitStep(CircuitCode(), information, 20));
  }
}
BENCHMARK(BM_EncoderCircuitStep);

void BM_StateDiagram(benchmark::State& state) {
  // Argument 0 draws the bare diagram, argument 1 passes a path of 10 information bits.
  const std::optional<std::string> path = state.range(0) ? std::optional<std::string>("1101001110")
                                                         : std::nullopt;
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::diagrams::StateDiagram(DiagramCode(), path));
  }
}
BENCHMARK(BM_StateDiagram)->Arg(0)->Arg(1);

// The filled form of K = 5 over its 16 steps: decoding with a trace included.
void BM_TrellisFormFilled(benchmark::State& state) {
  // Three received bits per step, one for each generator row; the 4 is the m of DiagramCode and
  // has to change with it. 16 steps make 48 characters.
  const std::string received(3 * viterbi::diagrams::MaxTrellisFormSteps(4), '1');
  for (auto _ : state) {
    benchmark::DoNotOptimize(viterbi::diagrams::TrellisForm(
        DiagramCode(), received, viterbi::diagrams::TrellisFill::kFilled));
  }
}
BENCHMARK(BM_TrellisFormFilled);

void BM_WriteSvgStateDiagram(benchmark::State& state) {
  // Laid out once before the loop, so that only the writing is timed.
  const viterbi::diagrams::Picture picture = viterbi::diagrams::StateDiagram(DiagramCode())->picture;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg = viterbi::diagrams::WriteSvg(picture);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  // A plain counter: the size of one SVG text, not a sum over the iterations.
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSvgStateDiagram);

}  // namespace

BENCHMARK_MAIN();
