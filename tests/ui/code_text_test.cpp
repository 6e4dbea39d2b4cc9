#include "ui/code_text.h"

#include <QLocale>

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace viterbi {
namespace {

// The separator follows the user's locale; the number stays exact.
TEST(DistanceText, HalfUnitsWithTheLocalesSeparator) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(DistanceText(Distance(7, true)), QStringLiteral("3,5"));
  EXPECT_EQ(DistanceText(Distance(8, true)), QStringLiteral("4"));
  EXPECT_EQ(DistanceText(Distance(7, false)), QStringLiteral("7"));
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(DistanceText(Distance(7, true)), QStringLiteral("3.5"));
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace viterbi
