// The bit-error-rate simulation and the merge of its result files: ber,
// ber-merge.

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/ber_bounds.h"
#include "analyses/ber_results.h"
#include "analyses/ber_simulation.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/progress.h"

namespace viterbi::cli {

namespace {

enum class Format { kPlain, kJson, kCsv };

// The values of the ber options as CLI11 stores them, still unchecked beyond their number format.
// The numeric defaults come from a default BerSettings, so the help text and the simulation cannot
// drift apart.
struct BerOptions {
  std::string generator = kDefaultGenerator;
  std::optional<std::string> puncturing;
  std::string ebn0;
  // Kept as text until RunBer, where ParseDecisions turns it into the list of decisions.
  std::string decisions = "hard,soft3,soft";
  std::uint64_t frame_length = BerSettings{}.frame_length;
  std::uint64_t errors = BerSettings{}.error_target;
  std::uint64_t max_bits = BerSettings{}.max_bits;
  std::uint64_t seed = BerSettings{}.seed;
  unsigned threads = 0;
  bool json = false;
  bool csv = false;
};

struct BerMergeOptions {
  std::vector<std::string> files;
  bool json = false;
  bool csv = false;
};

// JSON would win if both were set, but AddFormatFlags makes the two flags exclude each other.
Format FormatOf(bool json, bool csv) {
  return json ? Format::kJson : csv ? Format::kCsv : Format::kPlain;
}

// The shortest text that reads back as `value`: "2.5", "0.001234".
std::string Number(double value) {
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room. to_chars writes no terminating zero, hence the string
  // is built from the end pointer.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A rate for people: "1.234e-03".
std::string Rate(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*e", digits, value);
  return text;
}

// Yields one part more than there are separators: "2:4:1" gives three, "a,,b" has an empty one in
// the middle, and an empty text gives a single empty part. The parts are views into `text`, which
// must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;
       start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  // What follows the last separator, or the whole text when there is none.
  parts.push_back(text.substr(start));
  return parts;
}

// --ebn0 FROM:TO:STEP into the settings; the values themselves are
// AcceptBerRun's to check.
void ParseEbN0(const std::string& text, BerSettings& settings) {
  // The parts are views into `text`, which the caller holds for the whole call.
  const std::vector<std::string_view> parts = Split(text, ':');
  if (parts.size() != 3) {
    throw RefusedInput(
        "--ebn0: expected FROM:TO:STEP in dB, three numbers separated by colons, "
        "got '" +
        text + "'");
  }
  const char* names[] = {"FROM", "TO", "STEP"};
  // In the same order as `names`, so one index picks the part, its name in a message and the
  // setting it fills. The count check above keeps that index below three.
  double* values[] = {&settings.ebn0_from_db, &settings.ebn0_to_db, &settings.ebn0_step_db};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    // from_chars stops at the first character that does not fit and still reports success, so
    // "2dB" would pass as 2 without the comparison of `end`. It skips no blanks and takes no
    // leading plus sign, so " 2" and "+2" are refused.
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), *values[i]);
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      throw RefusedInput("--ebn0: " + std::string(names[i]) + " '" + std::string(part) +
                         "' is not a number");
    }
  }
}

// --decision hard,soft3,... ; an empty text chooses none (the simulation says so).
std::vector<Decision> ParseDecisions(const std::string& text) {
  std::vector<Decision> decisions;
  // Split would return one empty name here, which would be reported as an unknown decision instead
  // of as a missing choice.
  if (text.empty()) {
    return decisions;
  }
  for (const std::string_view name : Split(text, ',')) {
    const std::optional<Decision> decision = DecisionFromName(name);
    if (!decision) {
      throw RefusedInput("--decision: unknown decision '" + std::string(name) +
                         "'; use uncoded, hard, soft3 or soft");
    }
    // Order and repetitions are passed on as given.
    decisions.push_back(*decision);
  }
  return decisions;
}

// Writes the finished points in one of the three formats, beside the theory.
class PointWriter {
 public:
  PointWriter(std::ostream& out, Format format, const TheoryCurves& theory)
      : out_(out), format_(format), status_(theory.status) {
    // Indexed by the integer PointKey rather than by the double itself, so that a record finds its
    // theory without an exact comparison of floating-point values.
    for (const TheoryPoint& point : theory.points) {
      theory_.emplace(PointKey(point.ebn0_db), point);
    }
  }

