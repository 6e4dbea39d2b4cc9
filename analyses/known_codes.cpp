#include "analyses/known_codes.h"

#include <cstddef>

namespace viterbi {

namespace {

struct Entry {
  std::size_t k;
  const char* octal[3];
  std::uint32_t d_free;
};

// Rate-1/3 codes of greatest free distance for K = 3 .. 14, from J. P. Odenwalder
// (1970) and K. J. Larsen, "Short convolutional codes with maximal free
// distance for rates 1/2, 1/3, and 1/4", IEEE Trans. Inf. Theory 19 (1973), as
// tabulated in J. G. Proakis, "Digital Communications".
constexpr Entry kRateThird[] = {
    {3, {"5", "7", "7"}, 8},
    {4, {"13", "15", "17"}, 10},
    {5, {"25", "33", "37"}, 12},
    {6, {"47", "53", "75"}, 13},
    {7, {"133", "145", "175"}, 15},
    {8, {"225", "331", "367"}, 16},
    {9, {"557", "663", "711"}, 18},
    {10, {"1117", "1365", "1633"}, 20},
    {11, {"2353", "2671", "3175"}, 22},
    {12, {"4767", "5723", "6265"}, 24},
    {13, {"10533", "10675", "17661"}, 24},
    {14, {"21645", "35661", "37133"}, 26},
};

struct Punctured {
  const char* rate;
  const char* p1;
  const char* p2;
  std::uint32_t d_free;
};

// The K = 7 code (171, 133) punctured to higher rates: Y. Yasuda, K. Kashiki,
// Y. Hirata, "High-rate punctured convolutional codes for soft decision Viterbi
// decoding", IEEE Trans. Commun. 32 (1984), the patterns of the DVB-S and
// IEEE 802.11 standards. Row 3 of G (165) is never sent.
constexpr Punctured kPunctured[] = {
    {"1/2", "1", "1", 10},        {"2/3", "10", "11", 6},           {"3/4", "101", "110", 5},
    {"5/6", "10101", "11010", 4}, {"7/8", "1000101", "1111010", 3},
};

}  // namespace

BitString RowFromOctal(const std::string& octal, std::size_t constraint_length) {
  std::uint64_t taps = 0;
  if (octal.empty() || octal.size() > 8) {
    return {};
  }
  for (const char c : octal) {
    if (c < '0' || c > '7') {
      return {};
    }
    taps = taps * 8 + static_cast<std::uint64_t>(c - '0');
  }
  if (constraint_length == 0 || constraint_length > 24 || taps >> constraint_length != 0) {
    return {};
  }
  BitString row(constraint_length, '0');
  for (std::size_t i = 0; i < constraint_length; ++i) {
    if ((taps >> (constraint_length - 1 - i)) & 1) {
      row[i] = '1';
    }
  }
  return row;
}

std::string OctalFromRow(const BitString& row) {
  std::uint64_t taps = 0;
  for (const char c : row) {
    taps = taps * 2 + (c == '1' ? 1 : 0);
  }
  std::string octal;
  do {
    octal.insert(octal.begin(), static_cast<char>('0' + taps % 8));
    taps /= 8;
  } while (taps != 0);
  return octal;
}

const std::vector<KnownCode>& KnownCodes() {
  static const std::vector<KnownCode> codes = [] {
    std::vector<KnownCode> list;
    for (const Entry& e : kRateThird) {
      list.push_back({"K = " + std::to_string(e.k) + ", Rate 1/3 (" + e.octal[0] + ", " +
                          e.octal[1] + ", " + e.octal[2] + ")",
                      CodeRows{{RowFromOctal(e.octal[0], e.k), RowFromOctal(e.octal[1], e.k),
                                RowFromOctal(e.octal[2], e.k)}},
                      e.d_free});
    }
    for (const Punctured& p : kPunctured) {
      const BitString zeros(std::char_traits<char>::length(p.p1), '0');
      list.push_back(
          {std::string("K = 7, Rate ") + p.rate + " punktiert (171, 133)",
           CodeRows{{RowFromOctal("171", 7), RowFromOctal("133", 7), RowFromOctal("165", 7)},
                    MatrixRows{p.p1, p.p2, zeros}},
           p.d_free});
    }
    return list;
  }();
  return codes;
}

}  // namespace viterbi
