// The reader of result files on arbitrary bytes, and the merge of ber-merge on
// them. The reader refuses naming a line, or gives one record per line that
// is not blank, each with the shape and counts the format allows; written
// again and read back, the records stay the same. The merge of the bytes as
// one file equals a plain merge of the records read (or refuses at the line a
// plain merge refuses, or at the reader's), and the same file twice is
// refused: it would count its seeds twice.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/ber_results.h"

namespace {

using viterbi::BerRecord;

bool SameRecords(const std::vector<BerRecord>& a, const std::vector<BerRecord>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.code == y.code && x.frame_length == y.frame_length && x.seeds == y.seeds &&
           x.ebn0_db == y.ebn0_db && x.counts == y.counts;
  });
}

bool Binary(const std::string& row) {
  return row.find_first_not_of("01") == std::string::npos;
}

// Whether a * b >= limit, without overflow.
bool ProductAtLeast(std::uint64_t a, std::uint64_t b, std::uint64_t limit) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) || product >= limit;
}

// The shape and counts the format allows.
bool Valid(const BerRecord& r) {
  const viterbi::MatrixRows& g = r.code.generator;
  const std::size_t k = g.row1.size();
  if (!Binary(g.row1) || !Binary(g.row2) || !Binary(g.row3) || g.row2.size() != k ||
      g.row3.size() != k || k < 2 || k > 16) {
    return false;
  }
  if (r.code.puncturing) {
    const viterbi::MatrixRows& p = *r.code.puncturing;
    const std::size_t t = p.row1.size();
    if (!Binary(p.row1) || !Binary(p.row2) || !Binary(p.row3) || t == 0 || p.row2.size() < t ||
        p.row3.size() < t ||
        (p.row1.find('1') >= t && p.row2.find('1') >= t && p.row3.find('1') >= t)) {
      return false;
    }
  }
  const std::uint64_t l = r.frame_length;
  if (l < 1 || l > viterbi::kMaxBerFrameLength || r.seeds.empty() ||
      std::set<std::uint64_t>(r.seeds.begin(), r.seeds.end()).size() != r.seeds.size() ||
      !std::isfinite(r.ebn0_db) || r.ebn0_db < viterbi::kMinBerEbN0Db ||
      r.ebn0_db > viterbi::kMaxBerEbN0Db || r.counts.empty()) {
    return false;
  }
  std::set<viterbi::Decision> decisions;
  for (const auto& [decision, c] : r.counts) {
    std::uint64_t bits = 0;
    if (!decisions.insert(decision).second || __builtin_mul_overflow(c.frames, l, &bits) ||
        bits != c.bits || c.bit_errors > c.bits || c.frame_errors > c.frames ||
        c.frame_errors > c.bit_errors || !ProductAtLeast(c.frame_errors, l, c.bit_errors) ||
        c.error_squares < c.bit_errors || !ProductAtLeast(c.bit_errors, l, c.error_squares) ||
        c.frames != r.counts.front().second.frames) {
      return false;
    }
  }
  return true;
}

// The lines that are not blank: their numbers (from 1) and where they start.
struct Line {
  std::uint64_t number = 0;
  std::size_t start = 0;
};
std::vector<Line> RecordLines(std::string_view text) {
  std::vector<Line> lines;
  std::uint64_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    ++number;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (text.substr(start, end - start).find_first_not_of(" \t\r") != std::string_view::npos) {
      lines.push_back({number, start});
    }
    start = end + 1;
  }
  return lines;
}

struct PlainMerge {
  std::vector<BerRecord> records;
  std::optional<std::uint64_t> refused_line;
};

bool SameDecisions(const BerRecord& a, const BerRecord& b) {
  std::set<viterbi::Decision> x, y;
  for (const auto& entry : a.counts) {
    x.insert(entry.first);
  }
  for (const auto& entry : b.counts) {
    y.insert(entry.first);
  }
  return x == y;
}

