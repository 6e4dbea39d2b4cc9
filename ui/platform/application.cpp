#include "ui/platform/application.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTranslator>
#include <QWindow>

#include <cassert>
#include <exception>

#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/message_box.h"
#include "ui/platform/translations.h"

namespace viterbi::platform {

namespace {

Application* g_instance = nullptr;

// Qt's application with a last guard around event delivery. Handlers guard
// themselves (RunHandler); this only catches what an overridden event function
// lets escape, so that it does not tear the process down.
class GuardedQApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
      Application::Instance().ShowException(exception);
    } catch (...) {
      Application::Instance().ShowException(QStringLiteral("Unbekannte Ausnahme"));
    }
    return false;
  }
};

}  // namespace

Application::Application(int& argc, char** argv) {
  assert(g_instance == nullptr && "one Application per process");
  qt_application_ = std::make_unique<GuardedQApplication>(argc, argv);
  // One look on every desktop, so that the pixel layout of the windows holds.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
  }
  QApplication::setFont(WindowFont());
  QApplication::setQuitOnLastWindowClosed(false);
  if (std::unique_ptr<QTranslator> german = LoadQtGermanTranslation()) {
    QCoreApplication::installTranslator(german.get());
    german.release()->setParent(qt_application_.get());
  }
  g_instance = this;
}

Application::~Application() {
  ReleaseForms();
  g_instance = nullptr;
}

Application& Application::Instance() {
  assert(g_instance != nullptr && "no Application has been created");
  return *g_instance;
}

void Application::AdoptForm(std::unique_ptr<Form> form) {
  Form* created = form.get();
  forms_.push_back(std::move(form));
  if (main_form_ == nullptr) {
    main_form_ = created;
  } else {
    // Keeps the form above the main form on the desktop, without making it a
    // child widget (a child would be disabled together with the main form).
    created->winId();
    main_form_->winId();
    created->windowHandle()->setTransientParent(main_form_->windowHandle());
  }
  RunHandler([created] { created->FormCreate(); });
}

int Application::Run() {
  if (main_form_ != nullptr) {
    main_form_->show();
    QApplication::exec();
  }
  return 0;
}

void Application::ReleaseForms() {
  while (!forms_.empty()) {
    std::unique_ptr<Form> form = std::move(forms_.back());
    forms_.pop_back();
    if (form.get() == main_form_) {
      main_form_ = nullptr;
    }
    form.reset();
  }
}

int Application::RunGuarded(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const std::exception& exception) {
    ShowException(exception);
  }
  return 0;
}

void Application::ShowException(const std::exception& exception) {
  ShowException(QString::fromUtf8(exception.what()));
}

void Application::ShowException(const QString& message) {
  MessageBox(ExceptionDisplayText(message), title_, kMbOk | kMbIconError);
}

QString ExceptionDisplayText(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') {
    return message + u'.';
  }
  return message;
}

}  // namespace viterbi::platform
