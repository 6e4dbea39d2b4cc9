/*
 * Checks how number fields are read: a valid text yields its value and leaves the field alone,
 * while a refused one yields nothing, shows one message and puts the given fallback text back.
 * Whole numbers run through a table of cases, decimal numbers through one test that reuses a field
 * and a message recorder.
 */
#include "ui/platform/number_field.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "ui/platform/message_box.h"
#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

struct FieldCase {
  const char* name;
  const char* text;
  std::optional<std::int64_t> read;  // nothing: refused
};

std::ostream& operator<<(std::ostream& os, const FieldCase& c) {
  return os << c.name;
}

class ReadNumberFieldTest : public ::testing::TestWithParam<FieldCase> {};

// A whole number from 1 to 200: accepted as it stands, or refused with one
// message, the value in use ("10") back in the field.
TEST_P(ReadNumberFieldTest, AcceptsTheRangeAndRefusesTheRest) {
  const FieldCase& c = GetParam();
  testing::MessageBoxRecorder boxes;
  QLineEdit field(QString::fromUtf8(c.text));
  // The fallback is passed as text, apart from the bounds, and is written to the field only on
  // refusal.
  EXPECT_EQ(ReadNumberField(&field, QStringLiteral("Anzahl"), 1, 200, QStringLiteral("10")),
            c.read);
  if (c.read) {
    EXPECT_TRUE(boxes.requests().empty());
    // The text is kept as typed, not rewritten from the number: "  +12" reads as 12 and stays "
    // +12".
    EXPECT_EQ(field.text(), QString::fromUtf8(c.text));
  } else {
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0],
              (MessageBoxRequest{QStringLiteral("Anzahl: bitte eine ganze Zahl von 1 bis 200 "
                                                "eingeben."),
                                 QString::fromUtf8(testing::kTestTitle), kMbOk | kMbIconError}));
    EXPECT_EQ(field.text(), QStringLiteral("10"));
  }
}

// Blanks are accepted in front but not behind, so "  +12" passes and "12 " is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberFieldTest,
    ::testing::Values(
        // the bounds and the syntax
        FieldCase{"lowest", "1", 1}, FieldCase{"highest", "200", 200},
        FieldCase{"blanks_and_sign", "  +12", 12},
        // out of range
        FieldCase{"below", "0", std::nullopt}, FieldCase{"above", "201", std::nullopt},
        FieldCase{"negative", "-5", std::nullopt},
        FieldCase{"beyond_64_bits", "99999999999999999999", std::nullopt},
        // not a whole number
        FieldCase{"empty", "", std::nullopt}, FieldCase{"word", "zehn", std::nullopt},
        FieldCase{"decimal", "2,5", std::nullopt},
        FieldCase{"trailing_blank", "12 ", std::nullopt}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// 0,0005 lies below 0,001 and is refused. Then 2.5 shows that a point is read as well as a comma,
// and -20 that the lower bound itself is allowed.
TEST(ReadDecimalField, NamesTheRangeWithADecimalComma) {
  testing::MessageBoxRecorder boxes;
  QLineEdit field(QStringLiteral("0,0005"));
  EXPECT_EQ(
      ReadDecimalField(&field, QStringLiteral("Schrittweite"), 0.001, 60, QStringLiteral("0,5")),
      std::nullopt);
  ASSERT_EQ(boxes.requests().size(), 1u);
  EXPECT_EQ(boxes.requests()[0].text,
            QStringLiteral("Schrittweite: bitte eine Zahl von 0,001 bis 60 eingeben."));
  EXPECT_EQ(boxes.requests()[0].flags, kMbOk | kMbIconError);
  EXPECT_EQ(field.text(), QStringLiteral("0,5"));
  field.setText(QStringLiteral("2.5"));
  EXPECT_EQ(ReadDecimalField(&field, QStringLiteral("Schrittweite"), 0.001, 60, QString()), 2.5);
  field.setText(QStringLiteral("-20"));
  EXPECT_EQ(ReadDecimalField(&field, QStringLiteral("Eb/N0 von"), -20, 40, QString()), -20.0);
  // Still the one message from the first call, so neither accepted value caused another.
  EXPECT_EQ(boxes.requests().size(), 1u);
}

}  // namespace
}  // namespace viterbi::platform
