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
#include "ui/TrellisForm.h"
#include "ui/platform/edit.h"
#include "ui/platform/up_down.h"
#include "windows_fixture.h"

namespace viterbi {
namespace {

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
  return box.text.startsWith(QStringLiteral("Die Empfangsfolge ist zu lang zum Dekodieren")) ||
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
      {Form1->Edit1, FieldKind::kSequence},     {Form1->Edit2, FieldKind::kSequence},
      {Form1->Edit8, FieldKind::kSequence},     {Form1->Edit3, FieldKind::kSequence},
      {Form1->Edit4, FieldKind::kText},         {Form1->Edit5, FieldKind::kGeneratorRow},
      {Form1->Edit6, FieldKind::kGeneratorRow}, {Form1->Edit7, FieldKind::kGeneratorRow},
      {Form1->Edit9, FieldKind::kPunctureRow},  {Form1->Edit10, FieldKind::kPunctureRow},
      {Form1->Edit11, FieldKind::kPunctureRow}, {Form2->Edit1, FieldKind::kSmallNumber},
      {Form2->Edit2, FieldKind::kSmallNumber},  {Form2->Edit3, FieldKind::kSmallNumber},
      {Form2->Edit4, FieldKind::kSmallNumber},  {Form2->Edit5, FieldKind::kText},
      {Form3->Edit5, FieldKind::kGeneratorRow}, {Form3->Edit6, FieldKind::kGeneratorRow},
      {Form3->Edit7, FieldKind::kGeneratorRow}, {Form3->Edit1, FieldKind::kSmallNumber},
      {Form3->Edit2, FieldKind::kPeriod},
  };
  // Every button but "Quit", which would end the application.
  const std::vector<QAbstractButton*> buttons = {
      Form1->Button1,   Form1->Button3,      Form1->Button4,      Form1->Button5,
      Form1->Button6,   Form1->Button7,      Form1->Button8,      Form1->CheckBox1,
      Form1->CheckBox2, Form1->RadioButton1, Form1->RadioButton2, Form2->Button1,
      Form2->Button2,   Form3->Button1,      Form3->Button2,      Form1->Button9};
  const std::vector<platform::UpDown*> steppers = {Form2->UpDown1, Form2->UpDown2, Form2->UpDown3,
                                                   Form2->UpDown4, Form3->UpDown1, Form3->UpDown2};
  // Three rows of one length, as a user enters a whole matrix.
  const std::vector<std::vector<Edit*>> matrices = {{Form1->Edit5, Form1->Edit6, Form1->Edit7},
                                                    {Form1->Edit9, Form1->Edit10, Form1->Edit11},
                                                    {Form3->Edit5, Form3->Edit6, Form3->Edit7}};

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
        if (field.edit != Form1->Edit1 && field.edit != Form1->Edit2 &&
            field.edit != Form1->Edit8) {
          EXPECT_EQ(field.edit->text(), text) << "a field without change handler";
        }
      }
    } else if (action < 5) {
      const std::vector<Edit*>& rows = matrices[monkey.Below(static_cast<int>(matrices.size()))];
      const int length = rows[0] == Form1->Edit9 ? 1 + monkey.Below(8) : 2 + monkey.Below(7);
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
      const bool close =
          picked != nullptr && (*picked == Form2->Button1 || *picked == Form3->Button1);
      if (picked != nullptr && !(close && monkey.Chance(0.8))) {
        QAbstractButton* button = *picked;
        testing::Click(button);
        ++acted;
        decodes += button == Form1->Button5;
        if (button == Form1->Button9 && TrellisForm != nullptr && TrellisForm->isVisible()) {
          // A few steps through the trellis, then "Close".
          QAbstractButton* const trellis_buttons[] = {TrellisForm->Button1, TrellisForm->Button2,
                                                      TrellisForm->Button3, TrellisForm->CheckBox1};
          for (int i = monkey.Below(6); i > 0; --i) {
            QAbstractButton* trellis_button = trellis_buttons[monkey.Below(4)];
            if (Reachable(trellis_button)) {
              testing::Click(trellis_button);
            }
          }
          TrellisForm->View1->viewport()->grab();
          testing::Click(TrellisForm->Button5);
          ++trellis_views;
        }
      }
    }

    ASSERT_TRUE(Form1->isVisible()) << "the application ended";
    ASSERT_EQ(platform::Application::Instance().MainForm(), Form1);
    const bool analysis_shown = Form2->isVisible() || Form3->isVisible();
    ASSERT_FALSE(Form2->isVisible() && Form3->isVisible());
    ASSERT_EQ(Form1->isEnabled(), !analysis_shown);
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
