/*
 * Computes the distance spectrum of a code and shows it with the code's parameters, next to a list
 * of known codes. ShowCode is the centre: it checks the code, runs the analysis under a progress
 * dialog, then fills the labels and, through ShowSpectrum, the table. It also keeps the checked
 * code in shown_code_, which the two picture buttons need before they open the pictures window.
 * Applying a known code passes it to the apply_ callback and then through the same ShowCode.
 */
#include "ui/code_properties_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <cstdint>
#include <utility>

#include "analyses/known_codes.h"
#include "engine/notation.h"
#include "ui/code_pictures_window.h"
#include "ui/code_text.h"
#include "ui/help_sections.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/message_box.h"
#include "ui/platform/progress_dialog.h"

namespace viterbi {

namespace {

// The progress bar's resolution.
constexpr std::int64_t kShareSteps = 1'000'000;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Takes the memory and the number of states from the length of the first generator row: a row of 3
// bits gives K = 3, m = 2 and 1 << 2 = 4 states. The shift starts from a 64-bit one, so it is not
// done in int.
QString CodeText(const Code& checked) {
  const CodeRows& code = checked.Rows();
  const MatrixRows& g = code.generator;
  const std::size_t k = g.row1.size();
  QString text = QStringLiteral("G = %1   (oktal %2, %3, %4)\n")
                     .arg(RowsText(g), Text(OctalFromRow(g.row1)), Text(OctalFromRow(g.row2)),
                          Text(OctalFromRow(g.row3)));
  text += code.puncturing ? QStringLiteral("P = %1, Periode %2\n")
                                .arg(RowsText(*code.puncturing))
                                .arg(code.puncturing->row1.size())
                          : QStringLiteral("Ohne Punktierung\n");
  text += QStringLiteral("K = %1, Gedächtnis m = %2, %3 Zustände, Coderate R = %4")
              .arg(k)
              .arg(k - 1)
              .arg(std::uint64_t{1} << (k - 1))
              .arg(Text(RateText(checked.Rate())));
  return text;
}

// The flags leave out Qt::ItemIsEditable, so a cell can be selected but not changed. The table
// takes ownership of the item once setItem receives it.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

CodePropertiesWindow::CodePropertiesWindow(QWidget* owner, CodeSink apply)
    : OwnedForm(owner, QStringLiteral("Code-Eigenschaften"), QSize(640, 480), QPoint(200, 150)),
      apply_(std::move(apply)) {
  code_label_ = new platform::Label(this, QPoint(16, 12), QString());
  free_distance_label_ = new platform::Label(this, QPoint(16, 64), QString());
  catastrophic_label_ = new QLabel(this);
  catastrophic_label_->setGeometry(16, 82, 608, 32);
  catastrophic_label_->setWordWrap(true);
  catastrophic_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  spectrum_label_ = new platform::Label(this, QPoint(16, 122), QString());
  spectrum_ = new QTableWidget(this);
  spectrum_->setGeometry(16, 140, 380, 290);
  spectrum_->verticalHeader()->hide();
  spectrum_->verticalHeader()->setDefaultSectionSize(20);
  spectrum_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab then leaves the table for the next control in the tab order instead of moving from cell to
  // cell.
  spectrum_->setTabKeyNavigation(false);

  known_codes_label_ =
      new platform::Label(this, QPoint(412, 122), QStringLiteral("Bekannte Codes:"));
  known_codes_ = new QListWidget(this);
  known_codes_->setGeometry(412, 140, 212, 254);
  // Filled in the order of KnownCodes(), because ApplyKnownCode uses the selected row as an index
  // into that same list. Sorting or filtering the widget would break this match.
  for (const KnownCode& known : KnownCodes()) {
    known_codes_->addItem(Text(known.name));
  }
  apply_button_ = platform::NewButton(this, QRect(412, 402, 97, 25), QStringLiteral("Übernehmen"));
  circuit_button_ =
      platform::NewButton(this, QRect(16, 444, 130, 25), QStringLiteral("Kodiererschaltung ..."));
  state_diagram_button_ =
      platform::NewButton(this, QRect(152, 444, 127, 25), QStringLiteral("Zustandsdiagramm ..."));
  close_button_ = platform::NewButton(this, QRect(287, 444, 65, 25), QStringLiteral("Close"));

  platform::SetTabOrder({spectrum_, known_codes_, apply_button_, circuit_button_,
                         state_diagram_button_, close_button_});
  close_button_->setFocus();

  platform::ConnectHandler(apply_button_, &QPushButton::clicked, this,
                           &CodePropertiesWindow::ApplyKnownCode);
  platform::ConnectHandler(circuit_button_, &QPushButton::clicked, this,
                           &CodePropertiesWindow::ShowCircuit);
  platform::ConnectHandler(state_diagram_button_, &QPushButton::clicked, this,
                           &CodePropertiesWindow::ShowStateDiagram);
  platform::SetHelpSection(this, QString::fromLatin1(help::kCodeProperties));
  platform::ConnectHandler(close_button_, &QPushButton::clicked, this,
                           &CodePropertiesWindow::CloseWindow);
}

void CodePropertiesWindow::FormCreate() {
  PlaceOnMonitor();
}

bool CodePropertiesWindow::ShowCode(const CodeRows& code) {
  const Checked<Code> made = MakeBinaryCode(code);
  if (!ReportRefusal(made)) {
    return false;
  }
  // Both checks come before any label or member is changed, so returning false leaves the previous
  // code's properties and shown_code_ in place.
  if (const std::string refusal = PropertiesRefusal(*made); !refusal.empty()) {
    ReportMessage(refusal);
    return false;
  }
  // Declared outside the block so that it outlives the progress dialog, which is destroyed at the
  // closing brace, before a message can be reported or the labels change.
  SpectrumResult result;
  {
    platform::ProgressDialog progress(this, windowTitle(),
                                      QStringLiteral("Das Distanzspektrum wird berechnet ..."));
    // Turns the fraction done into whole steps for the bar: a share of 0.25 becomes 250,000 of
    // 1,000,000. The result of Update goes back to the analysis as the callback's return value.
    result = DistanceSpectrum(*made, kTerms, [&progress](double share) {
      return progress.Update(static_cast<std::int64_t>(share * kShareSteps), kShareSteps);
    });
  }
  // Unlike the two refusals above, this one does not end the method: the message is reported and
  // the window still shows the code with what the result holds.
  if (!result.refusal.empty()) {
    ReportMessage(result.refusal);
  }
  code_label_->SetCaption(CodeText(*made));
  // Stored before the cancel check, so the picture buttons work for this code even when its
  // spectrum was not finished.
  shown_code_ = *made;
  if (result.outcome == PropertiesOutcome::kCancelled) {
    free_distance_label_->SetCaption(QStringLiteral("Freie Distanz: –"));
    catastrophic_label_->setText(QStringLiteral("Katastrophal: –"));
    spectrum_label_->SetCaption(QStringLiteral("Die Berechnung wurde abgebrochen."));
    // An empty result gives a table with the three basic headers and no rows, which also removes
    // the terms of the code shown before.
    ShowSpectrum({}, false);
    return true;
  }
  free_distance_label_->SetCaption(QStringLiteral("Freie Distanz: d_free = %1").arg(result.d_free));
  const bool catastrophic = result.outcome == PropertiesOutcome::kCatastrophic;
  catastrophic_label_->setText(
      catastrophic
          ? QStringLiteral("Katastrophal: ja. Ein Zyklus mit Ausgangsgewicht 0 außerhalb des "
                           "Nullzustands lässt wenige Kanalfehler unendlich viele "
                           "Dekodierfehler verursachen.")
          : QStringLiteral("Katastrophal: nein. Endlich viele Kanalfehler verursachen nur "
                           "endlich viele Dekodierfehler."));
  if (catastrophic) {
    spectrum_label_->SetCaption(
        QStringLiteral("Distanzspektrum: unendlich viele Pfade, der Code ist katastrophal."));
  } else if (code.puncturing) {
    spectrum_label_->SetCaption(
        QStringLiteral("Distanzspektrum, über alle %1 Startspalten und je Spalte:")
            .arg(result.period));
  } else {
    spectrum_label_->SetCaption(QStringLiteral("Distanzspektrum:"));
  }
  ShowSpectrum(result, code.Punctured());
  return true;
}

void CodePropertiesWindow::ShowSpectrum(const SpectrumResult& result, bool punctured) {
  QStringList headers = {QStringLiteral("d"), QStringLiteral("a_d"), QStringLiteral("c_d")};
  if (punctured) {
    headers << QStringLiteral("a_d / T") << QStringLiteral("c_d / T");
  }
  // QTableWidget::clear drops items and headers but keeps the table's dimensions, so both counts
  // are set anew, for example from five columns to three after a punctured code. The column count
  // comes before the labels because setHorizontalHeaderLabels only labels columns that exist.
  spectrum_->clear();
  spectrum_->setColumnCount(static_cast<int>(headers.size()));
  spectrum_->setHorizontalHeaderLabels(headers);
  spectrum_->setRowCount(static_cast<int>(result.terms.size()));
  // Counts and their averages in the user's locale.
  const QLocale locale;
  for (int row = 0; row < spectrum_->rowCount(); ++row) {
    const SpectrumTerm& term = result.terms[static_cast<std::size_t>(row)];
    spectrum_->setItem(row, 0, Cell(QString::number(term.d)));
    spectrum_->setItem(row, 1, Cell(locale.toString(static_cast<qulonglong>(term.paths))));
    spectrum_->setItem(row, 2,
                       Cell(locale.toString(static_cast<qulonglong>(term.information_weight))));
    if (punctured) {
      spectrum_->setItem(row, 3, Cell(CountText(term.paths_per_column)));
      spectrum_->setItem(row, 4, Cell(CountText(term.information_per_column)));
    }
  }
  spectrum_->resizeColumnsToContents();
}

void CodePropertiesWindow::ShowCircuit() {
  ShowPictures(CodePicturesWindow::kCircuitTab);
}

void CodePropertiesWindow::ShowStateDiagram() {
  ShowPictures(CodePicturesWindow::kStateDiagramTab);
}

// Does nothing until ShowCode has accepted a code. The window is created at the first request and
// reused afterwards.
void CodePropertiesWindow::ShowPictures(int tab) {
  if (!shown_code_) {
    return;
  }
  if (pictures_window_ == nullptr) {
    pictures_window_ = &platform::Application::Instance().CreateForm<CodePicturesWindow>(this);
  }
  // Laid out again on each opening, since shown_code_ may have changed since the last one. The tab
  // is chosen afterwards, by the Tab value the two callers pass as an int.
  pictures_window_->ShowCode(*shown_code_);
  pictures_window_->pictures_->setCurrentIndex(tab);
  platform::ShowOver(this, pictures_window_);
}

void CodePropertiesWindow::ApplyKnownCode() {
  const int row = known_codes_->currentRow();
  // In Qt the current row and the selection are separate, so a row can be current without being
  // selected. Both are tested, and a negative row never reaches the index below.
  if (row < 0 || known_codes_->selectedItems().isEmpty()) {
    platform::ShowMessage(QStringLiteral("Bitte zuerst einen Code aus der Liste wählen."));
    return;
  }
  const CodeRows& code = KnownCodes()[static_cast<std::size_t>(row)].code;
  // The callback runs first, so it receives the code even if ShowCode then refuses it or the user
  // cancels the computation. It must hold a target, since calling an empty std::function throws
  // std::bad_function_call.
  apply_(code);
  ShowCode(code);
}

}  // namespace viterbi
