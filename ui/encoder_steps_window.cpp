/*
 * Steps through one encoding, drawing a circuit picture for each step. ShowEncoding has to succeed
 * first; until then code_ is empty, and GoToStep and ShowTrellis return at once. The buttons, the
 * slider and the trellis window's observer all end in GoToStep, which draws the picture and then
 * brings slider, caption and buttons into line with it. ShowTrellis encodes the same information
 * and ties a second window to step_.
 */
#include "ui/encoder_steps_window.h"

#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "diagrams/encoder_circuit.h"
#include "engine/encoding.h"
#include "engine/engine_messages.h"
#include "ui/help_sections.h"
#include "ui/picture_view.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/trellis_window.h"

namespace viterbi {

EncoderStepsWindow::EncoderStepsWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Kodiererschaltung Schritt für Schritt"), QSize(760, 520),
                QPoint(180, 120)) {
  area_ = new QScrollArea(this);
  area_->setGeometry(8, 8, 744, 440);
  area_->setBackgroundRole(QPalette::Base);
  area_->setAlignment(Qt::AlignCenter);
  view_ = new PictureView(area_);
  area_->setWidget(view_);

  step_back_button_ =
      platform::NewButton(this, QRect(8, 456, 110, 25), QStringLiteral("Schritt zurück"));
  step_slider_ = new QSlider(Qt::Horizontal, this);
  step_slider_->setGeometry(126, 458, 300, 22);
  // A click beside the handle moves by the page step; Qt's default of 10 would skip steps.
  step_slider_->setPageStep(1);
  step_forward_button_ =
      platform::NewButton(this, QRect(434, 456, 110, 25), QStringLiteral("Schritt vor"));
  step_label_ = new platform::Label(this, QPoint(556, 461), QString());
  save_image_button_ =
      platform::NewButton(this, QRect(8, 488, 120, 25), QStringLiteral("Bild speichern ..."));
  trellis_button_ =
      platform::NewButton(this, QRect(136, 488, 97, 25), QStringLiteral("Trellis ..."));
  close_button_ = platform::NewButton(this, QRect(687, 488, 65, 25), QStringLiteral("Close"));

  platform::SetTabOrder({step_back_button_, step_slider_, step_forward_button_, save_image_button_,
                         trellis_button_, close_button_});
  step_forward_button_->setFocus();

  platform::ConnectHandler(step_back_button_, &QPushButton::clicked, this,
                           &EncoderStepsWindow::StepBack);
  platform::ConnectHandler(step_forward_button_, &QPushButton::clicked, this,
                           &EncoderStepsWindow::StepForward);
  platform::ConnectHandler(step_slider_, &QSlider::valueChanged, this,
                           &EncoderStepsWindow::SliderMoved);
  platform::ConnectHandler(save_image_button_, &QPushButton::clicked, this,
                           &EncoderStepsWindow::SaveImageAs);
  platform::ConnectHandler(trellis_button_, &QPushButton::clicked, this,
                           &EncoderStepsWindow::ShowTrellis);
  platform::SetHelpSection(this, QString::fromLatin1(help::kMainWindow));
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this,
                           &EncoderStepsWindow::CloseWindow);
}

void EncoderStepsWindow::FormCreate() {
  PlaceOnMonitor();
}

// Both checks come before the first assignment to a member, so a refusal keeps the previous
// encoding with its matching step count.
bool EncoderStepsWindow::ShowEncoding(const CodeRows& code, const BitString& information) {
  const Checked<Code> made = MakeBinaryCode(code);
  if (!ReportRefusal(made)) {
    return false;
  }
  // Step 1 exists for every sequence the layout takes: m >= 1.
  if (!ReportRefusal(diagrams::EncoderStep(*made, information, 1))) {
    return false;
  }
  code_ = *made;
  information_ = information;
  // One step per information bit and one per tail bit: 4 bits with memory 2 give 6 steps.
  steps_ = information.size() + made->Memory();
  {
    // setRange pulls the value into the new range and signals the change. Going from step 10 to a
    // range of 1 to 6 would otherwise draw step 6 through SliderMoved before step 1.
    const QSignalBlocker blocker(step_slider_);
    step_slider_->setRange(1, static_cast<int>(steps_));
  }
  step_ = 0;
  GoToStep(1);
  return true;
}

void EncoderStepsWindow::GoToStep(std::size_t step) {
  if (!code_) {
    return;
  }
  // steps_ is at least 1 once code_ is set, as clamp needs. With 6 steps, 0 becomes 1 and 7
  // becomes 6, so StepForward needs no limit of its own.
  step = std::clamp<std::size_t>(step, 1, steps_);
  const Checked<diagrams::CircuitLayout> layout =
      diagrams::EncoderCircuitStep(*code_, information_, step);
  if (!ReportRefusal(layout)) {
    return;
  }
  step_ = step;
  view_->SetPicture(layout->picture);
  {
    // Without the blocker setValue would call SliderMoved, which would enter GoToStep again and
    // draw the same step twice.
    const QSignalBlocker blocker(step_slider_);
    step_slider_->setValue(static_cast<int>(step));
  }
  QString text = QStringLiteral("Schritt %1 von %2").arg(step).arg(steps_);
  // Steps 1 to L consume the information bits; with L = 4 and memory 2, steps 5 and 6 are marked.
  if (step > information_.size()) {
    text += QStringLiteral(" (Tailbit)");
  }
  step_label_->SetCaption(text);
  step_back_button_->setEnabled(step > 1);
  step_forward_button_->setEnabled(step < steps_);
}

void EncoderStepsWindow::StepBack() {
  // step_ is unsigned: 0 - 1 would wrap to a huge number, which GoToStep would clamp to the last
  // step.
  GoToStep(step_ > 1 ? step_ - 1 : 1);
}

void EncoderStepsWindow::StepForward() {
  GoToStep(step_ + 1);
}

void EncoderStepsWindow::SliderMoved() {
  GoToStep(static_cast<std::size_t>(step_slider_->value()));
}

void EncoderStepsWindow::SaveImageAs() {
  SavePictureAs(this, view_->Picture(),
                QStringLiteral("kodiererschaltung-schritt-%1.png").arg(step_));
}

}  // namespace viterbi

namespace viterbi {

void EncoderStepsWindow::ShowTrellis() {
  if (!code_) {
    return;
  }
  const Checked<BitString> sent = Encode(information_, *code_);
  if (!ReportRefusal(sent)) {
    return;
  }
  if (trellis_window_ == nullptr) {
    trellis_window_ = &platform::Application::Instance().CreateForm<TrellisWindow>(this);
  }
  // An observer left from an earlier call could move this window while the new trellis is loaded,
  // changing step_ before it is handed over below. If the trellis is refused, the two windows stay
  // untied.
  trellis_window_->SetStepObserver({});
  if (!trellis_window_->ShowDecoding(*sent, *code_)) {
    return;
  }
  trellis_window_->GoToStep(step_);
  // Set only after the trellis has reached step_, so that this first move is not reported back.
  // The lambda holds a plain pointer to this window, which must outlive the observer.
  trellis_window_->SetStepObserver(
      [this](std::size_t step) { GoToStep(std::max<std::size_t>(step, 1)); });
  platform::ShowOver(this, trellis_window_);
}

}  // namespace viterbi
