/*
 * Checks the display size in percent: storing it, moving between the steps 100, 125, 150, 175 and
 * 200, reading it from the --scale option, and handing it to Qt through the environment variable
 * QT_SCALE_FACTOR. Tests that touch the stored settings or the environment use a fixture that
 * resets both around each test. The option is tested from a table, without that fixture.
 */
#include "ui/platform/display_scale.h"

#include <QByteArray>
#include <QSettings>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace viterbi::platform {
namespace {

// Each test starts without a stored size and leaves QT_SCALE_FACTOR as found.
class DisplayScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    saved_factor_ = qgetenv("QT_SCALE_FACTOR");
    // qgetenv returns an empty array both for an unset variable and for an empty one. The flag
    // keeps the two apart, so that TearDown knows whether to set the variable or remove it.
    had_factor_ = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    qunsetenv("QT_SCALE_FACTOR");
  }
  void TearDown() override {
    Clear();
    if (had_factor_) {
      qputenv("QT_SCALE_FACTOR", saved_factor_);
    } else {
      qunsetenv("QT_SCALE_FACTOR");
    }
  }
  // Empties the store of the current user that the test below also writes to directly. The format,
  // scope and both names select the file, so they must be the same in both places.
  static void Clear() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("viterbi"),
              QStringLiteral("viterbi"))
        .clear();
  }

 private:
  QByteArray saved_factor_;
  bool had_factor_ = false;
};

TEST_F(DisplayScaleTest, RemembersAStepAndReadsAnythingElseAs100) {
  EXPECT_EQ(StoredScale(), 100);
  EXPECT_EQ(StoreScale(150), 150);
  EXPECT_EQ(StoredScale(), 150);
  // Writes past StoreScale to plant a value that is no number. QSettings objects for the same file
  // share their data within a process, so StoredScale sees it at once.
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("viterbi"),
            QStringLiteral("viterbi"))
      .setValue(QStringLiteral("Darstellung/Groesse"), QStringLiteral("riesig"));
  EXPECT_EQ(StoredScale(), 100);
  StoreScale(130);  // not a step
  // Only the value read back is checked, so this holds whether 130 is turned down on writing or on
  // reading.
  EXPECT_EQ(StoredScale(), 100);
}

TEST_F(DisplayScaleTest, StepsUpAndDownAndStopsAtTheEnds) {
  EXPECT_EQ(LargerScale(100), 125);
  EXPECT_EQ(LargerScale(175), 200);
  // The ends do not wrap: the largest step is its own successor, and the smallest its own
  // predecessor.
  EXPECT_EQ(LargerScale(200), 200);
  EXPECT_EQ(SmallerScale(125), 100);
  EXPECT_EQ(SmallerScale(100), 100);
  EXPECT_EQ(SmallerScale(200), 175);
  EXPECT_TRUE(IsScaleStep(175));
  EXPECT_FALSE(IsScaleStep(120));
}

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<int> percent;
  bool error;
};

class ScaleArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ScaleArgumentTest, ReadsTheOption) {
  // The first word stands for the program name, as in a real argv.
  std::vector<std::string> words = {"viterbi"};
  words.insert(words.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    // The pointers refer to the strings inside words, so words must not grow or change once they
    // are taken.
    argv.push_back(word.data());
  }
  const ScaleArgument argument = ScaleFromArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(argument.percent, GetParam().percent);
  EXPECT_EQ(!argument.error.isEmpty(), GetParam().error) << argument.error.toStdString();
  if (GetParam().error) {
    // A refusal has to list the permitted steps, so that the user learns what to enter.
    EXPECT_TRUE(argument.error.contains(QStringLiteral("100, 125, 150, 175 oder 200")));
  }
}

// Other options are passed over, both spellings of the option are read, and the last of several
// wins. A value that is missing, no number or no step gives an error and no percentage.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ScaleArgumentTest,
    ::testing::Values(ArgumentCase{"none", {}, std::nullopt, false},
                      ArgumentCase{"separate", {"--scale", "150"}, 150, false},
                      ArgumentCase{"joined", {"-platform", "offscreen", "--scale=125"}, 125, false},
                      ArgumentCase{"last_wins", {"--scale", "150", "--scale", "200"}, 200, false},
                      ArgumentCase{"not_a_step", {"--scale", "120"}, std::nullopt, true},
                      ArgumentCase{"not_a_number", {"--scale=gross"}, std::nullopt, true},
                      ArgumentCase{"missing_value", {"--scale"}, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// 100 % leaves Qt's own size alone; a size the user set for Qt wins.
TEST_F(DisplayScaleTest, SetsQtsScaleFactorOnlyWhenNeeded) {
  ApplyScaleAtStart(100);
  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
  ApplyScaleAtStart(150);
  // The percentage becomes a factor: 150 / 100 = 1.5.
  EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("1.5"));
  qputenv("QT_SCALE_FACTOR", "2");
  // 125 would give 1.25, but the variable is already set and keeps its 2.
  ApplyScaleAtStart(125);
  EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
}

}  // namespace
}  // namespace viterbi::platform