  // The CSV header; nothing in the other formats.
  void Begin() {
    // Flushed at once, so a reader at the other end of a pipe sees the header before the first
    // point is finished.
    if (format_ == Format::kCsv) {
      out_ << "ebn0_db,decision,frames,frame_errors,bits,bit_errors,ber,ci_low,ci_high,uncoded,"
              "soft_bound,hard_bound\n"
           << std::flush;
    }
  }

  // Writes one finished point with the theory of the same Eb/N0 and flushes it. JSON and plain
  // text take one line per point, CSV takes one row per decision.
  void Write(const BerRecord& record) {
    // A point that the curves do not hold still gets its uncoded rate, computed here from its
    // Eb/N0.
    const auto found = theory_.find(PointKey(record.ebn0_db));
    const TheoryPoint theory = found != theory_.end()
                                   ? found->second
                                   : TheoryPoint{record.ebn0_db, UncodedBpskBer(record.ebn0_db)};
    // The bounds have values only with this status. In the other cases JSON is told so by the
    // flag, CSV leaves the fields empty and plain text gives the reason.
    const bool bounds = status_ == BoundsStatus::kBounds;
    switch (format_) {
      case Format::kJson:
        out_ << FormatBerRecord(record, &theory, bounds) << '\n';
        break;
      case Format::kCsv:
        // The theory belongs to the point, so it is repeated on each of its rows. Without bounds
        // the last two fields are empty but their commas stay, which keeps all twelve columns of
        // the header in place.
        for (const auto& [decision, count] : record.counts) {
          const Interval interval = ConfidenceInterval95(count);
          out_ << Number(record.ebn0_db) << ',' << DecisionName(decision) << ',' << count.frames
               << ',' << count.frame_errors << ',' << count.bits << ',' << count.bit_errors << ','
               << Number(BitErrorRate(count)) << ',' << Number(interval.low) << ','
               << Number(interval.high) << ',' << Number(theory.uncoded) << ','
               << (bounds ? Number(theory.soft_bound) : "") << ','
               << (bounds ? Number(theory.hard_bound) : "") << '\n';
        }
        break;
      case Format::kPlain:
        out_ << Number(record.ebn0_db) << " dB";
        // For 22 errors in 9500 bits the rate is 22 / 9500 = 0.0023158, printed as 2.316e-03, then
        // the interval in brackets and the raw counts as 22/9500.
        for (const auto& [decision, count] : record.counts) {
          const Interval interval = ConfidenceInterval95(count);
          out_ << "  " << DecisionName(decision) << ' ' << Rate(BitErrorRate(count), 3) << " ["
               << Rate(interval.low, 2) << ", " << Rate(interval.high, 2) << "] "
               << count.bit_errors << '/' << count.bits;
        }
        out_ << "  theory: uncoded " << Rate(theory.uncoded, 2);
        if (bounds) {
          out_ << ", soft bound " << Rate(theory.soft_bound, 2) << ", hard bound "
               << Rate(theory.hard_bound, 2);
        } else if (status_ == BoundsStatus::kCatastrophic) {
          // Cancelled curves do not get this far, since Theory returns nothing for them; the
          // branch below therefore stands for a spectrum with too many states.
          out_ << ", no bounds (catastrophic code)";
        } else {
          out_ << ", no bounds (too many states for the spectrum)";
        }
        out_ << '\n';
        break;
    }
    // Each point is pushed out as soon as it is complete, so a run stopped later keeps the points
    // already written.
    out_ << std::flush;
  }

 private:
  std::ostream& out_;
  Format format_;
  // Why the bounds are there or missing; it holds for the whole curve, not for one point.
  BoundsStatus status_;
  std::map<std::int64_t, TheoryPoint> theory_;
};

