// The commands over the code itself: table, encode, decode.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "engine/decoder_limits.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/notation.h"
#include "engine/termination.h"
#include "engine/trellis_table.h"

namespace viterbi::cli {

namespace {

// Registers the table, encode and decode subcommands and carries them out. An Add*Command function
// allocates an options struct, binds the command-line options to its fields and hands it with its
// Run function to SelectOnParse, so the run starts later and reads the filled struct. The Run
// functions work in one direction: parse the matrices, check the argument's characters, accept the
// code, check what depends on K, call the engine, then write plain lines or JSON. Input that fails
// a check in this file leaves as a RefusedInput exception before anything is written to the
// output.
struct TableOptions {
  std::string generator = kDefaultGenerator;
  bool json = false;
};

struct EncodeOptions {
  std::string generator = kDefaultGenerator;
  // Stays empty unless -p is given; ParseCode receives the optional itself, so no matrix and a
  // given matrix remain distinct.
  std::optional<std::string> puncturing;
  std::string information;
  std::string termination = "tail";
  bool json = false;
};

struct DecodeOptions {
  std::string generator = kDefaultGenerator;
  std::optional<std::string> puncturing;
  std::string received;
  std::string termination = "tail";
  // Having a value is what selects stream decoding in RunDecode; there is no default depth.
  std::optional<std::uint64_t> depth;
  bool json = false;
};

// "INFO: a tail-biting frame needs at least K - 1 = 6 bits with K = 7; it has 3".
void CheckTailBitingLength(const std::string& name, std::size_t bits, const Code& code,
                           Termination termination) {
  // The comparison is strict, so exactly K - 1 bits pass: with K = 7, 6 bits are enough and 5 are
  // refused.
  if (termination == Termination::kTailBiting && bits < code.Memory()) {
    throw RefusedInput(name + ": a tail-biting frame needs at least K - 1 = " +
                       std::to_string(code.Memory()) + " bits with K = " +
                       std::to_string(code.ConstraintLength()) + "; it has " +
                       std::to_string(bits));
  }
}

// CLI11 takes an empty string as acceptance and other text as the error message. Because a given
// name has passed here, the Run functions dereference TerminationFromName without testing it. The
// default "tail" is not validated, so it must stay a name that TerminationFromName knows.
std::string TerminationValidator(std::string& text) {
  if (TerminationFromName(text)) {
    return {};
  }
  return "'" + text + "' is not a termination: tail, truncated, tailbiting";
}

int RunTable(const TableOptions& options, Session& session) {
  const Code code = AcceptCode(CodeRows{ParseMatrixRows("-g", options.generator)});
  const TrellisTable& table = code.Table();
  if (options.json) {
    Json bytes = Json::array();
    for (const std::uint8_t byte : table) {
      // One array entry per state, in table order. For G = 111,101,011 state 0 has 1C = 000 111
      // 00: output 000 from the even predecessor, 111 from the odd one, and two unused low bits.
      bytes.push_back(HexByteText(byte));
    }
    WriteJson(session.out, Json{{"table", bytes}});
    return kExitSuccess;
  }
  session.out << HexBytesText(table) << '\n';
  return kExitSuccess;
}

int RunEncode(const EncodeOptions& options, Session& session) {
  const CodeRows rows = ParseCode(options.generator, options.puncturing);
  std::string name = "INFO";
  const std::string information = ResolveArgument(options.information, name, session);
  // Characters are checked before the length, so the size compared below counts nothing but 0 and
  // 1.
  CheckCharacters(name, information, "01");
  const Code code = AcceptCode(rows);
  const Termination termination = *TerminationFromName(options.termination);
  // Needs the accepted code for its memory, and comes before Encode so that the message can name
  // the argument and K.
  CheckTailBitingLength(name, information.size(), code, termination);

  // With the default tail, 1011 and K = 3 take 4 + 2 = 6 steps of three code bits, which gives the
  // 18 characters of the example in the help.
  const BitString sent = Accept(Encode(information, code, termination));
  WriteResult(session.out, options.json, "code", sent);
  return kExitSuccess;
}

// The distance in bit errors as a JSON number: 3.5 or 4.
Json BitErrorsJson(const Distance& distance) {
  // The metric counts half bit errors in whole numbers, so an odd value needs a fraction and an
  // even one divides exactly. 7 becomes 3.5, 8 becomes 4. In the decode help's example 20 received
  // bits make 10 steps with one deleted position in each, so 10 halves give the distance 5.
  const PathMetric half_units = distance.HalfBitErrors();
  if (half_units % 2) {
    // The cast has to come before the division; in integers 7 / 2 would lose the half.
    return static_cast<double>(half_units) / 2;
  }
  return half_units / 2;
}

int RunDecode(const DecodeOptions& options, Session& session) {
  const CodeRows rows = ParseCode(options.generator, options.puncturing);
  std::string name = "RECEIVED";
  const std::string received = ResolveArgument(options.received, name, session);
  // The symbol 2, an erasure, is accepted only when a puncturing matrix is in use. The parsed rows
  // already tell this, before the code is accepted.
  CheckCharacters(name, received, rows.Punctured() ? "012" : "01");
  const Code code = AcceptCode(rows);
  const Termination termination = *TerminationFromName(options.termination);
  Decoding decoding;
  if (options.depth) {
    // The largest depth depends on K, which is known only once the code is accepted, so the range
    // is tested here and not by an option validator.
    const std::uint64_t most = MaxDecoderSteps(code.ConstraintLength());
    if (*options.depth == 0 || *options.depth > most) {
      throw RefusedInput("--traceback-depth: " + std::to_string(*options.depth) +
                         " is not a depth from 1 to " + std::to_string(most) + " with K = " +
                         std::to_string(code.ConstraintLength()));
    }
    // Tested after the range, so depth 0 together with tailbiting reports the depth.
    if (termination == Termination::kTailBiting) {
      throw RefusedInput("--traceback-depth: a stream has no tail-biting end");
    }
    decoding = Accept(DecodeStream(received, code, *options.depth, termination));
  } else if (termination == Termination::kZeroTail) {
    // DecodeAccepted returns a plain Decoding with no result to unwrap through Accept, so the
    // length has to be checked before the call.
    CheckDecoding(name, received.size(), code);
    ViterbiWorkspace workspace;
    decoding = DecodeAccepted(received, code, workspace);
  } else {
    CheckDecoding(name, received.size(), code);
    // Without a tail every decoder step is an information bit, so the steps, not the received
    // bits, are compared with K - 1. Three rows without puncturing turn 9 received bits into 3
    // steps, too few for K = 7.
    CheckTailBitingLength(name, code.DecoderSteps(received.size()), code, termination);
    decoding = Accept(Decode(received, code, termination));
  }
  if (options.json) {
    WriteJson(session.out, Json{{"information", decoding.information},
                                {"distance", BitErrorsJson(decoding.distance)}});
  } else {
    // The plain output passes '.' as the decimal separator.
    session.out << decoding.information << '\n'
                << "distance: " << decoding.distance.Text('.') << '\n';
  }
  return kExitSuccess;
}

}  // namespace

// Binds the option to the caller's string, which must outlive parsing. capture_default_str records
// the value the string holds now for the help, so the default must be set before this call.
void AddGeneratorOption(CLI::App& command, std::string& generator) {
  command.add_option("-g,--generator", generator, "Generator matrix G, 2 to 16 columns per row")
      ->type_name("ROW1,ROW2,ROW3")
      ->capture_default_str();
}

// No default is shown because leaving the option out means no puncturing.
void AddPuncturingOption(CLI::App& command, std::optional<std::string>& puncturing) {
  command
      .add_option("-p,--puncture", puncturing,
                  "Puncturing matrix P (1 sends, 0 deletes); puncturing is on when given")
      ->type_name("ROW1,ROW2,ROW3");
}

void AddTerminationOption(CLI::App& command, std::string& termination) {
  command.add_option("--termination", termination, "How the frame ends: tail, truncated, tailbiting")
      ->check(CLI::Validator(TerminationValidator, "TERMINATION"))
      ->capture_default_str();
}

void AddJsonFlag(CLI::App& command, bool& json) {
  command.add_flag("--json", json, "Write one JSON document instead of plain lines");
}

void AddTableCommand(CLI::App& app, CommandRun& selected) {
  // Shared ownership keeps the struct alive after this function returns: the options write into it
  // during parsing, and the callback stored by SelectOnParse holds a reference for the run.
  auto options = std::make_shared<TableOptions>();
  CLI::App* command =
      app.add_subcommand("table", "Print the trellis table of G in hexadecimal, state 0 first");
  AddGeneratorOption(*command, options->generator);
  AddJsonFlag(*command, options->json);
  command->footer(
      "Byte s holds the output symbol of the transition into state s from its even\n"
      "predecessor in bits 7..5 and from its odd predecessor in bits 4..2.\n"
      "JSON: {\"table\": [\"1C\", ...]}\n\n"
      "Example:\n"
      "  $ viterbi-cli table -g 111,101,011\n"
      "  1C A8 C7 73");
  SelectOnParse(*command, options, selected, RunTable);
}

void AddEncodeCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<EncodeOptions>();
  CLI::App* command = app.add_subcommand("encode", "Encode an information sequence");
  AddGeneratorOption(*command, options->generator);
  AddPuncturingOption(*command, options->puncturing);
  AddJsonFlag(*command, options->json);
  AddTerminationOption(*command, options->termination);
  command
      ->add_option("INFO", options->information,
                   "Information sequence of 0 and 1; - reads a line of standard input")
      ->required();
  command->footer(
      "Appends K - 1 zero tail bits, which bring the encoder back to state 0. With -p\n"
      "every code bit whose entry in P is not 1 is deleted. --termination truncated\n"
      "appends nothing; tailbiting starts in the state of the last K - 1 bits (at least\n"
      "K - 1 bits), where the encoder also ends.\n"
      "JSON: {\"code\": \"...\"}\n\n"
      "Examples:\n"
      "  $ viterbi-cli encode -g 111,101,011 1011\n"
      "  110101001011010111\n"
      "  $ viterbi-cli encode -p 11,10,01 10110\n"
      "  11011001100101011100");
  SelectOnParse(*command, options, selected, RunEncode);
}

void AddDecodeCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<DecodeOptions>();
  CLI::App* command =
      app.add_subcommand("decode", "Decode a received sequence with the Viterbi decoder");
  AddGeneratorOption(*command, options->generator);
  AddPuncturingOption(*command, options->puncturing);
  AddJsonFlag(*command, options->json);
  AddTerminationOption(*command, options->termination);
  // Parsing checks only that D converts to an unsigned number; its range and its clash with
  // tailbiting are left to RunDecode.
  command
      ->add_option("--traceback-depth", options->depth,
                   "Decode as a stream: decide each bit D steps after it entered (about 5 K)")
      ->type_name("D");
  command
      ->add_option("RECEIVED", options->received,
                   "Received sequence of 0 and 1 (with -p also 2, an erasure); - reads "
                   "a line of standard input")
      ->required();
  command->footer(
      "Hard-decision decoding over the whole sequence, ending in state 0. Prints the\n"
      "information sequence, then \"distance: D\", D the distance between the received\n"
      "sequence and the estimated code sequence in bit errors. With -p the deleted\n"
      "positions are erasures, and each erased position counts one half.\n"
      "--termination truncated ends in the state of the best metric (ties to the lowest\n"
      "state); tailbiting takes the best path that starts and ends in the same state.\n"
      "Every bit is an information bit then. On equal distances the word smallest when\n"
      "read from its last bit wins. --traceback-depth D decodes a stream (tail or\n"
      "truncated): each bit is traced back D steps from the best state.\n"
      "JSON: {\"information\": \"...\", \"distance\": D}\n\n"
      "Example:\n"
      "  $ viterbi-cli decode -p 11,10,01 11011001100101011100\n"
      "  10110\n"
      "  distance: 5");
  SelectOnParse(*command, options, selected, RunDecode);
}

}  // namespace viterbi::cli
