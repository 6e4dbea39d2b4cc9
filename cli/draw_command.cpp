// draw: the encoder circuit, the state diagram or the trellis of a code as an
// SVG file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/whole_files.h"
#include "diagrams/encoder_circuit.h"
#include "diagrams/state_diagram.h"
#include "diagrams/svg_writer.h"
#include "diagrams/trellis_form.h"
#include "engine/encoding.h"

namespace viterbi::cli {

namespace {

// Registers the draw subcommand and writes one picture of a code as an SVG file. RunDraw parses
// the matrices and --info, accepts the code, then branches on the picture's name; each branch
// checks that picture's limits before it asks the diagrams library for a layout and turns it into
// SVG text. The text is complete in memory before the file is written, so a refusal on the way
// leaves the file untouched. Which options may or must appear together is settled during parsing,
// and the functions here rely on it.
struct DrawOptions {
  std::string picture;
  std::string generator = kDefaultGenerator;
  std::optional<std::string> puncturing;
  std::optional<std::string> information;
  std::optional<std::string> received;
  // Counts from 1. Empty means the option was not given, which RunDraw treats as step 1 when
  // --info is present.
  std::optional<std::size_t> step;
  bool filled = false;
  std::string svg;
};

// The limits of the pictures, worded for the shell before the library is asked.
void CheckCircuit(const Code& code, const std::optional<std::string>& information,
                  std::optional<std::size_t> step) {
  const std::size_t k = code.ConstraintLength();
  if (k > diagrams::kMaxCircuitConstraintLength) {
    throw RefusedInput("-g: the circuit is drawn up to K = " +
                       std::to_string(diagrams::kMaxCircuitConstraintLength) + "; G has K = " +
                       std::to_string(k));
  }
  // The period matters only when P is shown at the output, so a code without puncturing skips this
  // limit.
  if (code.Punctured() && code.Period() > diagrams::kMaxCircuitPeriod) {
    throw RefusedInput("-p: the circuit shows P up to period " +
                       std::to_string(diagrams::kMaxCircuitPeriod) + "; P has period " +
                       std::to_string(code.Period()));
  }
  // Without a sequence there are no steps to check, and parsing rejects --step without --info.
  if (!information) {
    return;
  }
  if (information->size() > diagrams::kMaxCircuitInformation) {
    throw RefusedInput("--info: the circuit steps through at most " +
                       std::to_string(diagrams::kMaxCircuitInformation) +
                       " information bits; got " + std::to_string(information->size()));
  }
  // The tail adds one step per memory cell: 1011 with K = 3 has 4 + 2 = 6 steps, so --step 6 is
  // the last one accepted.
  const std::size_t steps = information->size() + code.Memory();
  // The step is unsigned, so the lower test catches just 0.
  if (step && (*step < 1 || *step > steps)) {
    throw RefusedInput("--step: the encoding of --info has steps 1 to " + std::to_string(steps) +
                       "; got " + std::to_string(*step));
  }
}

// A code with memory m has 2^m states, which the message works out by shifting: m = 4 gives 16.
// The length limit applies only when a path is to be drawn.
void CheckStates(const Code& code, const std::optional<std::string>& information) {
  if (code.Memory() > diagrams::kMaxDiagramMemory) {
    throw RefusedInput("-g: the state diagram is drawn up to m = " +
                       std::to_string(diagrams::kMaxDiagramMemory) + " (" +
                       std::to_string(std::size_t{1} << diagrams::kMaxDiagramMemory) +
                       " states); G has m = " + std::to_string(code.Memory()));
  }
  if (information && information->size() > diagrams::kMaxDiagramInformation) {
    throw RefusedInput("--info: a path in the state diagram has at most " +
                       std::to_string(diagrams::kMaxDiagramInformation) +
                       " information bits; got " + std::to_string(information->size()));
  }
}

void CheckTrellis(const Code& code, const std::string& name, const BitString& received) {
  // The memory is checked first because the largest number of steps is then looked up for this
  // memory.
  if (code.Memory() > diagrams::kMaxTrellisFormMemory) {
    throw RefusedInput("-g: the trellis is drawn up to m = " +
                       std::to_string(diagrams::kMaxTrellisFormMemory) + " (" +
                       std::to_string(std::size_t{1} << diagrams::kMaxTrellisFormMemory) +
                       " states); G has m = " + std::to_string(code.Memory()));
  }
  // The length must be one the decoder takes before it is converted to steps. The name passed in
  // makes the message point at --info or --received, whichever the sequence came from.
  CheckDecoding(name, received.size(), code);
  const std::uint64_t steps = code.DecoderSteps(received.size());
  const std::size_t most = diagrams::MaxTrellisFormSteps(code.Memory());
  if (steps > most) {
    throw RefusedInput(name + ": the trellis of K = " + std::to_string(code.ConstraintLength()) +
                       " is drawn for at most " + std::to_string(most) + " steps; got " +
                       std::to_string(steps));
  }
}

// The trellis of the received sequence, or of the code sequence of --info.
std::string DrawTrellis(const DrawOptions& options, const Code& code,
                        const std::optional<std::string>& information, Session& session) {
  // Parsing already excludes both options at once, so the case left to refuse is neither being
  // given. It is tested here because the other pictures need no sequence.
  if (!information && !options.received) {
    throw RefusedInput("draw trellis: --info or --received is required");
  }
  std::string name = "--received";
  BitString received;
  if (information) {
    name = "--info";
    // The trellis is always drawn for a received sequence; for --info that is its own code
    // sequence, so the limits in CheckTrellis apply to the encoded length.
    received = Accept(Encode(*information, code));
  } else {
    // Resolved here and not in RunDraw, so a - for --received reads standard input only when a
    // trellis is drawn from it.
    received = ResolveArgument(*options.received, name, session);
    CheckCharacters(name, received, code.Punctured() ? "012" : "01");
  }
  CheckTrellis(code, name, received);
  // --filled wins over --info: --info 1011 --filled gives the filled trellis, --info 1011 alone
  // the path, and --received alone the empty form.
  const diagrams::TrellisFill fill = options.filled ? diagrams::TrellisFill::kFilled
                                     : information  ? diagrams::TrellisFill::kPath
                                                    : diagrams::TrellisFill::kForm;
  return diagrams::WriteSvg(Accept(diagrams::TrellisForm(code, received, fill)).picture);
}

int RunDraw(const DrawOptions& options, Session& session) {
  const CodeRows rows = ParseCode(options.generator, options.puncturing);
  // Stays empty when --info is absent, which the checks and the drawing calls below distinguish
  // from a given sequence.
  std::optional<std::string> information;
  if (options.information) {
    std::string name = "--info";
    information = ResolveArgument(*options.information, name, session);
    CheckCharacters(name, *information, "01");
  }
  const Code code = AcceptCode(rows);

  std::string svg;
  if (options.picture == "circuit") {
    CheckCircuit(code, information, options.step);
    // A step can be drawn only along a sequence; without one the plain circuit is drawn.
    // CheckCircuit has already bounded the step by the sequence's length plus the tail.
    const Checked<diagrams::CircuitLayout> circuit =
        information ? diagrams::EncoderCircuitStep(code, *information, options.step.value_or(1))
                    : diagrams::EncoderCircuit(code);
    svg = diagrams::WriteSvg(Accept(circuit).picture);
  } else if (options.picture == "trellis") {
    svg = DrawTrellis(options, code, information, session);
  } else {
    // Reached for "states", the one name left of those the option accepts. A further name added to
    // that list needs its own branch above, or it would be drawn as a state diagram.
    CheckStates(code, information);
    svg = diagrams::WriteSvg(Accept(diagrams::StateDiagram(code, information)).picture);
  }
  // Comes last on purpose: every check and drawing call that can refuse has finished by now.
  WriteAllWhole({WholeFile{"--svg", options.svg, svg}});
  return kExitSuccess;
}

}  // namespace

void AddDrawCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<DrawOptions>();
  CLI::App* command = app.add_subcommand(
      "draw", "Draw the encoder circuit, the state diagram or the trellis as an SVG file");
  command->add_option("PICTURE", options->picture, "circuit, states or trellis")
      ->required()
      ->check(CLI::IsMember({"circuit", "states", "trellis"}));
  AddGeneratorOption(*command, options->generator);
  AddPuncturingOption(*command, options->puncturing);
  // Kept as a pointer because --received excludes this option and --step needs it; it therefore
  // has to be registered before them.
  CLI::Option* info =
      command
          ->add_option("--info", options->information,
                       "Information sequence of 0 and 1: the circuit in one step of encoding it, "
                       "its path in the state diagram or the trellis of its code sequence; - reads "
                       "a line of standard input")
          ->type_name("BITS");
  command
      ->add_option("--received", options->received,
                   "trellis: the received sequence (with -p also 2, an erasure) as a form to "
                   "fill in; - reads a line of standard input")
      ->type_name("BITS")
      ->excludes(info);
  // Read only when the trellis is drawn.
  command->add_flag("--filled", options->filled,
                    "trellis: every path metric filled in, only the surviving branches");
  // needs(info) makes --step without --info a usage error, while the upper bound waits for
  // CheckCircuit, since it depends on the sequence and on K.
  command
      ->add_option("--step", options->step,
                   "The step of the circuit, 1 to the length of --info plus K - 1 (default 1)")
      ->type_name("N")
      ->needs(info);
  command->add_option("--svg", options->svg, "SVG file to write")->type_name("FILE")->required();
  command->footer(
      "circuit: the shift register with its taps and modulo-2 adders, K up to 8, with -p\n"
      "the table of P at the output; with --info the register, the active taps and the\n"
      "output symbol of one step (the tail bits marked). states: the 2^m states and a\n"
      "transition per information bit labelled u / c1c2c3 (u = 0 dashed), m up to 4;\n"
      "with --info the path of the sequence and its tail from state 0. trellis: states\n"
      "down, steps across, the received symbol above each step, m up to 4; with --info\n"
      "the path of its code sequence, with --received an empty box for every path\n"
      "metric (the start metrics filled in), with --filled the decoder's metrics, the\n"
      "surviving branches, the decoded path and bits. The file is written whole or not\n"
      "at all. Texts are German.\n\n"
      "Examples:\n"
      "  $ viterbi-cli draw circuit -g 111,101,011 --info 1011 --step 2 --svg step.svg\n"
      "  $ viterbi-cli draw states -g 111,101,011 --svg zustaende.svg\n"
      "  $ viterbi-cli draw trellis -g 111,101,011 --received 111010110111 --svg form.svg");
  SelectOnParse(*command, options, selected, RunDraw);
}

}  // namespace viterbi::cli
