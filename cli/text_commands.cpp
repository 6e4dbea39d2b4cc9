// The text code: text2bits and bits2text.

#include <memory>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/windows1252.h"
#include "engine/text_code.h"

namespace viterbi::cli {

namespace {

// Converts between text and groups of five bits, one subcommand for each direction. Both follow
// the same path: resolve the argument, turn UTF-8 into Windows-1252, run the engine's conversion,
// turn the result back into UTF-8 and write it plainly or as JSON. They share one options type,
// but each subcommand allocates its own instance.
struct TextOptions {
  std::string argument;
  bool json = false;
};

int RunTextToBits(const TextOptions& options, Session& session) {
  std::string name = "TEXT";
  const std::string text = ResolveArgument(options.argument, name, session);
  // The result goes back through UTF-8 because it may hold more than "0" and "1": "a" is 33 above
  // "@", and 33 = 2 * 16 + 1 gives the group 20001.
  const std::string bits = Windows1252ToUtf8(TextToBits(Utf8ToWindows1252(text)));
  WriteResult(session.out, options.json, "bits", bits);
  return kExitSuccess;
}

int RunBitsToText(const TextOptions& options, Session& session) {
  std::string name = "BITS";
  const std::string bits = ResolveArgument(options.argument, name, session);
  // Converting first makes every character one byte, so the groups of five count characters. A
  // euro sign is three bytes in UTF-8 and would otherwise shift all groups after it.
  const std::string text = Windows1252ToUtf8(BitsToText(Utf8ToWindows1252(bits)));
  WriteResult(session.out, options.json, "text", text);
  return kExitSuccess;
}

}  // namespace

void AddTextToBitsCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<TextOptions>();
  CLI::App* command = app.add_subcommand("text2bits", "Turn a text into an information sequence");
  AddJsonFlag(*command, options->json);
  command->add_option("TEXT", options->argument, "Text; - reads a line of standard input")
      ->required();
  // The seven letters of the example give 7 * 5 = 35 characters, starting with "E" = 5 = 00101 and
  // "X" = 24 = 11000.
  command->footer(
      "Five characters per character, most significant bit first: \"@\" is 00000, \"A\" to\n"
      "\"Z\" are 00001 to 11010, space 11011, then \\ ] ^ _ up to 11111.\n"
      "Other characters give groups that are not bits (\"a\" gives 20001) but come back\n"
      "with bits2text. The text is read as UTF-8 and taken as Windows-1252; characters\n"
      "outside Windows-1252 become \"?\".\n"
      "The text \"-\" itself is read from standard input: echo - | viterbi-cli text2bits -\n"
      "JSON: {\"bits\": \"...\"}\n\n"
      "Example:\n"
      "  $ viterbi-cli text2bits EXAMPLE\n"
      "  00101110000000101101100000110000101");
  SelectOnParse(*command, options, selected, RunTextToBits);
}

void AddBitsToTextCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<TextOptions>();
  CLI::App* command =
      app.add_subcommand("bits2text", "Turn an information sequence back into text");
  AddJsonFlag(*command, options->json);
  command
      ->add_option("BITS", options->argument,
                   "Groups of five bits; - reads a line of standard input")
      ->required();
  // The example splits into 00101 = 5, the fifth letter "E", and 11000 = 24, "X". Two further
  // characters would leave an incomplete group and the output would still be "EX".
  command->footer(
      "11011 gives a space; a trailing group of one to four characters gives nothing.\n"
      "The text is written as UTF-8.\n"
      "JSON: {\"text\": \"...\"}\n\n"
      "Example:\n"
      "  $ viterbi-cli bits2text 0010111000\n"
      "  EX");
  SelectOnParse(*command, options, selected, RunBitsToText);
}

}  // namespace viterbi::cli
