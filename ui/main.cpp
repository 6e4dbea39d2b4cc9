#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

#include "ui/platform/application.h"
#include "ui/platform/display_scale.h"
#include "ui/startup.h"

namespace {

// Qt aborts with a long diagnostic when it finds no window system; say it
// plainly instead.
bool WindowSystemReachable(int argc, char** argv) {
#if defined(Q_OS_LINUX)
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0) {
      return true;
    }
  }
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
  (void)argc;
  (void)argv;
  return true;
#endif
}

bool AskedForVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so that it works without a display.
  if (AskedForVersion(argc, argv)) {
    std::printf("viterbi %s\n", VITERBI_VERSION);
    return 0;
  }
  if (!WindowSystemReachable(argc, argv)) {
    std::fputs(
        "VITERBI is a desktop application and needs a graphical session: no display found "
        "(DISPLAY or WAYLAND_DISPLAY is not set).\n",
        stderr);
    return 1;
  }
  // The display size: from --scale (and remembered), else the one set before.
  const viterbi::platform::ScaleArgument scale = viterbi::platform::ScaleFromArguments(argc, argv);
  if (!scale.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", scale.error.toLocal8Bit().constData());
    return 2;
  }
  viterbi::platform::ApplyScaleAtStart(scale.percent ? viterbi::platform::StoreScale(*scale.percent)
                                                     : viterbi::platform::StoredScale());
  viterbi::platform::Application application(argc, argv);
  // Lets the desktop find the entry and icon of the running application.
  QGuiApplication::setDesktopFileName(QStringLiteral(VITERBI_APP_ID));
  return viterbi::RunViterbi(application);
}
