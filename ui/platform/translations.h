#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace viterbi::platform {

// Qt's own German texts for its standard dialogs and buttons ("Abbrechen",
// "Speichern", the file dialog, ...), from Debian's qt6-translations-l10n.
// The application's own texts are German already; these cover what Qt draws.

// The folder Qt's translations are installed in.
QString QtTranslationsFolder();

// Loads qtbase_de.qm from `folder`. Returns nullptr when it is missing or
// unreadable; Qt's built-in English texts then stay.
std::unique_ptr<QTranslator> LoadQtGermanTranslation(
    const QString& folder = QtTranslationsFolder());

}  // namespace viterbi::platform
