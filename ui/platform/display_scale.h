#pragma once

// One display size for every window, for a projector: a percentage of the
// designed size that scales fonts, positions, sizes, the help text and the
// charts alike. It is Qt's own scale factor (QT_SCALE_FACTOR), set before the
// application starts, so a new size takes effect at the next start; 100 %
// leaves every window exactly as designed.
//
// In main(), before the application object:
//   const ScaleArgument argument = ScaleFromArguments(argc, argv);  // "--scale 150"
//   if (!argument.error.isEmpty()) { print it; return 2; }
//   ApplyScaleAtStart(argument.percent ? StoreScale(*argument.percent) : StoredScale());
// and once the main window exists:
//   InstallScaleShortcuts(main_window);  // Ctrl + Plus, Ctrl + Minus, Ctrl + 0

#include <QString>

#include <array>
#include <optional>

class QWidget;

namespace viterbi::platform {

inline constexpr std::array<int, 5> kScaleSteps = {100, 125, 150, 175, 200};

bool IsScaleStep(int percent);

// The size the user chose (QSettings, "Darstellung/Groesse"), 100 when none
// or a value that is not a step.
int StoredScale();
// Remembers `percent` (a step) for the next starts and returns it.
int StoreScale(int percent);

// The next step up or down from `percent`; the same at either end.
int LargerScale(int percent);
int SmallerScale(int percent);

// "--scale 150" or "--scale=150" among the arguments: the percentage, or an
// error in German when the value is not a step. Nothing when not given.
struct ScaleArgument {
  std::optional<int> percent;
  QString error;
};
ScaleArgument ScaleFromArguments(int argc, char** argv);

// Sets QT_SCALE_FACTOR for `percent` unless the user has set it already; 100
// sets nothing. Call before the Qt application exists.
void ApplyScaleAtStart(int percent);

// Chooses `percent` (a step): remembers it and says in one German message that
// it applies at the next start ("Die Darstellungsgröße ist jetzt 150 %. ...").
void ChooseScale(int percent);

// Ctrl + Plus (also Ctrl + = and the keypad's), Ctrl + Minus and Ctrl + 0 in
// every window of the application, also while the main window is disabled:
// ChooseScale of the next larger, the next smaller and 100 %. The keys stay
// while `main_window` lives.
void InstallScaleShortcuts(QWidget* main_window);

}  // namespace viterbi::platform
