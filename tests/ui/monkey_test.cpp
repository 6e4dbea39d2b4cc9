// A monkey at the keyboard: random text (non-ASCII and very long strings among
// it) typed and pasted into random fields of all three windows, check boxes,
// radio buttons, up-down buttons and buttons pressed in any order. After every
// step the application must still run, the main window must be enabled exactly
// when no analysis window is shown, and every box shown must be one the
// windows mean to show: an engine or analysis message, the About box, or the
// exception display with a conversion or division error. Any other exception
// (a bad_alloc, a broken invariant) would show up there as a foreign text.

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "analyses/free_distance_search.h"
#include "analyses/periodic_error_trial.h"
#include "engine/engine_messages.h"
#include "progress_recorder.h"
#include "ui/platform/edit.h"
#include "ui/platform/up_down.h"
#include "ui/trellis_window.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

using testing::FreeDistance;
using testing::Main;
using testing::PeriodicErrors;
using testing::Trellis;

using platform::Edit;
using platform::MessageBoxRequest;

constexpr int kSteps = 4000;

// What a field usually holds; the monkey types mostly that and sometimes anything.
enum class FieldKind { kSequence, kText, kGeneratorRow, kPunctureRow, kSmallNumber, kPeriod };

struct Field {
  Edit* edit;
  FieldKind kind;
};

class Monkey {
 public:
  explicit Monkey(std::mt19937& rng) : rng_(rng) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  QString Bits(int length, const char* alphabet = "01") {
    const int size = static_cast<int>(std::char_traits<char>::length(alphabet));
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
      text += QLatin1Char(alphabet[Below(size)]);
    }
    return text;
  }

  // Anything a user can paste: ASCII, Windows-1252 letters, characters outside
  // the code page, a character beyond the BMP, control characters.
  QString Weird(int length) {
    static const QString pool =
        QStringLiteral("01 2aZ@[_^-+x\\\"'%äöüßÄÖÜ€éñ¿Ωж中文０１２\u00A0\u200B\u0007\t\uFEFF");
    QString text;
    while (text.size() < length) {
      if (Chance(0.03)) {
        text += QStringLiteral("😀");
      } else {
        text += pool[Below(static_cast<int>(pool.size()))];
      }
    }
    return text;
  }

  // 10^4 to 10^5 characters.
  int HugeLength() { return 10'000 + Below(90'001); }

  QString Number() {
    switch (Below(12)) {
      case 0:
        return QString::number(-Below(5));
      case 1: {
        static const char* const odd[] = {"",           " 7",          "+3",         "12 ",
                                          "1e3",        "0x10",        "2147483647", "-2147483648",
                                          "2147483648", "99999999999", "abc",        "--1"};
        return QString::fromLatin1(odd[Below(std::size(odd))]);
      }
      case 2:
        return Weird(1 + Below(4));
      default:
        return QString::number(Below(16));
    }
  }

  // One of `items` that the user can reach now, or nullptr after some tries.
  template <typename T, typename Widget>
  const T* PickReachable(const std::vector<T>& items, Widget* (*widget)(const T&)) {
    for (int tries = 0; tries < 50; ++tries) {
      const T& item = items[Below(static_cast<int>(items.size()))];
      if (widget(item)->isVisible() && widget(item)->isEnabled()) {
        return &item;
      }
    }
    return nullptr;
  }

  QString TextFor(FieldKind kind) {
    if (Chance(0.02)) {
      return Chance(0.5) ? Bits(HugeLength()) : Weird(HugeLength());
    }
    if (Chance(0.08)) {
      return Weird(Below(40));
    }
    switch (kind) {
      case FieldKind::kSequence:
        return Bits(Below(200), Chance(0.9) ? "01" : "012");
      case FieldKind::kText:
        return Bits(Below(20), "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[\\]^_ ");
      case FieldKind::kGeneratorRow:
        return Bits(Chance(0.9) ? 2 + Below(7) : Below(18));
      case FieldKind::kPunctureRow:
        return Bits(Chance(0.9) ? 1 + Below(6) : Below(40));
      case FieldKind::kSmallNumber:
        return Number();
      case FieldKind::kPeriod:
        return Chance(0.9) ? QString::number(Below(5)) : Number();
    }
    return {};
  }

 private:
  std::mt19937& rng_;
};

