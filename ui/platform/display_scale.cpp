/*
 * Keeps the user's display size in an INI file and passes it to Qt through an environment variable
 * at start-up. The size comes from the command line or the stored setting, and is checked against
 * the fixed steps on both ways in. While the program runs, an application-wide key filter picks a
 * new step from the stored one, saves it and tells the user; the windows on screen keep their size
 * until the next start.
 */
#include "ui/platform/display_scale.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

#include "ui/platform/handler.h"
#include "ui/platform/message_box.h"

namespace viterbi::platform {

namespace {

constexpr char kScaleKey[] = "Darstellung/Groesse";

// QSettings cannot be copied; the returned object is built directly in the caller. Reading and
// writing both come through here and so use the same file.
QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("viterbi"),
                   QStringLiteral("viterbi"));
}

QString StepsText() {
  return QStringLiteral("100, 125, 150, 175 oder 200");
}

}  // namespace

bool IsScaleStep(int percent) {
  return std::find(kScaleSteps.begin(), kScaleSteps.end(), percent) != kScaleSteps.end();
}

int StoredScale() {
  bool ok = false;
  // A missing entry or text that is not a number leaves ok false and so gives 100.
  const int percent = Settings().value(QString::fromLatin1(kScaleKey)).toInt(&ok);
  return ok && IsScaleStep(percent) ? percent : 100;
}

int StoreScale(int percent) {
  QSettings settings = Settings();
  settings.setValue(QString::fromLatin1(kScaleKey), percent);
  settings.sync();
  return percent;
}

int LargerScale(int percent) {
  // The first step above percent: 125 gives 150, and 200 finds none and stays 200.
  const auto next = std::upper_bound(kScaleSteps.begin(), kScaleSteps.end(), percent);
  return next == kScaleSteps.end() ? kScaleSteps.back() : *next;
}

int SmallerScale(int percent) {
  // The first step not below percent, then one back: 150 gives 125, and 100 is already the first
  // and stays.
  const auto next = std::lower_bound(kScaleSteps.begin(), kScaleSteps.end(), percent);
  return next == kScaleSteps.begin() ? kScaleSteps.front() : *(next - 1);
}

ScaleArgument ScaleFromArguments(int argc, char** argv) {
  ScaleArgument argument;
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    if (std::strcmp(argv[i], "--scale") == 0) {
      // Takes the following argument as the value and skips it. A "--scale" at the very end gets
      // "", which fails the number test below and is reported.
      value = i + 1 < argc ? argv[++i] : "";
    } else if (std::strncmp(argv[i], "--scale=", 8) == 0) {
      value = argv[i] + 8;
    } else {
      continue;
    }
    const QString text = QString::fromLocal8Bit(value);
    bool ok = false;
    const int percent = text.toInt(&ok);
    if (!ok || !IsScaleStep(percent)) {
      // Drops a percentage from an earlier valid "--scale", so a result with an error never
      // carries a size as well.
      argument.percent.reset();
      argument.error = QStringLiteral(
                           "viterbi: --scale: '%1' ist keine Darstellungsgröße; "
                           "erlaubt sind %2 (Prozent).")
                           .arg(text, StepsText());
      return argument;
    }
    // The scan goes on, so the last of several valid values wins.
    argument.percent = percent;
  }
  return argument;
}

void ApplyScaleAtStart(int percent) {
  if (percent == 100 || qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
    return;
  }
  // Divided as floating point: 125 becomes "1.25", where whole numbers would give 1.
  qputenv("QT_SCALE_FACTOR", QByteArray::number(percent / 100.0));
}

void ChooseScale(int percent) {
  StoreScale(percent);
  ShowMessage(QStringLiteral("Die Darstellungsgröße ist jetzt %1 %. Sie gilt für alle Fenster "
                             "ab dem nächsten Start von VITERBI.")
                  .arg(percent));
}

namespace {

// Sees every key press of the application before its widget does: a disabled
// window (the main window while an analysis window is open) takes no
// shortcuts of its own.
class ScaleKeys : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) {
      return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Shift is ignored because many keyboards need it to type a plus, and the keypad flag so that
    // its keys count too.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // Auto-repeat is left out, so holding the keys down changes the size by one step only.
    if (modifiers != Qt::ControlModifier || key->isAutoRepeat()) {
      return false;
    }
    int percent = 0;
    switch (key->key()) {
      case Qt::Key_Plus:
      case Qt::Key_Equal:
        // Starts from the stored size, not the one on screen: two presses at 100 store 125, then
        // 150.
        percent = LargerScale(StoredScale());
        break;
      case Qt::Key_Minus:
        percent = SmallerScale(StoredScale());
        break;
      case Qt::Key_0:
        percent = 100;
        break;
      default:
        return false;
    }
    RunHandler([percent] { ChooseScale(percent); });
    // Stops the key here, so the focused widget does not act on it too.
    return true;
  }
};

}  // namespace

void InstallScaleShortcuts(QWidget* main_window) {
  // Goes with the main window, so that a second set of windows does not add a second filter.
  QCoreApplication::instance()->installEventFilter(new ScaleKeys(main_window));
}

}  // namespace viterbi::platform
