/*
 * Checks the conversions from typed text to numbers: 32-bit and 64-bit integers, floating-point
 * values, and the variants that name an input field. Accepted texts must give their value, and
 * refused ones must throw a ConvertError whose message quotes the text. StrToInt and TryStrToInt
 * run over the same tables and so have to agree on what an integer is; they differ only in how
 * they refuse.
 */
#include "ui/platform/conversions.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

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

// The accepted and refused tables together fix the grammar: leading blanks, at most one sign, then
// ASCII digits up to the end of the text. " -13" is therefore read, while "12 ", "+-1" and a digit
// after a tab are refused.
class StrToIntAcceptsTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(StrToIntAcceptsTest, ReadsTheValue) {
  EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
  // An empty optional is unequal to every value, so a refusal fails this comparison too.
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
    // FAIL is reached only if the call returns. An exception of another type passes the catch
    // below and is reported by gtest as a failure.
    StrToInt(text);
    FAIL() << "no exception";
  } catch (const ConvertError& error) {
    // what() holds UTF-8, which matters for the umlaut in the message. The text is quoted exactly
    // as given, with its blanks, and an empty text appears as two adjacent quotes.
    EXPECT_EQ(QString::fromUtf8(error.what()),
              QStringLiteral("'") + text + QStringLiteral("' ist kein gültiger Integerwert"));
  }
}

// The limits are tested one step outside the range on both sides. The 20 digits of far_too_long do
// not fit 64 bits either, so computing in a wider type first would not be enough to detect them.
// The last two cases are digits to Unicode but not to this grammar.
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

// 64-bit integers: the same grammar, the wider range.
TEST(StrToInt64, ReadsTheWholeRangeAndRefusesBeyond) {
  // Twelve thousand million is beyond the 32-bit maximum of 2147483647, so a result cut to 32 bits
  // would differ.
  EXPECT_EQ(StrToInt64(QStringLiteral("12000000000")), 12'000'000'000);
  EXPECT_EQ(StrToInt64(QStringLiteral("  -7")), -7);
  EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")),
            std::numeric_limits<std::int64_t>::min());
  for (const QString& text :
       {QString(), QStringLiteral("-"), QStringLiteral("1 "), QStringLiteral("1e3"),
        QStringLiteral("2,5"), QStringLiteral("9223372036854775808"),
        QStringLiteral("-9223372036854775809"), QStringLiteral("99999999999999999999999")}) {
    try {
      StrToInt64(text);
      // ADD_FAILURE does not leave the function as FAIL would, so the remaining texts are still
      // tried.
      ADD_FAILURE() << text.toStdString();
    } catch (const ConvertError& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("'") + text + QStringLiteral("' ist kein gültiger Integerwert"));
    }
  }
}

struct FloatCase {
  const char* name;
  QString text;
  // The expected value, or NaN if the text has to be refused.
  double value;
};

class StrToFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(StrToFloatTest, ReadsOrThrowsNamingTheText) {
  const FloatCase& c = GetParam();
  // NaN is unequal even to itself, so comparing with kRefused would never succeed and isnan is
  // needed.
  if (!std::isnan(c.value)) {
    EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value);
    return;
  }
  try {
    StrToFloat(c.text);
    FAIL() << "no exception";
  } catch (const ConvertError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()),
              QStringLiteral("'") + c.text + QStringLiteral("' ist kein gültiger Gleitkommawert"));
  }
}

// Marks the refused cases within the value column. This works because no accepted text in the
// table stands for NaN.
constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();

// Comma and point are both read as the decimal mark, and digits on one side of it are enough: ",5"
// is 0.5 and "3," is 3, but a lone comma is refused. 400 nines exceed the largest double, about
// 1.8e308, and have to be refused rather than returned as infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToFloatTest,
    ::testing::Values(FloatCase{"decimal_comma", QStringLiteral("2,5"), 2.5},
                      FloatCase{"decimal_point", QStringLiteral("-0.5"), -0.5},
                      FloatCase{"integer", QStringLiteral("7"), 7},
                      FloatCase{"leading_blanks_and_sign", QStringLiteral("  +10"), 10},
                      FloatCase{"mark_first", QStringLiteral(",5"), 0.5},
                      FloatCase{"mark_last", QStringLiteral("3,"), 3},
                      FloatCase{"empty", QString(), kRefused},
                      FloatCase{"mark_only", QStringLiteral(","), kRefused},
                      FloatCase{"two_marks", QStringLiteral("1,2,3"), kRefused},
                      FloatCase{"trailing_blank", QStringLiteral("1 "), kRefused},
                      FloatCase{"exponent", QStringLiteral("1e3"), kRefused},
                      FloatCase{"letters", QStringLiteral("abc"), kRefused},
                      FloatCase{"infinite", QString(400, QLatin1Char('9')), kRefused},
                      FloatCase{"fullwidth_digit", QStringLiteral("５"), kRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// A field's conversion gives the plain one's value and names the field in its
// refusal.
TEST(FieldConversions, NameTheFieldInTheMessage) {
  // 2.5 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(FieldToFloat(QStringLiteral("Eb/N0 von"), QStringLiteral("2,5")), 2.5);
  EXPECT_EQ(FieldToInt64(QStringLiteral("Startwert"), QStringLiteral("12000000000")),
            12'000'000'000);
  // Runs a conversion and returns the message of its refusal, which reduces each check to one
  // comparison. If nothing is thrown, the text "no exception" makes that comparison fail and says
  // why.
  const auto message = [](auto convert) -> QString {
    try {
      convert();
    } catch (const ConvertError& error) {
      return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no exception");
  };
  // The field's name, a colon and a blank are put before the plain conversion's message, which is
  // otherwise unchanged.
  EXPECT_EQ(message([] { FieldToFloat(QStringLiteral("Eb/N0 von"), QStringLiteral("abc")); }),
            QStringLiteral("Eb/N0 von: 'abc' ist kein gültiger Gleitkommawert"));
  EXPECT_EQ(message([] { FieldToInt64(QStringLiteral("Rahmenlänge"), QStringLiteral("2,5")); }),
            QStringLiteral("Rahmenlänge: '2,5' ist kein gültiger Integerwert"));
}

}  // namespace
}  // namespace viterbi::platform
