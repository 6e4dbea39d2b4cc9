/*
 * Keeps one opener for the whole process and, for each top-level window given a section, one F1
 * shortcut that carries the section as a property. Pressing F1 reads the property at that moment
 * and passes it to the opener installed then, so both can change after the shortcut was made.
 */
#include "ui/platform/help.h"

#include <QKeySequence>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

#include <utility>

#include "ui/platform/handler.h"

namespace viterbi::platform {

namespace {

// The F1 shortcut is a child of the top-level window with this name; it keeps
// the section in a property of the same name.
constexpr char kHelpShortcut[] = "viterbi_help_section";

HelpOpener& InstalledOpener() {
  static HelpOpener opener;
  return opener;
}

QShortcut* FindHelpShortcut(const QWidget* window) {
  // A deeper search could return the shortcut of a dialog parented to this window, and setting a
  // section here would then change the dialog's.
  return window->window()->findChild<QShortcut*>(QString::fromLatin1(kHelpShortcut),
                                                 Qt::FindDirectChildrenOnly);
}

}  // namespace

HelpOpener SetHelpOpener(HelpOpener opener) {
  return std::exchange(InstalledOpener(), std::move(opener));
}

void OpenHelp(const QString& section) {
  if (const HelpOpener& opener = InstalledOpener()) {
    opener(section);
  }
}

void SetHelpSection(QWidget* window, const QString& section) {
  QShortcut* shortcut = FindHelpShortcut(window);
  if (shortcut == nullptr) {
    shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window->window());
    shortcut->setObjectName(QString::fromLatin1(kHelpShortcut));
    shortcut->setContext(Qt::WindowShortcut);
    // The shortcut is also the context of the connection, so the captured pointer is not used
    // after its deletion.
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [shortcut] {
      RunHandler([shortcut] { OpenHelp(shortcut->property(kHelpShortcut).toString()); });
    });
  }
  shortcut->setProperty(kHelpShortcut, section);
}

QString HelpSection(const QWidget* window) {
  const QShortcut* shortcut = FindHelpShortcut(window);
  return shortcut == nullptr ? QString() : shortcut->property(kHelpShortcut).toString();
}

}  // namespace viterbi::platform