// The theory at `points`, with a progress bar; nothing after Ctrl-C.
std::optional<TheoryCurves> Theory(const Code& code, const std::vector<double>& points,
                                   const InterruptFlag& interrupt, Session& session) {
  ProgressBar bar(session.err, session.progress, "bounds");
  // The callback both draws the bar and carries the stop request: returning false after Ctrl-C
  // makes the computation give up with the status kCancelled, tested below.
  TheoryCurves theory = ComputeTheory(code, points, [&](double share) {
    bar.Update(share);
    return !interrupt.raised();
  });
  // Cleared before the status is looked at, so the bar is gone from the terminal whether the
  // computation finished or was stopped.
  bar.Clear();
  if (theory.status == BoundsStatus::kCancelled) {
    return std::nullopt;
  }
  return theory;
}

// Parses and checks everything before the first computation, so a refused run writes nothing to
// standard output. Then it computes the theory for all points, and finally simulates, writing each
// point from a callback as it finishes.
int RunBer(const BerOptions& options, Session& session) {
  BerSettings settings;
  const CodeRows rows = ParseCode(options.generator, options.puncturing);
  ParseEbN0(options.ebn0, settings);
  settings.decisions = ParseDecisions(options.decisions);
  settings.frame_length = options.frame_length;
  settings.error_target = options.errors;
  settings.max_bits = options.max_bits;
  settings.seed = options.seed;
  settings.threads = options.threads;
  const Code code = AcceptCode(rows);
  // Ranges and combinations of the settings are judged here; the parsing above only made sure that
  // the texts could be read.
  const Checked<BerRun> run = AcceptBerRun(code, settings);
  if (!run) {
    throw RefusedInput(run.refusal());
  }

  // One flag serves the theory and the simulation, so Ctrl-C ends the run in either phase.
  InterruptFlag interrupt;
  const std::optional<TheoryCurves> theory = Theory(code, run->points(), interrupt, session);
  // Stopped before the writer exists, so not even a CSV header has been written.
  if (!theory) {
    return FinishedStatus(interrupt, session);
  }
  PointWriter writer(session.out, FormatOf(options.json, options.csv), *theory);
  writer.Begin();
  ProgressBar bar(session.err, session.progress, "ber");
  // Both callbacks share the bar. It is cleared before a point is written, because the bar on
  // standard error and the result on standard output may share one terminal. The record joins the
  // counts with the code and settings, which is what lets ber-merge compare and add lines from
  // separate runs.
  SimulateBer(*run, {.point_finished =
                         [&](const BerPoint& point) {
                           bar.Clear();
                           writer.Write(RecordOfPoint(code, settings, point));
                         },
                     .progress =
                         [&](double share) {
                           bar.Update(share);
                           return !interrupt.raised();
                         }});
  // After an interrupt the last progress call has drawn the bar once more, so it is removed here
  // as well.
  bar.Clear();
  return FinishedStatus(interrupt, session);
}

// The whole file; refused naming the file when it cannot be read.
std::string ReadWholeFile(const std::string& path) {
  // Binary mode hands over the bytes as they are, without translating line ends.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    throw RefusedInput(path + ": cannot read (" + std::strerror(errno) + ")");
  }
  std::string text;
  char buffer[65536];
  std::size_t n;
  // A result of zero means either the end of the file or an error; ferror below tells the two
  // apart.
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, n);
  }
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may overwrite errno.
  const int error = errno;
  std::fclose(file);
  if (failed) {
    throw RefusedInput(path + ": cannot read (" + std::strerror(error) + ")");
  }
  return text;
}

// Reads all files, merges them, computes the theory anew for the merged points and writes them
// through the same PointWriter as ber. Output starts only after every file has been read and
// accepted.
int RunBerMerge(const BerMergeOptions& options, Session& session) {
  std::vector<std::string> texts;
  // With room for all files, the strings in `texts` do not move while the loop adds to it, so
  // whatever in `files` refers to them stays valid.
  texts.reserve(options.files.size());
  std::vector<BerResultFile> files;
  for (const std::string& path : options.files) {
    texts.push_back(ReadWholeFile(path));
    files.push_back({path, texts.back()});
  }
  const BerRecordsRead merged = MergeBerRecords(files);
  // An empty refusal means that the merge succeeded.
  if (!merged.refusal.empty()) {
    throw RefusedInput(merged.refusal);
  }

  InterruptFlag interrupt;
  std::vector<double> points;
  for (const BerRecord& record : merged.records) {
    points.push_back(record.ebn0_db);
  }
  // The first record can stand for all, because the merge refuses records of another G or P. It
  // exists because FILE is required and a file without a record is refused.
  const std::optional<TheoryCurves> theory =
      Theory(AcceptCode(merged.records.front().code), points, interrupt, session);
  if (!theory) {
    return FinishedStatus(interrupt, session);
  }
  PointWriter writer(session.out, FormatOf(options.json, options.csv), *theory);
  writer.Begin();
  for (const BerRecord& record : merged.records) {
    writer.Write(record);
  }
  return kExitSuccess;
}