// The merge of the header, record by record: the first record sets the code,
// frame length and decisions; counts add up per point, seeds once per point.
PlainMerge Merge(const std::vector<BerRecord>& records, const std::vector<Line>& lines) {
  PlainMerge merged;
  std::map<std::int64_t, BerRecord> points;
  std::map<std::int64_t, std::set<std::uint64_t>> seeds;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const BerRecord& r = records[i];
    const BerRecord& first = records.front();
    const auto refuse = [&] {
      merged.refused_line = lines[i].number;
      return merged;
    };
    if (r.code != first.code || r.frame_length != first.frame_length || !SameDecisions(r, first)) {
      return refuse();
    }
    const std::int64_t key = viterbi::PointKey(r.ebn0_db);
    if (!points.contains(key)) {
      BerRecord point = first;
      point.ebn0_db = r.ebn0_db;
      point.seeds.clear();
      for (auto& entry : point.counts) {
        entry.second = {};
      }
      points[key] = point;
    }
    for (const std::uint64_t seed : r.seeds) {
      if (!seeds[key].insert(seed).second) {
        return refuse();
      }
    }
    for (auto& entry : points[key].counts) {
      viterbi::ErrorCount& sum = entry.second;
      const auto& c = std::find_if(r.counts.begin(), r.counts.end(), [&](const auto& e) {
                        return e.first == entry.first;
                      })->second;
      if (__builtin_add_overflow(sum.frames, c.frames, &sum.frames) ||
          __builtin_add_overflow(sum.frame_errors, c.frame_errors, &sum.frame_errors) ||
          __builtin_add_overflow(sum.bits, c.bits, &sum.bits) ||
          __builtin_add_overflow(sum.bit_errors, c.bit_errors, &sum.bit_errors) ||
          __builtin_add_overflow(sum.error_squares, c.error_squares, &sum.error_squares)) {
        return refuse();
      }
    }
  }
  for (auto& [key, point] : points) {
    point.seeds.assign(seeds[key].begin(), seeds[key].end());
    merged.records.push_back(point);
  }
  return merged;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string LinePrefix(const std::string& file, std::uint64_t line) {
  return file + ": line " + std::to_string(line) + ": ";
}

// The records written again, every second one with a theory of odd values
// (ignored on reading), and read back.
void CheckRoundTrip(const std::vector<BerRecord>& records) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const viterbi::TheoryPoint theory{0.5, nan, std::numeric_limits<double>::infinity(), -0.0};
  std::string text;
  for (std::size_t i = 0; i < records.size(); ++i) {
    text += viterbi::FormatBerRecord(records[i], i % 2 ? &theory : nullptr, i % 4 != 1) + "\n";
  }
  const viterbi::BerRecordsRead again = viterbi::ReadBerRecords(text);
  if (!again.refusal.empty() || !SameRecords(again.records, records)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const std::vector<Line> lines = RecordLines(text);
  const viterbi::BerRecordsRead read = viterbi::ReadBerRecords(text);

  std::optional<std::uint64_t> refused_line;
  if (read.refusal.empty()) {
    if (read.records.size() != lines.size() ||
        !std::all_of(read.records.begin(), read.records.end(), Valid)) {
      std::abort();
    }
    CheckRoundTrip(read.records);
  } else {
    // "line N: reason", N a line that is not blank; the lines before it read
    // as they are.
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
      return StartsWith(read.refusal, "line " + std::to_string(line.number) + ": ");
    });
    if (!read.records.empty() || at == lines.end()) {
      std::abort();
    }
    refused_line = at->number;
  }

  // The bytes as one file: up to the refused line, a plain merge of the
  // records before it decides.
  const std::size_t end =
      refused_line ? std::find_if(lines.begin(), lines.end(),
                                  [&](const Line& line) { return line.number == *refused_line; })
                         ->start
                   : text.size();
  const viterbi::BerRecordsRead before =
      refused_line ? viterbi::ReadBerRecords(text.substr(0, end)) : read;
  if (!before.refusal.empty()) {
    std::abort();
  }
  const PlainMerge expected = Merge(before.records, lines);
  const viterbi::BerRecordsRead merged = viterbi::MergeBerRecords({{"a.jsonl", text}});
  if (expected.refused_line) {
    if (!merged.records.empty() ||
        !StartsWith(merged.refusal, LinePrefix("a.jsonl", *expected.refused_line))) {
      std::abort();
    }
  } else if (refused_line) {
    if (!merged.records.empty() || merged.refusal != "a.jsonl: " + read.refusal) {
      std::abort();
    }
  } else if (lines.empty()) {
    if (!merged.records.empty() || merged.refusal != "a.jsonl: no result record") {
      std::abort();
    }
  } else {
    if (!merged.refusal.empty() || !SameRecords(merged.records, expected.records)) {
      std::abort();
    }
    CheckRoundTrip(merged.records);
    // The same file again counts every seed twice.
    const viterbi::BerRecordsRead twice =
        viterbi::MergeBerRecords({{"a.jsonl", text}, {"b.jsonl", text}});
    if (!twice.records.empty() ||
        !StartsWith(twice.refusal, LinePrefix("b.jsonl", lines[0].number))) {
      std::abort();
    }
  }
  return 0;
}
