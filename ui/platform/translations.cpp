/*
 * Finds the folder of Qt's translations and loads the German catalogue; the caller owns the
 * translator and has to install it before it takes effect.
 */
#include "ui/platform/translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace viterbi::platform {

QString QtTranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> LoadQtGermanTranslation(const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_de"), folder)) {
    return nullptr;
  }
  return translator;
}

}  // namespace viterbi::platform
