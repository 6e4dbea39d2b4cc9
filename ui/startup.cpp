#include "ui/startup.h"

#include <QString>

#include <string>

#include "engine/engine_messages.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/platform/application.h"
#include "ui/platform/message_box.h"

namespace viterbi {

void InstallEngineMessageBox() {
  SetMessageHandler(
      [](const std::string& text) { platform::ShowMessage(QString::fromUtf8(text)); });
}

int RunViterbi(platform::Application& application) {
  return application.RunGuarded([&application] {
    application.SetTitle(QStringLiteral("VITERBI"));
    InstallEngineMessageBox();
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
    application.Run();
  });
}

}  // namespace viterbi
