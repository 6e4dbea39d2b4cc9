/*
 * Turns the parts of an exercise into answer fields, each carrying the spellings accepted for it.
 * AnswerFields walks the parts in order and picks a spelling helper by answer type; EntryWidth
 * then sizes an entry from the longest of those spellings.
 */
#include "exercises/answer_fields.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>

namespace viterbi {

namespace {

// Appends only what is not there yet, so the order stays and the first spelling remains first.
void AddSpelling(std::vector<std::string>& spellings, std::string spelling) {
  if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) {
    spellings.push_back(std::move(spelling));
  }
}

// Drops everything but 0 and 1, then adds a form grouped in threes from the left: "10110" also
// gives "101 10". With three bits or fewer both forms are equal and one remains.
std::vector<std::string> BitSpellings(const std::string& expected) {
  std::string bits;
  std::copy_if(expected.begin(), expected.end(), std::back_inserter(bits),
               [](char c) { return c == '0' || c == '1'; });
  std::vector<std::string> spellings = {bits};
  std::string grouped;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    grouped += (i > 0 && i % 3 == 0 ? " " : "") + std::string(1, bits[i]);
  }
  AddSpelling(spellings, grouped);
  return spellings;
}

// "2,5" and "2.5"; a whole number also as "3,0" and "3.0".
std::vector<std::string> DistanceSpellings(const std::string& expected) {
  const std::size_t point = expected.find_first_of(",.");
  const std::string whole = expected.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : expected.substr(point + 1);
  // "3", "3," and "3,0" all count as whole numbers and give "3", "3,0" and "3.0".
  if (fraction.empty() || fraction == "0") {
    return {whole, whole + ",0", whole + ".0"};
  }
  return {whole + "," + fraction, whole + "." + fraction};
}

std::vector<std::string> FractionSpellings(const std::string& expected) {
  std::vector<std::string> spellings = {expected};
  const std::size_t slash = expected.find('/');
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 0;
  // Both ranges are measured from the slash, so `expected` must contain one. A side that does not
  // start with a digit leaves its number at 0.
  std::from_chars(expected.data(), expected.data() + slash, numerator);
  std::from_chars(expected.data() + slash + 1, expected.data() + expected.size(), denominator);
  // "6/8" has divisor 2 and also gives "3/4"; "0/4" gives "0/1". A divisor of 0, from two zeros,
  // is skipped, which avoids dividing by it.
  if (const std::uint64_t divisor = std::gcd(numerator, denominator); divisor > 1) {
    AddSpelling(spellings,
                std::to_string(numerator / divisor) + "/" + std::to_string(denominator / divisor));
  }
  return spellings;
}

}  // namespace

std::vector<AnswerField> AnswerFields(const Exercise& exercise) {
  std::vector<AnswerField> fields;
  for (std::size_t p = 0; p < exercise.parts.size(); ++p) {
    const AnswerPart& part = exercise.parts[p];
    // Read for every type, so each part needs at least one item.
    const std::string& expected = part.items.front();
    switch (part.type) {
      case AnswerType::kBits:
        fields.push_back({part.label, part.type, p, BitSpellings(expected), false});
        break;
      case AnswerType::kNumbers:
        // Each number gets its own field, all with the same p, which leads back to the part. The
        // labels are indexed alongside the items and must be at least as many.
        for (std::size_t i = 0; i < part.items.size(); ++i) {
          fields.push_back({part.item_labels[i], part.type, p, {part.items[i]}, false});
        }
        break;
      case AnswerType::kDistance:
        fields.push_back({part.label, part.type, p, DistanceSpellings(expected), false});
        break;
      case AnswerType::kHexBytes:
        for (std::size_t i = 0; i < part.items.size(); ++i) {
          fields.push_back(
              {part.item_labels[i], part.type, p, {part.items[i], "0x" + part.items[i]}, true});
        }
        break;
      case AnswerType::kText:
        fields.push_back({part.label, part.type, p, {expected}, true});
        break;
      case AnswerType::kYesNo:
        fields.push_back({part.label, part.type, p, {expected}, false});
        break;
      case AnswerType::kFraction:
        fields.push_back({part.label, part.type, p, FractionSpellings(expected), false});
        break;
    }
  }
  return fields;
}

// Counts bytes, not characters, and adds two to spare: "101 101" gives 9, a field without
// spellings 2.
std::size_t EntryWidth(const AnswerField& field) {
  std::size_t length = 0;
  for (const std::string& spelling : field.spellings) {
    length = std::max(length, spelling.size());
  }
  return length + 2;
}

}  // namespace viterbi