// CLI11 reads "-1" and numbers beyond 64 bits into an unsigned option without
// a word; only digits that fit pass this check.
std::string WholeNumber(std::string& text) {
  std::uint64_t value = 0;
  // For an unsigned type from_chars takes no minus sign, so "-1" is an error; 18446744073709551616
  // is out of range, and "12x" stops before the x. The three conditions below catch all of these
  // and empty text.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
  }
  // CLI11 takes an empty string as a passed check and any other text as the error message.
  return {};
}

void AddFormatFlags(CLI::App& command, bool& json, bool& csv) {
  CLI::Option* json_flag =
      command.add_flag("--json", json, "Write one result record (JSON) per line and point");
  CLI::Option* csv_flag =
      command.add_flag("--csv", csv, "Write CSV: a header, then one row per point and decision");
  // Giving both flags is then a parse error, which RunCli reports as a usage error.
  json_flag->excludes(csv_flag);
}

}  // namespace

// The options live in a shared_ptr because CLI11 keeps references to their fields and fills them
// during parsing, after this function has returned. SelectOnParse receives the same pointer for
// the later run.
void AddBerCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<BerOptions>();
  CLI::App* command = app.add_subcommand(
      "ber", "Simulate the bit-error rate over Eb/N0 (BPSK, AWGN) beside the union bounds");
  AddGeneratorOption(*command, options->generator);
  AddPuncturingOption(*command, options->puncturing);
  command->add_option("--ebn0", options->ebn0, "Eb/N0 points in dB: first, last, step")
      ->type_name("FROM:TO:STEP")
      ->required();
  command
      ->add_option("--decision", options->decisions,
                   "Decisions, separated by commas: uncoded, hard, soft3, soft")
      ->type_name("LIST")
      ->capture_default_str();
  // The validator's description is empty, so it adds nothing to the help line. capture_default_str
  // shows the value the field holds at this moment, so the default must already be set.
  command->add_option("--frame", options->frame_length, "Information bits per frame (L)")
      ->check(CLI::Validator(WholeNumber, ""))
      ->capture_default_str();
  command
      ->add_option("--errors", options->errors,
                   "Bit errors per point and decision to stop at (after 10 frames at least)")
      ->check(CLI::Validator(WholeNumber, ""))
      ->capture_default_str();
  command->add_option("--max-bits", options->max_bits, "Information bits per point at most")
      ->check(CLI::Validator(WholeNumber, ""))
      ->capture_default_str();
  command->add_option("--seed", options->seed, "Seed of the information bits and the noise")
      ->check(CLI::Validator(WholeNumber, ""))
      ->capture_default_str();
  command
      ->add_option("--threads", options->threads,
                   "Worker threads; 0 takes the hardware's (counts never depend on it)")
      ->check(CLI::Validator(WholeNumber, ""))
      ->capture_default_str();
  AddFormatFlags(*command, options->json, options->csv);
  // The formats and sample lines repeat what PointWriter and FormatBerRecord write, so a change
  // there has to be carried over here. In the first sample, 9500 bits are 95 frames of 100.
  command->footer(
      "At each point FROM, FROM + STEP, ... TO, frames of L random information bits are\n"
      "encoded with the tail, sent as BPSK over an AWGN channel and decoded with every\n"
      "chosen decision on the same noise: uncoded (BPSK without the code), hard (hard\n"
      "decisions), soft3 (3-bit soft decisions), soft (unquantised values). A point ends\n"
      "once every decision has N bit errors, but never before 10 frames (so that its\n"
      "interval means something), or after --max-bits bits. The counts depend\n"
      "only on the settings and the seed; runs with other seeds add up (ber-merge).\n"
      "Each point prints as it finishes: the rate, its 95 % interval and errors/bits per\n"
      "decision, then uncoded BPSK and the union bounds. A progress bar shows on a\n"
      "terminal; Ctrl-C stops the run after the points printed so far.\n"
      "JSON, one line per point: {\"generator\": [...], \"puncturing\": null, \"frame_length\": "
      "L,\n"
      "  \"seeds\": [S], \"ebn0_db\": E, \"results\": [{\"decision\": \"hard\", \"frames\": F,\n"
      "  \"frame_errors\": FE, \"bits\": B, \"bit_errors\": BE, \"error_squares\": Q, \"ber\": R,\n"
      "  \"ci_low\": LO, \"ci_high\": HI}, ...], \"theory\": {\"uncoded\": U, \"soft_bound\": SB,\n"
      "  \"hard_bound\": HB}}\n"
      "CSV: ebn0_db,decision,frames,frame_errors,bits,bit_errors,ber,ci_low,ci_high,uncoded,\n"
      "     soft_bound,hard_bound\n\n"
      "Example:\n"
      "  $ viterbi-cli ber --ebn0 2:4:1 --decision soft --frame 100 --errors 20\n"
      "  2 dB  soft 2.316e-03 [7.07e-04, 5.56e-03] 22/9500  theory: uncoded 3.75e-02, soft bound "
      "1.76e-02, hard bound 2.01e+01\n"
      "  3 dB  soft 1.850e-04 [5.37e-05, 4.56e-04] 24/129700  theory: uncoded 2.29e-02, soft bound "
      "5.43e-04, hard bound 8.12e-01\n"
      "  4 dB  soft 2.285e-05 [4.54e-06, 6.71e-05] 24/1050200  theory: uncoded 1.25e-02, soft "
      "bound "
      "2.21e-05, hard bound 2.26e-02");
  SelectOnParse(*command, options, selected, RunBer);
}

