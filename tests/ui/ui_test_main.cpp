// Main of the user-interface tests: a headless Qt application (the offscreen
// platform with two monitors side by side, or the one monitor that
// VITERBI_TEST_SCREEN names, e.g. "1366x768") and the application object that
// the windows need.

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ui/platform/application.h"
#include "ui_test_support.h"

namespace {

// Monitor A holds the designed positions of all windows; monitor B does not
// begin at the desktop origin.
constexpr char kScreens[] = R"({
  "windowFrameMargins": false,
  "screens": [
    {"name": "A", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},
    {"name": "B", "x": 1280, "y": 0, "width": 800, "height": 600, "logicalDpi": 96}
  ]
})";

// The monitors as the offscreen platform's configuration.
QByteArray ScreensConfig() {
  const QByteArray size = qgetenv("VITERBI_TEST_SCREEN");
  const qsizetype times = size.indexOf('x');
  if (times <= 0) {
    return kScreens;
  }
  return R"({"windowFrameMargins": false, "screens": [{"name": "A", "x": 0, "y": 0, "width": )" +
         size.left(times) + R"(, "height": )" + size.mid(times + 1) + R"(, "logicalDpi": 96}]})";
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir folder;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (folder.isValid() && (platform.isEmpty() || platform == "offscreen")) {
    QFile config(folder.filePath(QStringLiteral("screens.json")));
    if (config.open(QIODevice::WriteOnly)) {
      config.write(ScreensConfig());
      config.close();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
  }
  // Settings (the display size) go to the temporary folder, never to the
  // user's configuration.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
  viterbi::platform::Application application(argc, argv);
  application.SetTitle(QString::fromUtf8(viterbi::testing::kTestTitle));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
