/*
 * Builds a two-tab window whose pages each hold a scrollable picture and a refusal label, one of
 * them visible at a time. ShowCode lays out both diagrams of a code and passes each result to
 * Show, which fills the page with the picture or the message. The label's text doubles as state:
 * TabChosen enables the save button only while the current tab's refusal is empty. Saving takes
 * the picture from the view of the tab in front.
 */
#include "ui/code_pictures_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "diagrams/encoder_circuit.h"
#include "diagrams/state_diagram.h"
#include "ui/help_sections.h"
#include "ui/picture_view.h"
#include "ui/platform/controls.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"

namespace viterbi {

namespace {

// A tab's page: the picture in a scroll area, or the refusal in its place.
QWidget* NewPage(QScrollArea*& area, PictureView*& view, QLabel*& refusal) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  area = new QScrollArea(page);
  area->setBackgroundRole(QPalette::Base);
  area->setAlignment(Qt::AlignCenter);
  view = new PictureView(area);
  area->setWidget(view);
  refusal = new QLabel(page);
  refusal->setWordWrap(true);
  refusal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  refusal->hide();
  layout->addWidget(area);
  layout->addWidget(refusal);
  return page;
}

// Sets every part of a page on each call, so a page that showed a refusal for one code can return
// to a picture for the next.
template <class Layout>
void Show(const Checked<Layout>& layout, QScrollArea* area, PictureView* view, QLabel* refusal) {
  if (layout) {
    view->SetPicture(layout->picture);
    // TabChosen takes an empty text to mean that there is a picture, so an earlier refusal must
    // not stay behind.
    refusal->clear();
  } else {
    view->SetPicture({});
    refusal->setText(QString::fromStdString(layout.refusal()));
  }
  area->setVisible(layout.ok());
  refusal->setVisible(!layout.ok());
}

}  // namespace

CodePicturesWindow::CodePicturesWindow(QWidget* owner)
    : OwnedForm(owner, QStringLiteral("Kodiererschaltung und Zustandsdiagramm"), QSize(760, 520),
                QPoint(180, 120)) {
  pictures_ = new QTabWidget(this);
  pictures_->setGeometry(8, 8, 744, 470);
  // Tabs are addressed by position, so they are added in the order of the Tab enum: circuit 0,
  // state diagram 1.
  pictures_->addTab(NewPage(circuit_area_, circuit_view_, circuit_refusal_),
                    QStringLiteral("Kodiererschaltung"));
  pictures_->addTab(NewPage(state_diagram_area_, state_diagram_view_, state_diagram_refusal_),
                    QStringLiteral("Zustandsdiagramm"));
  save_button_ =
      platform::NewButton(this, QRect(8, 488, 120, 25), QStringLiteral("Bild speichern ..."));
  close_button_ = platform::NewButton(this, QRect(687, 488, 65, 25), QStringLiteral("Close"));

  platform::SetTabOrder({pictures_, save_button_, close_button_});
  close_button_->setFocus();

  // Connected after the tabs are added, because QTabWidget emits currentChanged for the first one,
  // when save_button_ is not yet set.
  connect(pictures_, &QTabWidget::currentChanged, this,
          [this] { platform::RunHandler([this] { TabChosen(); }); });
  platform::ConnectHandler(save_button_, &QPushButton::clicked, this,
                           &CodePicturesWindow::SaveImageAs);
  platform::SetHelpSection(this, QString::fromLatin1(help::kCodeProperties));
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this,
                           &CodePicturesWindow::CloseWindow);
}

void CodePicturesWindow::FormCreate() {
  PlaceOnMonitor();
}

void CodePicturesWindow::ShowCode(const Code& code) {
  Show(diagrams::EncoderCircuit(code), circuit_area_, circuit_view_, circuit_refusal_);
  Show(diagrams::StateDiagram(code), state_diagram_area_, state_diagram_view_,
       state_diagram_refusal_);
  // A new code can change the refusals while the tab stays the same, which emits no
  // currentChanged, so the button is updated here.
  TabChosen();
}

void CodePicturesWindow::TabChosen() {
  const bool circuit = pictures_->currentIndex() == kCircuitTab;
  save_button_->setEnabled(circuit ? circuit_refusal_->text().isEmpty()
                                   : state_diagram_refusal_->text().isEmpty());
}

void CodePicturesWindow::SaveImageAs() {
  if (pictures_->currentIndex() == kCircuitTab) {
    SavePictureAs(this, circuit_view_->Picture(), QStringLiteral("kodiererschaltung.png"));
  } else {
    SavePictureAs(this, state_diagram_view_->Picture(), QStringLiteral("zustandsdiagramm.png"));
  }
}

}  // namespace viterbi
