#include "ui/platform/conversions.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <limits>

#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

struct IntegerCase {
  const char* name;
  QString text;
  std::int32_t value;
};

std::ostream& operator<<(std::ostream& os, const IntegerCase& c) {
  return os << c.name;
}

class StrToIntAcceptsTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(StrToIntAcceptsTest, ReadsTheValue) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
  EXPECT_EQ(TryStrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, StrToIntAcceptsTest,
    ::testing::Values(IntegerCase{"zero", QStringLiteral("0"), 0},
                      IntegerCase{"leading_blanks", QStringLiteral("   42"), 42},
                      IntegerCase{"plus", QStringLiteral("+7"), 7},
                      IntegerCase{"minus_after_blank", QStringLiteral(" -13"), -13},
                      IntegerCase{"leading_zeros", QStringLiteral("007"), 7},
                      IntegerCase{"maximum", QStringLiteral("2147483647"), 2147483647},
                      IntegerCase{"minimum", QStringLiteral("-2147483648"),
                                  std::numeric_limits<std::int32_t>::min()}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return info.param.name; });

struct BadTextCase {
  const char* name;
  QString text;
};

std::ostream& operator<<(std::ostream& os, const BadTextCase& c) {
  return os << c.name;
}

class StrToIntRefusesTest : public ::testing::TestWithParam<BadTextCase> {};

TEST_P(StrToIntRefusesTest, ThrowsConvertErrorNamingTheText) {
  const QString& text = GetParam().text;
  EXPECT_FALSE(TryStrToInt(text).has_value());
  try {
    StrToInt(text);
    FAIL() << "no exception";
  } catch (const ConvertError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()),
              QStringLiteral("'") + text + QStringLiteral("' ist kein gültiger Integerwert"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, StrToIntRefusesTest,
    ::testing::Values(BadTextCase{"empty", QString()}, BadTextCase{"blank", QStringLiteral(" ")},
                      BadTextCase{"sign_only", QStringLiteral("-")},
                      BadTextCase{"trailing_blank", QStringLiteral("12 ")},
                      BadTextCase{"inner_blank", QStringLiteral("1 2")},
                      BadTextCase{"tab", QStringLiteral("\t5")},
                      BadTextCase{"two_signs", QStringLiteral("+-1")},
                      BadTextCase{"letters", QStringLiteral("abc")},
                      BadTextCase{"exponent", QStringLiteral("1e3")},
                      BadTextCase{"hexadecimal", QStringLiteral("0x10")},
                      BadTextCase{"fraction", QStringLiteral("2,5")},
                      BadTextCase{"above_maximum", QStringLiteral("2147483648")},
                      BadTextCase{"below_minimum", QStringLiteral("-2147483649")},
                      BadTextCase{"far_too_long", QStringLiteral("99999999999999999999")},
                      BadTextCase{"arabic_indic_digit", QStringLiteral("٣")},
                      BadTextCase{"fullwidth_digit", QStringLiteral("５")}),
    [](const ::testing::TestParamInfo<BadTextCase>& info) { return info.param.name; });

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
}  // namespace viterbi::platform
