#pragma once

#include <QString>

#include "engine/convolutional_code.h"

namespace viterbi {

// A decoder's distance in bit errors, exact, with the decimal separator of the
// user's locale (QLocale()): "3,5" in German, "4".
QString DistanceText(const Distance& distance);

}  // namespace viterbi
