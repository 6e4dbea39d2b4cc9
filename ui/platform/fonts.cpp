/*
 * Builds the proportional and the fixed-pitch font from one shared set of drawing properties, so
 * both measure and render alike.
 */
#include "ui/platform/fonts.h"

#include <QStringList>

namespace viterbi::platform {

namespace {

QFont DesignedFont(const QStringList& families, int pixel_size) {
  QFont font;
  // Qt tries the families in this order and uses the first one installed.
  font.setFamilies(families);
  font.setPixelSize(pixel_size);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setKerning(false);
  return font;
}

}  // namespace

QFont WindowFont(int pixel_size, bool bold) {
  QFont font = DesignedFont(
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Arimo")},
      pixel_size);
  // Guides Qt's choice of a substitute when none of the named families is installed.
  font.setStyleHint(QFont::SansSerif);
  font.setBold(bold);
  return font;
}

QFont FixedPitchFont(int pixel_size) {
  QFont font = DesignedFont(
      {QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), QStringLiteral("Cousine")},
      pixel_size);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

}  // namespace viterbi::platform
