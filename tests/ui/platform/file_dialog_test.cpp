/*
 * Checks that a save dialog's folder is remembered, both in LastSaveFolder() and in the settings.
 * One test saves an image, cancels a second dialog and saves a CSV file, in that order, because
 * the cancelled step needs a folder already stored. Each SaveFileAnswers lives in its own block,
 * so no two answers overlap.
 */
#include "ui/platform/file_dialog.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

// Reads the key through its own QSettings instead of LastSaveFolder(), so the stored value is
// checked independently.
QString StoredFolder() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("viterbi"),
                   QStringLiteral("viterbi"))
      .value(QStringLiteral("Dateien/Ordner"))
      .toString();
}

// The dialog opens where the last file went, also after a new start (the
// folder is kept in the settings); a cancelled dialog changes nothing.
TEST(AskSaveFileName, OpensInTheFolderLastSavedTo) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Folien")));
  const QString slides = QDir(root.path()).filePath(QStringLiteral("Folien"));
  {
    testing::SaveFileAnswers answers(QDir(slides).filePath(QStringLiteral("trellis.png")));
    EXPECT_EQ(AskImageFileName(nullptr, QStringLiteral("trellis.png")),
              QDir(slides).filePath(QStringLiteral("trellis.png")));
    ASSERT_EQ(answers.requests().size(), 1u);
  }
  EXPECT_EQ(StoredFolder(), slides);
  {
    // Braces are needed: with parentheses, QString() would make this a function declaration.
    testing::SaveFileAnswers cancelled{QString()};
    EXPECT_TRUE(AskImageFileName(nullptr, QStringLiteral("bild.png")).isEmpty());
    ASSERT_EQ(cancelled.requests().size(), 1u);
    EXPECT_EQ(LastSaveFolder(), slides);
    EXPECT_EQ(cancelled.requests()[0].suggested_name, QStringLiteral("bild.png"));
  }
  {
    testing::SaveFileAnswers answers(QDir(root.path()).filePath(QStringLiteral("werte.csv")));
    SaveCsvAs(nullptr, QStringLiteral("werte"), "a;b\n");
    ASSERT_EQ(answers.requests().size(), 1u);
  }
  EXPECT_EQ(StoredFolder(), QDir(root.path()).absolutePath());
  EXPECT_EQ(LastSaveFolder(), StoredFolder());
}

}  // namespace
}  // namespace viterbi::platform
