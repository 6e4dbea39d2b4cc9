#include "ui/platform/help.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "ui/platform/form.h"
#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

class PlainForm : public Form {
 public:
  PlainForm() : Form(QStringLiteral("Test"), QSize(200, 100), QPoint(10, 10), BorderIcons::kNone) {
    field_ = new QLineEdit(this);
    field_->setGeometry(8, 8, 120, 21);
  }
  QLineEdit* field_;
};

// Records the sections opened during its lifetime instead of opening them.
class HelpRecorder {
 public:
  HelpRecorder()
      : previous_(SetHelpOpener([this](const QString& section) { sections_.push_back(section); })) {
  }
  ~HelpRecorder() { SetHelpOpener(std::move(previous_)); }
  HelpRecorder(const HelpRecorder&) = delete;
  HelpRecorder& operator=(const HelpRecorder&) = delete;

  const std::vector<QString>& sections() const { return sections_; }

 private:
  std::vector<QString> sections_;
  HelpOpener previous_;
};

// A shown, active form: F1 is a window shortcut.
void ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

TEST(HelpSection, F1AnywhereInTheWindowOpensItsSection) {
  HelpRecorder help;
  PlainForm form;
  EXPECT_EQ(HelpSection(&form), QString());
  SetHelpSection(form.field_, QStringLiteral("abschnitt"));  // any widget names its window
  EXPECT_EQ(HelpSection(&form), QStringLiteral("abschnitt"));
  ShowActive(&form);

  form.field_->setFocus();
  QTest::keyClick(form.field_, Qt::Key_F1);
  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_EQ(help.sections(),
            (std::vector<QString>{QStringLiteral("abschnitt"), QStringLiteral("abschnitt")}));
  EXPECT_EQ(form.field_->text(), QString());
}

TEST(HelpSection, ALaterCallReplacesTheSection) {
  HelpRecorder help;
  PlainForm form;
  SetHelpSection(&form, QStringLiteral("erster"));
  SetHelpSection(&form, QStringLiteral("zweiter"));
  ShowActive(&form);
  QTest::keyClick(&form, Qt::Key_F1);
  // One shortcut: two for the same key would block each other.
  EXPECT_EQ(help.sections(), std::vector<QString>{QStringLiteral("zweiter")});
}

TEST(HelpSection, OtherWindowsAndOtherKeysOpenNothing) {
  HelpRecorder help;
  PlainForm with_help;
  PlainForm without_help;
  SetHelpSection(&with_help, QStringLiteral("abschnitt"));
  ShowActive(&with_help);
  ShowActive(&without_help);
  QTest::keyClick(without_help.field_, Qt::Key_F1);
  QTest::keyClick(without_help.field_, Qt::Key_F2);
  EXPECT_TRUE(help.sections().empty());
}

TEST(OpenHelp, WithoutAnOpenerDoesNothing) {
  const HelpOpener previous = SetHelpOpener({});
  OpenHelp(QStringLiteral("abschnitt"));  // must neither crash nor show anything
  EXPECT_FALSE(SetHelpOpener(previous));
}

// An opener that throws is shown in the exception display; the key press
// does not tear down the application.
TEST(HelpSection, AnExceptionInTheOpenerIsShown) {
  testing::MessageBoxRecorder boxes;
  const HelpOpener previous =
      SetHelpOpener([](const QString&) { throw std::runtime_error("Hilfe fehlt"); });
  PlainForm form;
  SetHelpSection(&form, QStringLiteral("abschnitt"));
  ShowActive(&form);
  QTest::keyClick(&form, Qt::Key_F1);
  SetHelpOpener(previous);
  ASSERT_EQ(boxes.requests().size(), 1u);
  EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("Hilfe fehlt."));
}

}  // namespace
}  // namespace viterbi::platform