// Short ASCII is typed key by key; anything else is pasted over the whole text
// (QTest cannot type non-ASCII, and typing 10^5 keys would take minutes).
void Enter(Edit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  bool ascii = text.size() <= 12;
  for (const QChar c : text) {
    ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
  }
  if (!ascii) {
    edit->insert(text);
  } else if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

bool Reachable(const QWidget* widget) {
  return widget->isVisible() && widget->isEnabled();
}

// The boxes the windows mean to show.
bool Expected(const MessageBoxRequest& box) {
  const QString title = QString::fromUtf8(testing::kTestTitle);
  if (box.caption == QStringLiteral("Kanalkodierung")) {
    return box.flags == platform::kMbOk + platform::kMbIconInformation;
  }
  if (box.caption != title) {
    return false;
  }
  if (box.flags == platform::kMbIconError) {
    static const QRegularExpression conversion(
        QStringLiteral("^'.*' ist kein gültiger Integerwert\\.?$"),
        QRegularExpression::DotMatchesEverythingOption);
    return conversion.match(box.text).hasMatch() ||
           box.text == QStringLiteral("Division durch Null.") ||
           box.text == QStringLiteral("Integerüberlauf.");
  }
  if (box.flags != platform::kMbOk) {
    return false;
  }
  for (const char* text :
       {messages::kUnequalRows, messages::kConstraintLength, messages::kInformationCharacters,
        messages::kPuncturingShape, messages::kPuncturingWithoutOne, messages::kTooManyErrors,
        messages::kSearchConstraintLength, messages::kSearchMaxPeriod}) {
    if (box.text == QString::fromUtf8(text)) {
      return true;
    }
  }
  return box.text.startsWith(QStringLiteral("Das Quellwort darf nur Großbuchstaben")) ||
         box.text.startsWith(QStringLiteral("Die Empfangsfolge ist zu lang zum Dekodieren")) ||
         box.text.startsWith(QStringLiteral("Die Empfangsfolge ist zu lang für das Trellis")) ||
         box.text.contains(QStringLiteral(" die Schwelle d >= "));
}

class MonkeyTest : public testing::WindowsTest {};

TEST_F(MonkeyTest, RandomInputKeepsTheWindowsWorking) {
  std::mt19937 rng(0);
  Monkey monkey(rng);
  // Each analysis run may go on for `shows_left` progress updates, then
  // "Abbrechen" is pressed; often at once.
  int shows_left = 0;
  testing::ProgressRecorder progress([&](std::int64_t, std::int64_t) { return --shows_left < 0; });

  const std::vector<Field> fields = {
      {Main()->code_sequence_, FieldKind::kSequence},
      {Main()->received_sequence_, FieldKind::kSequence},
      {Main()->error_pattern_, FieldKind::kSequence},
      {Main()->information_, FieldKind::kSequence},
      {Main()->source_text_, FieldKind::kText},
      {Main()->generator_rows_[0], FieldKind::kGeneratorRow},
      {Main()->generator_rows_[1], FieldKind::kGeneratorRow},
      {Main()->generator_rows_[2], FieldKind::kGeneratorRow},
      {Main()->puncturing_rows_[0], FieldKind::kPunctureRow},
      {Main()->puncturing_rows_[1], FieldKind::kPunctureRow},
      {Main()->puncturing_rows_[2], FieldKind::kPunctureRow},
      {PeriodicErrors()->period_factor_, FieldKind::kSmallNumber},
      {PeriodicErrors()->first_errors_, FieldKind::kSmallNumber},
      {PeriodicErrors()->last_errors_, FieldKind::kSmallNumber},
      {PeriodicErrors()->trials_, FieldKind::kSmallNumber},
      {PeriodicErrors()->source_word_, FieldKind::kText},
      {FreeDistance()->generator_rows_[0], FieldKind::kGeneratorRow},
      {FreeDistance()->generator_rows_[1], FieldKind::kGeneratorRow},
      {FreeDistance()->generator_rows_[2], FieldKind::kGeneratorRow},
      {FreeDistance()->threshold_, FieldKind::kSmallNumber},
      {FreeDistance()->max_period_, FieldKind::kPeriod},
  };
  // Every button but "Quit", which would end the application.
  const std::vector<QAbstractButton*> buttons = {
      Main()->about_button_,         Main()->periodic_errors_button_,
      Main()->free_distance_button_, Main()->decode_button_,
      Main()->bits_to_text_button_,  Main()->encode_button_,
      Main()->text_to_bits_button_,  Main()->inject_errors_,
      Main()->puncturing_,           Main()->received_mode_,
      Main()->error_pattern_mode_,   PeriodicErrors()->close_button_,
      PeriodicErrors()->go_button_,  FreeDistance()->close_button_,
      FreeDistance()->go_button_,    Main()->trellis_button_};
  const std::vector<platform::UpDown*> steppers = {
      PeriodicErrors()->period_factor_stepper_, PeriodicErrors()->first_errors_stepper_,
      PeriodicErrors()->last_errors_stepper_,   PeriodicErrors()->trials_stepper_,
      FreeDistance()->threshold_stepper_,       FreeDistance()->max_period_stepper_};
  // Three rows of one length, as a user enters a whole matrix.
  const std::vector<std::vector<Edit*>> matrices = {
      {Main()->generator_rows_[0], Main()->generator_rows_[1], Main()->generator_rows_[2]},
      {Main()->puncturing_rows_[0], Main()->puncturing_rows_[1], Main()->puncturing_rows_[2]},
      {FreeDistance()->generator_rows_[0], FreeDistance()->generator_rows_[1],
       FreeDistance()->generator_rows_[2]}};

  std::size_t boxes_seen = 0;
  int acted = 0;    // steps that reached a control
  int huge = 0;     // texts of 10^4 characters and more entered
  int decodes = 0;  // "VITERBI anwenden"
  int trellis_views = 0;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    shows_left = monkey.Chance(0.5) ? 0 : monkey.Below(20);
    const int action = monkey.Below(10);
    if (action < 4) {
      const Field* picked =
          monkey.PickReachable<Field, Edit>(fields, [](const Field& f) -> Edit* { return f.edit; });
      if (picked != nullptr) {
        const Field& field = *picked;
        const QString text = monkey.TextFor(field.kind);
        Enter(field.edit, text);
        ++acted;
        huge += text.size() >= 10'000;
        if (field.edit != Main()->code_sequence_ && field.edit != Main()->received_sequence_ &&
            field.edit != Main()->error_pattern_) {
          EXPECT_EQ(field.edit->text(), text) << "a field without change handler";
        }
      }
    } else if (action < 5) {
      const std::vector<Edit*>& rows = matrices[monkey.Below(static_cast<int>(matrices.size()))];
      const int length =
          rows[0] == Main()->puncturing_rows_[0] ? 1 + monkey.Below(8) : 2 + monkey.Below(7);
      for (Edit* row : rows) {
        if (Reachable(row)) {
          Enter(row, monkey.Bits(length));
          ++acted;
        }
      }
    } else if (action < 6) {
      const auto* picked = monkey.PickReachable<platform::UpDown*, platform::UpDown>(
          steppers, [](platform::UpDown* const& u) { return u; });
      if (picked != nullptr) {
        (*picked)->Step(monkey.Chance(0.5) ? 1 : -1);
        ++acted;
      }
    } else {
      const auto* picked = monkey.PickReachable<QAbstractButton*, QAbstractButton>(
          buttons, [](QAbstractButton* const& b) { return b; });
      // "Close" less often, so that the analysis windows get some work.
      const bool close = picked != nullptr && (*picked == PeriodicErrors()->close_button_ ||
                                               *picked == FreeDistance()->close_button_);
      if (picked != nullptr && !(close && monkey.Chance(0.8))) {
        QAbstractButton* button = *picked;
        testing::Click(button);
        ++acted;
        decodes += button == Main()->decode_button_;
        if (button == Main()->trellis_button_ && Trellis() != nullptr && Trellis()->isVisible()) {
          // A few steps through the trellis, then "Close".
          QAbstractButton* const trellis_buttons[] = {
              Trellis()->step_back_button_, Trellis()->step_forward_button_, Trellis()->end_button_,
              Trellis()->show_symbols_};
          for (int i = monkey.Below(6); i > 0; --i) {
            QAbstractButton* trellis_button = trellis_buttons[monkey.Below(4)];
            if (Reachable(trellis_button)) {
              testing::Click(trellis_button);
            }
          }
          Trellis()->view_->viewport()->grab();
          testing::Click(Trellis()->close_button_);
          ++trellis_views;
        }
      }
    }

    ASSERT_TRUE(Main()->isVisible()) << "the application ended";
    ASSERT_EQ(platform::Application::Instance().MainForm(), Main());
    const bool analysis_shown = PeriodicErrors()->isVisible() || FreeDistance()->isVisible();
    ASSERT_FALSE(PeriodicErrors()->isVisible() && FreeDistance()->isVisible());
    ASSERT_EQ(Main()->isEnabled(), !analysis_shown);
    for (; boxes_seen < boxes_.requests().size(); ++boxes_seen) {
      const MessageBoxRequest& box = boxes_.requests()[boxes_seen];
      ASSERT_TRUE(Expected(box)) << "unexpected box \"" << box.text.left(300).toStdString()
                                 << "\", caption \"" << box.caption.toStdString() << "\", flags "
                                 << box.flags;
    }
    for (const testing::ProgressRecorder::Run& run : progress.runs()) {
      ASSERT_TRUE(run.closed) << "a progress dialog outlived its run";
    }
  }
  // The monkey did get around: both analysis windows ran, boxes were answered.
  std::cout << "monkey: " << acted << " steps acted, " << huge << " huge texts, " << decodes
            << " decodes, " << trellis_views << " trellis views, " << progress.runs().size()
            << " analysis runs, " << boxes_.requests().size() << " boxes\n";
  EXPECT_GT(acted, kSteps / 3);
  EXPECT_GT(huge, 0);
  EXPECT_GT(decodes, 10);
  EXPECT_GT(trellis_views, 10);
  EXPECT_GT(progress.runs().size(), 10u);
  EXPECT_GT(boxes_.requests().size(), 10u);
}

}  // namespace
}  // namespace viterbi
