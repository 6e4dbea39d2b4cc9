#pragma once

#include <QFont>

namespace viterbi::platform {

// The windows were designed with "MS Sans Serif" 8 pt (11 pixels high) and a
// "Courier" memo, neither of which Linux has. Liberation Sans (Arial's metrics)
// and Liberation Mono (Courier New's metrics) stand in for them, drawn with
// full hinting and no kerning as the window system drew the originals: whole
// pixel advances, so a digit is 6 pixels wide and the bits of sequences stacked
// in equal fields stand in columns. Sizes are in pixels, so the layout does
// not change with the screen's dots per inch.

inline constexpr int kWindowFontPixels = 11;

// "MS Sans Serif" at `pixel_size`, optionally bold.
QFont WindowFont(int pixel_size = kWindowFontPixels, bool bold = false);

// "Courier" at `pixel_size`: fixed pitch.
QFont FixedPitchFont(int pixel_size = kWindowFontPixels);

}  // namespace viterbi::platform