void AddBerMergeCommand(CLI::App& app, CommandRun& selected) {
  auto options = std::make_shared<BerMergeOptions>();
  CLI::App* command = app.add_subcommand(
      "ber-merge", "Add up the counts of bit-error-rate result files point by point");
  // Being required guarantees at least one file, on which RunBerMerge relies when it takes the
  // first merged record.
  command->add_option("FILE", options->files, "Result files of 'ber --json' or 'ber-merge --json'")
      ->required();
  AddFormatFlags(*command, options->json, options->csv);
  command->footer(
      "Reads every file, checks all of them, and adds the counts of the same Eb/N0 point\n"
      "into one curve: runs split by points, by seeds, or both, on several machines.\n"
      "Refuses, naming the file and line and writing nothing, a file that cannot be\n"
      "read, a malformed or truncated line, a file without a record, a record of another\n"
      "G, P, frame length or set of decisions than the first, and a seed that a point\n"
      "would count twice. --json writes result records again, so merges merge further.\n"
      "Output as 'ber' writes it, the theory computed anew.\n\n"
      "Example: the same sweep with two seeds, for instance on two machines:\n"
      "  $ viterbi-cli ber --ebn0 3:4:1 --decision soft --frame 100 --errors 20 --seed 1 --json > "
      "a.jsonl\n"
      "  $ viterbi-cli ber --ebn0 3:4:1 --decision soft --frame 100 --errors 20 --seed 2 --json > "
      "b.jsonl\n"
      "  $ viterbi-cli ber-merge a.jsonl b.jsonl\n"
      "  3 dB  soft 2.537e-04 [1.04e-04, 5.15e-04] 44/173400  theory: uncoded 2.29e-02, soft bound "
      "5.43e-04, hard bound 8.12e-01\n"
      "  4 dB  soft 2.233e-05 [8.38e-06, 4.78e-05] 45/2015400  theory: uncoded 1.25e-02, soft "
      "bound "
      "2.21e-05, hard bound 2.26e-02");
  SelectOnParse(*command, options, selected, RunBerMerge);
}

}  // namespace viterbi::cli
