#pragma once

#include <QString>

#include "engine/bit_string.h"
#include "engine/code.h"
#include "engine/decoding.h"

namespace viterbi {

// The texts of a code in the windows' captions. Rows are the engine's 8-bit
// text and read as Windows-1252, as in the fields they were typed in, so that
// every window shows a row alike.

// One row of G or P: "100111".
QString RowText(const BitString& row);

// The three rows of a matrix: "100111, 101011, 111101".
QString RowsText(const MatrixRows& rows);

// G in brackets and, for a punctured code, P after it:
// "G = (100111, 101011, 111101)    P = (11, 10, 01)".
QString MatricesText(const CodeRows& code);

// A code in one line for the title of a chart, G in octal:
// "G = (47, 53, 75) oktal, P = (11, 10, 01), R = 1/2", or
// "G = (47, 53, 75) oktal, ohne Punktierung, R = 1/3".
QString ChartTitleText(const Code& code);

// A decoder's distance in bit errors, exact, with the decimal separator of the
// user's locale (QLocale()): "3,5" in German, "4".
QString DistanceText(const Distance& distance);

// A count or a mean of counts in the user's locale, digits grouped, with at
// most three decimals and no trailing zeros: "5.573.776,333", "0,5", "12.000"
// in German.
QString CountText(double value);

}  // namespace viterbi
