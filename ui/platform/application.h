#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/platform/form.h"

class QApplication;

namespace viterbi::platform {

// The application object: owns Qt's application and the windows, and runs the
// message loop. Exactly one exists while the program runs; create it first.
//
// Start-up with it:
//   Application application(argc, argv);
//   return application.RunGuarded([&] {
//     application.SetTitle("VITERBI");
//     MainWindow& main = application.CreateForm<MainWindow>();  // the main form
//     application.CreateForm<OtherWindow>(&main);  // arguments go to its constructor
//     application.Run();  // returns when the main form has closed
//   });
class Application {
 public:
  // Initialises Qt with the Fusion style, the window font (fonts.h) and Qt's
  // German texts for its standard dialogs where installed (translations.h).
  // The windows stay open until the main one closes, not the last one.
  Application(int& argc, char** argv);
  // Destroys the forms (last created first), then Qt's application.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& Instance();

  // The title is the caption of the plain message box and of the exception
  // display.
  void SetTitle(const QString& title) { title_ = title; }
  const QString& Title() const { return title_; }

  // Creates a form of class TForm from `arguments`, runs its FormCreate and
  // returns it (FormCreate runs through RunHandler, so an exception in it is
  // shown and creation goes on). The first form created becomes the main
  // form; later ones stay above it on the desktop. The application owns the
  // forms; ReleaseForms and the destructor delete them.
  template <typename TForm, typename... Arguments>
  TForm& CreateForm(Arguments&&... arguments);

  Form* MainForm() const { return main_form_; }

  // Shows the main form and runs the message loop until the main form closes.
  // Returns 0.
  int Run();

  // Deletes every form, last created first.
  void ReleaseForms();

  // Runs `steps`; an exception of the platform's exception class (every
  // std::exception; exceptions.h derives from it) that escapes them is shown in
  // the standard exception display. Other exceptions pass. Returns 0 either way.
  int RunGuarded(const std::function<void()>& steps);

  // The standard exception display: a modal box with the title as caption, the
  // error icon and one OK button, showing ExceptionDisplayText of the message.
  void ShowException(const std::exception& exception);
  void ShowException(const QString& message);

 private:
  void AdoptForm(std::unique_ptr<Form> form);

  std::unique_ptr<QApplication> qt_application_;
  QString title_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_form_ = nullptr;
};

// The text of the exception display: `message` with a full stop added when its
// last character comes after "." in character order ("Division durch Null" ->
// "Division durch Null."; "Fertig!" and "Fertig." stay as they are).
QString ExceptionDisplayText(const QString& message);

template <typename TForm, typename... Arguments>
TForm& Application::CreateForm(Arguments&&... arguments) {
  static_assert(std::is_base_of_v<Form, TForm>, "CreateForm creates forms only");
  auto form = std::make_unique<TForm>(std::forward<Arguments>(arguments)...);
  TForm& created = *form;
  AdoptForm(std::move(form));
  return created;
}

}  // namespace viterbi::platform
