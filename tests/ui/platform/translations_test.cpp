/*
 * Checks that Qt's own German texts are found and in use. The button tests read the captions of a
 * QDialogButtonBox and so depend on the translation the application has already loaded; the loader
 * tests call LoadQtGermanTranslation directly, with the default folder and with folders that hold
 * no translation.
 */
#include "ui/platform/translations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <ostream>

#include "ui_test_support.h"

namespace viterbi::platform {
namespace {

struct StandardButtonCase {
  const char* name;
  QDialogButtonBox::StandardButton button;
  const char* text;  // UTF-8
};

std::ostream& operator<<(std::ostream& os, const StandardButtonCase& c) {
  return os << c.name;
}

// What the file dialogs, message boxes and progress dialogs of Qt show.
const StandardButtonCase kStandardButtons[] = {
    {"cancel", QDialogButtonBox::Cancel, "&Abbrechen"},
    {"save", QDialogButtonBox::Save, "S&peichern"},
    {"open", QDialogButtonBox::Open, "&Öffnen"},
    {"close", QDialogButtonBox::Close, "Schl&ießen"},
    {"yes", QDialogButtonBox::Yes, "&Ja"},
    {"no", QDialogButtonBox::No, "&Nein"},
};

class StandardButtonTest : public ::testing::TestWithParam<StandardButtonCase> {};

// The application object of the test main has loaded Qt's German texts.
TEST_P(StandardButtonTest, ReadsGerman) {
  QDialogButtonBox box(GetParam().button);
  QPushButton* button = box.button(GetParam().button);
  ASSERT_NE(button, nullptr);
  // Leaves the mnemonic out of the comparison: "S&peichern" and "&Speichern" both become
  // "Speichern". The expected text is decoded as UTF-8 because of the umlaut in "Öffnen".
  EXPECT_EQ(button->text().remove(u'&'), QString::fromUtf8(GetParam().text).remove(u'&'));
}

INSTANTIATE_TEST_SUITE_P(Qt, StandardButtonTest, ::testing::ValuesIn(kStandardButtons),
                         [](const ::testing::TestParamInfo<StandardButtonCase>& info) {
                           return info.param.name;
                         });

TEST(LoadQtGermanTranslation, FindsQtsGermanTexts) {
  const std::unique_ptr<QTranslator> translator = LoadQtGermanTranslation();
  // Prints the folder that was searched, the first thing to know when the file is not found.
  ASSERT_NE(translator, nullptr) << QtTranslationsFolder().toStdString();
  // Accepts "de" as well as a regional form such as "de_DE".
  EXPECT_TRUE(translator->language().startsWith(QStringLiteral("de")))
      << translator->language().toStdString();
}

TEST(LoadQtGermanTranslation, MissingFileGivesNothing) {
  QTemporaryDir empty_folder;
  ASSERT_TRUE(empty_folder.isValid());
  // Covers a folder that exists but is empty; the next line covers one that does not exist. Both
  // must give a null pointer, not an empty translator.
  EXPECT_EQ(LoadQtGermanTranslation(empty_folder.path()), nullptr);
  EXPECT_EQ(LoadQtGermanTranslation(empty_folder.filePath(QStringLiteral("nicht-da"))), nullptr);
}

}  // namespace
}  // namespace viterbi::platform
