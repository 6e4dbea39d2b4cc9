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

TEST(IntDiv, TruncatesTowardZero) {
  EXPECT_EQ(IntDiv(7, 2), 3);
  EXPECT_EQ(IntDiv(-7, 2), -3);
  EXPECT_EQ(IntMod(-7, 2), -1);
  EXPECT_EQ(IntMod(7, -2), 1);
  EXPECT_EQ(IntDiv<std::uint32_t>(4294967290u, 30u), 143165576u);
  EXPECT_EQ(IntMod<std::uint32_t>(120u, 30u), 0u);
}

TEST(IntDiv, ZeroDivisorThrowsDivisionByZero) {
  EXPECT_THROW(IntDiv(5, 0), DivisionByZero);
  EXPECT_THROW(IntMod(5, 0), DivisionByZero);
  EXPECT_THROW(IntDiv<std::uint32_t>(0u, 0u), DivisionByZero);
  try {
    IntDiv(1, 0);
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Division durch Null");
  }
}

TEST(IntDiv, MinimumByMinusOneOverflows) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_THROW(IntDiv(kMin, -1), IntegerOverflow);
  EXPECT_EQ(IntMod(kMin, -1), 0);
  EXPECT_EQ(IntDiv(kMin, 1), kMin);
}

struct FloatCase {
  const char* name;
  double value;
  QString german;
};

std::ostream& operator<<(std::ostream& os, const FloatCase& c) {
  return os << c.name;
}

class FloatToStrTest : public ::testing::TestWithParam<FloatCase> {
 protected:
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(FloatToStrTest, GeneralFormWithLocaleSeparator) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FloatToStr(GetParam().value), GetParam().german);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QString english = GetParam().german;
  english.replace(u',', u'.');
  EXPECT_EQ(FloatToStr(GetParam().value), english);
}

INSTANTIATE_TEST_SUITE_P(
    General, FloatToStrTest,
    ::testing::Values(
        // halved distances
        FloatCase{"zero", 0.0, QStringLiteral("0")}, FloatCase{"half", 0.5, QStringLiteral("0,5")},
        FloatCase{"seven_halves", 3.5, QStringLiteral("3,5")},
        FloatCase{"whole", 4.0, QStringLiteral("4")},
        FloatCase{"hundred", 100.0, QStringLiteral("100")},
        FloatCase{"largest_byte_halved", 127.5, QStringLiteral("127,5")},
        // 15 significant digits, rounded, no trailing zeros
        FloatCase{"third", 1.0 / 3, QStringLiteral("0,333333333333333")},
        FloatCase{"two_thirds", 2.0 / 3, QStringLiteral("0,666666666666667")},
        FloatCase{"tenth", 0.1, QStringLiteral("0,1")},
        FloatCase{"negative", -2.25, QStringLiteral("-2,25")},
        FloatCase{"fifteen_digits", 999999999999999.0, QStringLiteral("999999999999999")},
        FloatCase{"smallest_fixed", 0.0001, QStringLiteral("0,0001")},
        // scientific beyond 15 integer digits or below 0.0001
        FloatCase{"sixteen_digits", 1e15, QStringLiteral("1E15")},
        FloatCase{"rounded_mantissa", 123456789012345678.0, QStringLiteral("1,23456789012346E17")},
        FloatCase{"small", 0.00001, QStringLiteral("1E-5")},
        FloatCase{"small_fraction", -1.5e-7, QStringLiteral("-1,5E-7")},
        FloatCase{"huge_distance", 9223372036854775807.5, QStringLiteral("9,22337203685478E18")}),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return info.param.name; });

TEST(FloatToStr, SpecialValues) {
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
}

}  // namespace
}  // namespace viterbi::platform
