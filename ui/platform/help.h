#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace viterbi::platform {

// The application's help, opened at a section (an anchor of the help text).
// Like the message boxes it goes through one replaceable opener: the start-up
// installs the one that shows the help window; tests install a recorder.
// Without an opener, OpenHelp does nothing.
using HelpOpener = std::function<void(const QString& section)>;

// Installs `opener` (an empty function removes it) and returns the previous one.
HelpOpener SetHelpOpener(HelpOpener opener);

// Opens the help at `section` through the installed opener.
void OpenHelp(const QString& section);

// F1 anywhere in the top-level window of `window` opens the help at `section`
// (through RunHandler). A later call for the same window replaces the section.
// A window calls it once, in its constructor:
//   platform::SetHelpSection(this, help::kTrellisWindow);
void SetHelpSection(QWidget* window, const QString& section);

// The section F1 opens in the top-level window of `window`; empty when none
// was set.
QString HelpSection(const QWidget* window);

}  // namespace viterbi::platform
