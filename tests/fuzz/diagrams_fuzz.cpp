// The pictures of any G, P and information (or received) word: a layout that passes the
// layout checks and is written as SVG, or a refusal with a message.
#include <cstdlib>
#include <optional>

#include "diagrams/encoder_circuit.h"
#include "diagrams/layout_check.h"
#include "diagrams/state_diagram.h"
#include "diagrams/svg_writer.h"
#include "diagrams/trellis_form.h"
#include "engine/code.h"
#include "fuzz_input.h"

namespace {

template <class Layout>
void Check(const viterbi::Checked<Layout>& layout) {
  if (!layout) {
    if (layout.refusal().empty()) {
      std::abort();
    }
    return;
  }
  if (!viterbi::diagrams::CheckLayout(layout->picture).empty()) {
    std::abort();
  }
  const std::string svg = viterbi::diagrams::WriteSvg(layout->picture);
  if (svg.size() > 100 * 1024) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  viterbi::fuzzing::SilenceMessages();
  FuzzedDataProvider data(bytes, size);
  viterbi::MatrixRows g;
  g.row1 = viterbi::fuzzing::NextString(data, 20);
  g.row2 = viterbi::fuzzing::NextString(data, 20);
  g.row3 = viterbi::fuzzing::NextString(data, 20);
  std::optional<viterbi::MatrixRows> p;
  if (data.ConsumeBool()) {
    p = viterbi::MatrixRows{viterbi::fuzzing::NextString(data, 80),
                            viterbi::fuzzing::NextString(data, 80),
                            viterbi::fuzzing::NextString(data, 80)};
  }
  const std::string information = viterbi::fuzzing::NextString(data, 5000);
  const std::size_t step = data.ConsumeIntegralInRange<std::size_t>(0, 48);

  const viterbi::Checked<viterbi::Code> code = viterbi::MakeCode(g, p);
  if (!code) {
    return 0;
  }
  Check(viterbi::diagrams::EncoderCircuit(*code));
  Check(viterbi::diagrams::EncoderCircuitStep(*code, information, step));
  Check(viterbi::diagrams::StateDiagram(*code));
  Check(viterbi::diagrams::StateDiagram(*code, information));
  // The information word read as a received word.
  const auto fill = static_cast<viterbi::diagrams::TrellisFill>(step % 3);
  Check(viterbi::diagrams::TrellisForm(*code, information, fill));
  return 0;
}
