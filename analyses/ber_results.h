#pragma once

// Result files of the bit-error-rate simulation (analyses/ber_simulation.h):
// one record per line ("JSON lines"), each line a whole JSON object on its own,
// so that files of several machines can be concatenated, split and merged.
//
//   {"generator":["100111","101011","111101"],"puncturing":null,"frame_length":1000,
//    "seeds":[1],"ebn0_db":2.5,"results":[{"decision":"hard","frames":100,
//    "frame_errors":12,"bits":100000,"bit_errors":123,"error_squares":2301,
//    "ber":0.00123,"ci_low":0.00081,"ci_high":0.00181}, ...],
//    "theory":{"uncoded":0.0123,"soft_bound":0.00031,"hard_bound":0.0201}}
//
// (one line in a file). Fields:
//   generator     G, three strings of "0"/"1" of equal length K = 2 .. 16.
//   puncturing    null, or P as three strings of "0"/"1": row 1 not empty, rows
//                 2 and 3 at least as long, a "1" within the first T columns.
//   frame_length  L, 1 .. kMaxBerFrameLength.
//   seeds         the seeds whose runs were added into the counts, each once.
//   ebn0_db       the point, finite, kMinBerEbN0Db .. kMaxBerEbN0Db; records
//                 of the same point have the same PointKey.
//   results       per decision ("uncoded", "hard", "soft3", "soft"; each at
//                 most once) the counts of ErrorCount, whole numbers 0 .. 2^64-1.
//                 "ber", "ci_low" and "ci_high" (BitErrorRate and
//                 ConfidenceInterval95 of the counts) are written for people and
//                 other programs and ignored on reading.
//   theory        written when known (null bounds for a code without them),
//                 ignored on reading: a merge computes it again.
// Other fields are ignored on reading; no value nests deeper than the record's
// own three levels (record, "results", its objects).
//
// A record's counts must be ones a run can give: with L the frame length,
//   bits = frames * L,  bit_errors <= bits,  frame_errors <= frames,
//   frame_errors <= bit_errors <= frame_errors * L,
//   bit_errors <= error_squares <= bit_errors * L,
// and the same number of frames for every decision (every decision runs on
// every frame).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyses/ber_bounds.h"
#include "analyses/ber_simulation.h"
#include "engine/decoding.h"

namespace viterbi {

// The counts of one point of one experiment, with the seeds they came from.
struct BerRecord {
  CodeRows code;
  std::uint64_t frame_length = 0;
  std::vector<std::uint64_t> seeds;
  double ebn0_db = 0.0;
  std::vector<std::pair<Decision, ErrorCount>> counts;  // in the order written
};

// The record of a point `point` simulated with `settings` (one seed). The
// reader takes rows of "0" and "1" only, so a G or P with other characters
// (which the engine reads as it does) gives a record ReadBerRecords refuses;
// the command line refuses such rows before a run.
BerRecord RecordOfPoint(const Code& code, const BerSettings& settings, const BerPoint& point);

// The record as one line in the format above, without the line end; with
// "theory" when `theory` is given (its bounds null when `bounds` is false).
std::string FormatBerRecord(const BerRecord& record, const TheoryPoint* theory = nullptr,
                            bool bounds = true);

// The records of `text`, or `refusal` naming the line and the reason
// ("line 3: bit_errors exceed bits"), with no records then.
struct BerRecordsRead {
  std::vector<BerRecord> records;
  std::string refusal;  // empty when accepted
};

// Reads the records of a result file, one per line, in order. Lines of
// nothing but white space are skipped. A last line without its line end is
// read like the others when it parses as JSON, and refused as truncated
// otherwise. Refuses the first line that is not a record of the format above
// (not JSON, nested deeper than a record, a field missing or of the wrong type,
// a count out of range or inconsistent with the others, a decision unknown or
// given twice, a seed given twice, G or P of the wrong shape). Reads any bytes
// without an exception; memory stays within a small multiple of the text's
// size. The shape checks of G and P are its own and report nothing through
// the engine's message handler.
BerRecordsRead ReadBerRecords(std::string_view text);

// One result file for a merge: its name for messages and its whole text.
struct BerResultFile {
  std::string name;
  std::string_view text;
};

// Reads every file and adds the counts of the records of the same point
// (same PointKey) into one record each: the seeds joined (ascending), the
// counts summed per decision in the order of the first record, Eb/N0 of the
// first record of the point. Records sorted by Eb/N0.
//
// Refuses, with no records and one reason naming the file ("b.jsonl: line 2:
// ..."), the first of:
//   - a file ReadBerRecords refuses, or one without any record;
//   - a record whose code (G, P) or frame length differs from the first
//     record's, or whose set of decisions differs from the first record's;
//   - a seed that is counted already at the same point (in the same file or an
//     earlier one);
//   - counts that would pass 2^64 when added.
BerRecordsRead MergeBerRecords(const std::vector<BerResultFile>& files);

}  // namespace viterbi
