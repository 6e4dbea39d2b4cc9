/*
 * Checks how exceptions and messages reach the user: the text shown for an exception, handlers
 * connected by ConnectHandler, calls through RunGuarded, the message box itself and the creation
 * of forms. Tests that expect boxes, or their absence, construct a MessageBoxRecorder first and
 * afterwards read the collected requests with their text, title and flags. The Application
 * instance is shared between tests, so the test that creates forms also releases them.
 */
#include "ui/platform/application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <stdexcept>
#include <string>

#include "ui/platform/conversions.h"
#include "ui/platform/handler.h"
#include "ui/platform/message_box.h"
#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

using testing::Click;
using testing::MessageBoxRecorder;

// The title expected when the caller names none, as with ShowMessage, and on the boxes for
// exceptions.
const QString kTitle = QString::fromUtf8(testing::kTestTitle);

struct DisplayCase {
  const char* name;
  QString message;
  QString shown;
};

std::ostream& operator<<(std::ostream& os, const DisplayCase& c) {
  return os << c.name;
}

class ExceptionDisplayTextTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(ExceptionDisplayTextTest, AddsFullStopAfterCharactersBeyondIt) {
  // The cases fit a comparison of the last character's code with 0x2E, the full stop. A slash is
  // 0x2F and gets one appended, as do digits, letters and umlauts, while a hyphen (0x2D), a
  // closing parenthesis (0x29) and an exclamation mark (0x21) stay as they are. An empty message
  // stays empty.
  EXPECT_EQ(ExceptionDisplayText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ExceptionDisplayTextTest,
    ::testing::Values(
        DisplayCase{"letter", QStringLiteral("Division durch Null"),
                    QStringLiteral("Division durch Null.")},
        DisplayCase{"quote", QStringLiteral("'x' ist kein gültiger Integerwert"),
                    QStringLiteral("'x' ist kein gültiger Integerwert.")},
        DisplayCase{"digit", QStringLiteral("Fehler 5"), QStringLiteral("Fehler 5.")},
        DisplayCase{"slash_after_full_stop", QStringLiteral("a/"), QStringLiteral("a/.")},
        DisplayCase{"umlaut", QStringLiteral("Größe"), QStringLiteral("Größe.")},
        DisplayCase{"full_stop", QStringLiteral("Fertig."), QStringLiteral("Fertig.")},
        DisplayCase{"exclamation", QStringLiteral("Fertig!"), QStringLiteral("Fertig!")},
        DisplayCase{"hyphen", QStringLiteral("a-"), QStringLiteral("a-")},
        DisplayCase{"parenthesis", QStringLiteral("(x)"), QStringLiteral("(x)")},
        DisplayCase{"empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// A receiver whose handlers throw, connected the way the windows connect theirs.
class Thrower : public QObject {
 public:
  void ThrowConvertError() {
    ++calls;
    // "zehn" is no integer, so this throws ConvertError and the next increment is skipped.
    // completed staying at 0 shows that the exception really left the handler.
    StrToInt(QStringLiteral("zehn"));
    ++completed;
  }
  void ThrowForeign() {
    ++calls;
    // An int has no what() and is not derived from std::exception, so nothing but a catch-all can
    // stop it.
    throw 42;
  }
  int calls = 0;
  int completed = 0;
};

TEST(RunHandler, ShowsEscapingExceptionAndReturns) {
  // The recorder has to exist before a handler can throw, so that the request is collected from
  // the first click on.
  MessageBoxRecorder boxes;
  QPushButton button;
  Thrower thrower;
  ConnectHandler(&button, &QPushButton::clicked, &thrower, &Thrower::ThrowConvertError);
  button.show();

  Click(&button);
  // The second click shows that the first exception left the connection and the button working.
  Click(&button);

  EXPECT_EQ(thrower.calls, 2);
  EXPECT_EQ(thrower.completed, 0);
  // The ConvertError message has no full stop of its own; it is added for display. Handlers also
  // pass kMbOk with the error icon, whereas RunGuarded below passes the icon flag alone.
  const MessageBoxRequest expected{QStringLiteral("'zehn' ist kein gültiger Integerwert."), kTitle,
                                   kMbOk | kMbIconError};
  ASSERT_EQ(boxes.requests().size(), 2u);
  EXPECT_EQ(boxes.requests()[0], expected);
  EXPECT_EQ(boxes.requests()[1], expected);
}

TEST(RunHandler, ShowsExceptionsOfAnyType) {
  MessageBoxRecorder boxes;
  QPushButton button;
  Thrower thrower;
  ConnectHandler(&button, &QPushButton::clicked, &thrower, &Thrower::ThrowForeign);
  button.show();
  Click(&button);
  EXPECT_EQ(thrower.calls, 1);
  ASSERT_EQ(boxes.requests().size(), 1u);
  // Only the count and the flags are compared, which leaves the wording for a value without a
  // message open.
  EXPECT_EQ(boxes.requests()[0].flags, kMbOk | kMbIconError);
}

TEST(RunGuarded, ShowsExceptionAndReturnsZero) {
  MessageBoxRecorder boxes;
  Application& application = Application::Instance();
  // The result is 0 with and without an exception, as the third call shows, so it cannot tell the
  // two apart. Only the recorded boxes do: two for three calls.
  EXPECT_EQ(application.RunGuarded([] { throw Exception("Fenster fehlt"); }), 0);
  EXPECT_EQ(application.RunGuarded([] { throw std::runtime_error("kein Speicher."); }), 0);
  EXPECT_EQ(application.RunGuarded([] {}), 0);
  ASSERT_EQ(boxes.requests().size(), 2u);
  // The first text gains a full stop and the second, which already ends with one, is shown
  // unchanged.
  EXPECT_EQ(boxes.requests()[0],
            (MessageBoxRequest{QStringLiteral("Fenster fehlt."), kTitle, kMbIconError}));
  EXPECT_EQ(boxes.requests()[1],
            (MessageBoxRequest{QStringLiteral("kein Speicher."), kTitle, kMbIconError}));
}

TEST(RunGuarded, LetsOtherExceptionsPass) {
  MessageBoxRecorder boxes;
  // A handler connected with ConnectHandler shows a thrown int, but RunGuarded lets it through to
  // the caller and opens no box.
  EXPECT_THROW(Application::Instance().RunGuarded([] { throw 7; }), int);
  EXPECT_TRUE(boxes.requests().empty());
}

TEST(MessageBox, PlainMessageHasTitleAndNoIcon) {
  MessageBoxRecorder boxes;
  ShowMessage(QStringLiteral("Bitte Matrix G auf gleiche Zeilenlängen überprüfen."));
  // A title given explicitly takes the place of the default one, and the line feed has to arrive
  // in the request unchanged.
  MessageBox(QStringLiteral("a\nb"), QStringLiteral("Kanalkodierung"), kMbIconInformation);
  ASSERT_EQ(boxes.requests().size(), 2u);
  EXPECT_EQ(
      boxes.requests()[0],
      (MessageBoxRequest{QStringLiteral("Bitte Matrix G auf gleiche Zeilenlängen überprüfen."),
                         kTitle, kMbOk}));
  // The literal 64 pins the numeric value of kMbIconInformation, not only that the flag is passed
  // on.
  EXPECT_EQ(boxes.requests()[1],
            (MessageBoxRequest{QStringLiteral("a\nb"), QStringLiteral("Kanalkodierung"), 64}));
}

struct IconCase {
  int flags;
  QMessageBox::Icon icon;
};

std::ostream& operator<<(std::ostream& os, const IconCase& c) {
  return os << "flags " << c.flags;
}

class BuildMessageBoxTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(BuildMessageBoxTest, IconFromFlagsAndOneOkButton) {
  // The caller owns the box that is returned, hence the unique_ptr. It is inspected without being
  // shown, so no recorder is needed here.
  const std::unique_ptr<QMessageBox> box(
      BuildMessageBox({QStringLiteral("x\ny\nz"), QStringLiteral("Titel"), GetParam().flags}));
  EXPECT_EQ(box->icon(), GetParam().icon);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Titel"));
  EXPECT_EQ(box->text(), QStringLiteral("x\ny\nz"));
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}

INSTANTIATE_TEST_SUITE_P(Flags, BuildMessageBoxTest,
                         ::testing::Values(IconCase{kMbOk, QMessageBox::NoIcon},
                                           IconCase{kMbIconError, QMessageBox::Critical},
                                           IconCase{kMbIconQuestion, QMessageBox::Question},
                                           IconCase{kMbIconWarning, QMessageBox::Warning},
                                           IconCase{kMbIconInformation, QMessageBox::Information}));

// Forms that record their construction and creation handler.
std::string creation_log;

// Becomes the main form although its FormCreate fails. It logs no deletion, so the log never
// mentions its end.
class FirstForm : public Form {
 public:
  FirstForm()
      : Form(QStringLiteral("Eins"), QSize(200, 100), QPoint(10, 10), BorderIcons::kCloseButton) {}
  void FormCreate() override {
    // Logged before the throw, so the entry proves that FormCreate was entered.
    creation_log += "first:created ";
    throw Exception("Erzeugung gescheitert");
  }
};

class SecondForm : public Form {
 public:
  SecondForm(Form* first, std::string name)
      : Form(QStringLiteral("Zwei"), QSize(200, 100), QPoint(10, 10), BorderIcons::kNone),
        first_(first),
        name_(std::move(name)) {}
  ~SecondForm() override { creation_log += " " + name_ + ":deleted"; }
  // ":created" is added only if the pointer to the first form arrived, so the log also proves that
  // the constructor arguments were in place before FormCreate ran.
  void FormCreate() override { creation_log += name_ + (first_ != nullptr ? ":created" : ""); }

 private:
  Form* first_;
  std::string name_;
};

TEST(CreateForm, RunsFormCreateWithTheArgumentsAndFirstBecomesMain) {
  MessageBoxRecorder boxes;
  Application& application = Application::Instance();
  // The log is a global that outlives a single test, for example when tests are repeated, so it
  // starts empty here.
  creation_log.clear();
  FirstForm& first = application.CreateForm<FirstForm>();
  SecondForm& second = application.CreateForm<SecondForm>(&first, "second");
  Form* const first_form = &first;
  Form* const second_form = &second;

  EXPECT_EQ(creation_log, "first:created second:created");
  EXPECT_EQ(application.MainForm(), first_form);
  // The exception of the first FormCreate was shown and creation went on.
  ASSERT_EQ(boxes.requests().size(), 1u);
  EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("Erzeugung gescheitert."));
  EXPECT_FALSE(first_form->isVisible());
  EXPECT_FALSE(second_form->isVisible());
  // A QWidget that was never shown normally has no window handle. The forms need theirs while
  // still hidden, because the transient parent is a relation between QWindow objects.
  ASSERT_NE(second_form->windowHandle(), nullptr);
  EXPECT_EQ(second_form->windowHandle()->transientParent(), first_form->windowHandle());

  // The application owns the forms. This call deletes the second one, as its destructor's log
  // entry shows, so the references and pointers above must not be used afterwards.
  application.ReleaseForms();
  EXPECT_EQ(creation_log, "first:created second:created second:deleted");
  EXPECT_EQ(application.MainForm(), nullptr);
}

}  // namespace
}  // namespace viterbi::platform
