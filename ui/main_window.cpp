/*
 * Builds the main window at fixed pixels and carries bits between its fields: encoding fills the
 * code sequence from the information, decoding goes the other way, and two buttons convert between
 * information and text. The fields themselves are the state; handlers read G, P and the sequences
 * afresh through Code() and ReceivedSequence(). A change of the code sequence flows on to the
 * received sequence, and the mode radio buttons decide whether the received sequence or the error
 * pattern determines the other. Further windows are either handed in through SetAnalysisWindows or
 * created on first use.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <cstddef>
#include <initializer_list>

#include "engine/engine_messages.h"
#include "engine/received_word.h"
#include "engine/text_code.h"
#include "ui/ber_window.h"
#include "ui/code_properties_window.h"
#include "ui/encoder_steps_window.h"
#include "ui/exercise_window.h"
#include "ui/code_text.h"
#include "ui/help_sections.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/help.h"
#include "ui/platform/label.h"
#include "ui/platform/line_panel.h"
#include "ui/platform/message_box.h"
#include "ui/trellis_window.h"

namespace viterbi {

// Shared by the label's first caption and by Decode, which replaces the whole caption with this
// prefix and the new distance.
const QString MainWindow::kDistancePrefix =
    QStringLiteral("Abstand der Empfangsfolge zur geschätzen Kodefolge: ");

namespace {

using platform::ConnectHandler;
using platform::Edit;
using platform::Label;
using platform::LinePanel;
using platform::NewButton;
using platform::NewCheckBox;
using platform::NewRadioButton;

const char kDefaultCodeSequence[] =
    "111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000"
    "001000100000000100001111000010";

// Sequence fields span the window below each other, so their bits stand in
// columns; the radio buttons stand to the left of the received sequence and
// the error pattern.
constexpr int kSequenceLeft = 24;
// 24 + 728 = 752, which leaves 8 pixels to the right edge of the 760-pixel window.
constexpr int kSequenceWidth = 728;

// The matrices G and P: three stacked row fields each, in square brackets of
// one-pixel lines 85 pixels high whose top edge is kMatrixTop.
constexpr int kBracketHeight = 85;
// The strokes fill the gap between line and field: with G's left line at x = 56 they cover 57 to
// 63, and the fields start at 64.
constexpr int kBracketStroke = 7;
// The rows start at y = 156, 180 and 204. The last one ends at 224 and the bottom line lies at 148
// + 85 - 1 = 232, so 7 pixels stay free above and below the rows.
constexpr int kMatrixTop = 148;
constexpr int kGBracketLeft = 56;
constexpr int kPBracketLeft = 624;
constexpr int kMatrixFieldWidth = 81;
// 15 is the 8 pixels from the left line to the field plus 7 for the right strokes. For G the
// fields cover 64 to 144, the right strokes 145 to 151, and the right line stands at 56 + 96 =
// 152.
constexpr int kBracketSpan = kMatrixFieldWidth + 15;  // left line to right line

// Creates the six lines of the brackets around a matrix with its left line at
// `left`: each side a vertical line with strokes at both ends pointing inward.
void NewBrackets(QWidget* parent, int left, LinePanel* (&lines)[6]) {
  // `right` is the column of the right line itself, so its strokes start kBracketStroke to the
  // left of it and end one pixel before it.
  const int right = left + kBracketSpan;
  const int bottom = kMatrixTop + kBracketHeight - 1;
  lines[0] = new LinePanel(parent, QRect(left, kMatrixTop, 1, kBracketHeight));
  lines[1] = new LinePanel(parent, QRect(left + 1, kMatrixTop, kBracketStroke, 1));
  lines[2] = new LinePanel(parent, QRect(left + 1, bottom, kBracketStroke, 1));
  lines[3] = new LinePanel(parent, QRect(right, kMatrixTop, 1, kBracketHeight));
  lines[4] = new LinePanel(parent, QRect(right - kBracketStroke, kMatrixTop, kBracketStroke, 1));
  lines[5] = new LinePanel(parent, QRect(right - kBracketStroke, bottom, kBracketStroke, 1));
}

// The arrows between the matrix row and the buttons "VITERBI anwenden" and
// "Kodieren": a shaft two pixels wide and a bold head made of a backslash and a
// slash, its tip at `bottom` (pointing down) or at `top` (pointing up).
constexpr int kArrowTop = 234;
// The shaft begins just below the level of the brackets' bottom line at y = 232 and stops 5 pixels
// above the buttons, which begin at 276.
constexpr int kArrowBottom = 271;
enum class ArrowHead { kDown, kUp };

// Font metrics place the label so that the drawn slashes, not the label's box, meet the end of the
// shaft. `centre_x` is the middle of the button below: 296 for the one at x = 232 that is 129
// wide.
void NewArrow(QWidget* parent, int centre_x, int top, int bottom, ArrowHead head) {
  const QFont font = platform::WindowFont(17, true);
  const QFontMetrics metrics(font);
  const QString text = head == ArrowHead::kDown ? QStringLiteral("\\/") : QStringLiteral("/\\");
  // The slashes reach from the baseline up to the cap height.
  const int label_left = centre_x - metrics.horizontalAdvance(text) / 2;
  // Pointing down, the baseline goes to `bottom`, one ascent below the label's top. Pointing up,
  // the cap height goes to `top`, so the label starts higher by the blank space above the
  // capitals: with an ascent of 20 and a cap height of 15, 5 pixels above `top`.
  const int label_top = head == ArrowHead::kDown ? bottom - metrics.ascent()
                                                 : top - (metrics.ascent() - metrics.capHeight());
  new Label(parent, QPoint(label_left, label_top), text, font);
  new LinePanel(parent, QRect(centre_x - 1, top, 2, bottom - top));
}

// The three row fields of a matrix in its brackets, with their first texts.
void NewMatrixRows(QWidget* parent, int bracket_left, const QString (&texts)[3], Edit* (&rows)[3]) {
  // Fields 21 pixels high at a distance of 24 leave 3 pixels between them.
  for (int row = 0; row < 3; ++row) {
    rows[row] =
        new Edit(parent, QRect(bracket_left + 8, kMatrixTop + 8 + 24 * row, kMatrixFieldWidth, 21),
                 texts[row]);
  }
}

// Takes the rows from top to bottom; SetCode writes row1, row2 and row3 back in the same order.
MatrixRows RowsOf(Edit* const (&rows)[3]) {
  return {rows[0]->Text(), rows[1]->Text(), rows[2]->Text()};
}

void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* widget : widgets) {
    widget->setVisible(visible);
  }
}

}  // namespace

// The steps depend on their order: HideOptionalControls and OrderTabs use pointers that the Create
// methods set, so a control has to exist before it is listed there.
MainWindow::MainWindow()
    : Form(QStringLiteral("Kanalkodierung-Leistungsnachweis Faltungskodierer VITERBI"),
           QSize(760, 521), QPoint(303, 118), platform::BorderIcons::kCloseButton) {
  CreateSequenceFields();
  CreateMatrices();
  CreateCodingButtons();
  CreateTextFields();
  CreateWindowButtons();
  HideOptionalControls();
  OrderTabs();
  platform::SetHelpSection(this, QString::fromLatin1(help::kMainWindow));
  // Handlers are connected last: the default texts above run none of them.
  ConnectSignals();
}

// The code sequence and the received sequence are given the same text here because the handler
// that copies one to the other is not connected yet. The error pattern starts empty.
void MainWindow::CreateSequenceFields() {
  new Label(this, QPoint(kSequenceLeft, 8), QStringLiteral("Empfangsfolge (binär):"));
  code_sequence_ = new Edit(this, QRect(kSequenceLeft, 24, kSequenceWidth, 21),
                            QString::fromLatin1(kDefaultCodeSequence));
  inject_errors_ =
      NewCheckBox(this, QRect(kSequenceLeft, 56, 105, 17), QStringLiteral("Fehler einbauen"));
  periodic_errors_button_ =
      NewButton(this, QRect(136, 52, 129, 25), QStringLiteral("periodische Fehler ..."));
  received_mode_ = NewRadioButton(this, QRect(6, 86, 16, 17));
  received_sequence_ = new Edit(this, QRect(kSequenceLeft, 84, kSequenceWidth, 21),
                                QString::fromLatin1(kDefaultCodeSequence));
  error_pattern_mode_ = NewRadioButton(this, QRect(6, 112, 16, 17));
  error_pattern_ = new Edit(this, QRect(kSequenceLeft, 110, kSequenceWidth, 21));
  // The colour is set per colour group: the pattern stays red while another window is active and
  // turns pale while the field is disabled, that is, while it follows the received sequence.
  QPalette error_colours = error_pattern_->palette();
  error_colours.setColor(QPalette::Active, QPalette::Text, Qt::red);
  error_colours.setColor(QPalette::Inactive, QPalette::Text, Qt::red);
  error_colours.setColor(QPalette::Disabled, QPalette::Text, QColor(0xD0, 0x80, 0x80));
  error_pattern_->setPalette(error_colours);
  // No handler runs for this yet, so ReceivedModeChosen does not set the enabled state of the
  // fields; HideOptionalControls disables the error pattern to match.
  received_mode_->setChecked(true);
  // They carry no caption; the tooltip and the accessible name say which is which.
  const auto name = [](QWidget* control, const QString& name, const QString& tip) {
    control->setAccessibleName(name);
    control->setToolTip(tip);
  };
  name(received_mode_, QStringLiteral("Empfangsfolge mit Fehlern bearbeiten"),
       QStringLiteral("Die Empfangsfolge mit Fehlern bearbeiten; das Fehlermuster folgt ihr."));
  name(received_sequence_, QStringLiteral("Empfangsfolge mit Fehlern"),
       QStringLiteral("Empfangsfolge mit Fehlern: die Folge, die „VITERBI anwenden“ dekodiert."));
  name(error_pattern_mode_, QStringLiteral("Fehlermuster bearbeiten"),
       QStringLiteral("Das Fehlermuster bearbeiten; die Empfangsfolge mit Fehlern folgt ihm."));
  name(error_pattern_, QStringLiteral("Fehlermuster"),
       QStringLiteral("Fehlermuster: eine 1 kippt das Bit der Empfangsfolge an dieser Stelle."));
}

void MainWindow::CreateMatrices() {
  // G at the left, "Punktierung" in the middle, P at the right.
  const QFont matrix_name_font = platform::WindowFont(13, true);
  new Label(this, QPoint(24, 182), QStringLiteral("G ="), matrix_name_font);
  // G's brackets stay visible, so their pointers are dropped after creation and the panels live on
  // as children of the window. P's go into a member because they are hidden and shown with the P
  // fields.
  LinePanel* g_brackets[6];
  NewBrackets(this, kGBracketLeft, g_brackets);
  NewMatrixRows(this, kGBracketLeft,
                {QStringLiteral("100111"), QStringLiteral("101011"), QStringLiteral("111101")},
                generator_rows_);
  puncturing_ = NewCheckBox(this, QRect(337, 164, 90, 17), QStringLiteral("Punktierung"));
  free_distance_button_ =
      NewButton(this, QRect(310, 188, 140, 25), QStringLiteral("Punktierung/Analyse ..."));
  puncturing_label_ = new Label(this, QPoint(592, 182), QStringLiteral("P ="), matrix_name_font);
  NewBrackets(this, kPBracketLeft, puncturing_brackets_);
  NewMatrixRows(this, kPBracketLeft,
                {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}, puncturing_rows_);
}

void MainWindow::CreateCodingButtons() {
  // Decoding runs down from the received sequence, encoding up to it.
  decode_button_ = NewButton(this, QRect(232, 276, 129, 30), QStringLiteral("VITERBI anwenden"));
  encode_button_ = NewButton(this, QRect(400, 276, 129, 30), QStringLiteral("Kodieren"));
  trellis_button_ = NewButton(this, QRect(120, 276, 97, 30), QStringLiteral("Trellis ..."));
  NewArrow(this, 296, kArrowTop, kArrowBottom, ArrowHead::kDown);
  NewArrow(this, 464, kArrowTop, kArrowBottom, ArrowHead::kUp);
}

void MainWindow::CreateTextFields() {
  new Label(this, QPoint(kSequenceLeft, 318), QStringLiteral("Informationsfolge:"));
  information_ = new Edit(this, QRect(kSequenceLeft, 334, kSequenceWidth, 21));
  // The action is a child of the field, not of a menu, so it outlives the menu built for each
  // request and stays connected to ShowEncoderSteps.
  encoder_steps_action_ =
      new QAction(QStringLiteral("Kodiererschaltung Schritt für Schritt ..."), information_);
  // Makes the field emit customContextMenuRequested instead of opening its standard menu by
  // itself.
  information_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(information_, &Edit::customContextMenuRequested, this, [this](const QPoint& at) {
    // The field's own menu, the circuit below it.
    QMenu* menu = information_->createStandardContextMenu();
    menu->addSeparator();
    menu->addAction(encoder_steps_action_);
    // popup() returns at once, so the menu has to outlive this lambda. A menu from
    // createStandardContextMenu belongs to the caller; deleting it on close keeps menus from
    // piling up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(information_->mapToGlobal(at));
  });
  distance_label_ = new Label(this, QPoint(kSequenceLeft, 364), kDistancePrefix);
  new Label(this, QPoint(kSequenceLeft, 402), QStringLiteral("Quelltext:"));
  bits_to_text_button_ =
      NewButton(this, QRect(232, 396, 169, 25), QStringLiteral("Informationsfolge -> Quelltext"));
  text_to_bits_button_ =
      NewButton(this, QRect(408, 396, 169, 25), QStringLiteral("Quelltext -> Informationsfolge"));
  source_text_ = new Edit(this, QRect(kSequenceLeft, 428, kSequenceWidth, 21));
}

void MainWindow::CreateWindowButtons() {
  about_button_ = NewButton(this, QRect(600, 480, 73, 25), QStringLiteral("About ..."));
  quit_button_ = NewButton(this, QRect(680, 480, 73, 25), QStringLiteral("Quit"));
  code_properties_button_ =
      NewButton(this, QRect(kSequenceLeft, 480, 140, 25), QStringLiteral("Code-Eigenschaften ..."));
  bit_error_rate_button_ =
      NewButton(this, QRect(172, 480, 140, 25), QStringLiteral("Bitfehlerrate ..."));
  exercises_button_ = NewButton(this, QRect(320, 480, 140, 25), QStringLiteral("Übungen ..."));
  help_button_ = NewButton(this, QRect(520, 480, 73, 25), QStringLiteral("Hilfe ..."));
}

// Sets up the state that belongs to two unticked check boxes, since their toggled handlers are not
// connected yet. A control that InjectErrorsToggled or PuncturingToggled shows has to be listed
// here too, or it would be visible at the start.
void MainWindow::HideOptionalControls() {
  SetVisible({periodic_errors_button_, received_mode_, received_sequence_, error_pattern_mode_,
              error_pattern_},
             false);
  SetVisible({free_distance_button_, puncturing_label_, puncturing_rows_[0], puncturing_rows_[1],
              puncturing_rows_[2]},
             false);
  for (LinePanel* line : puncturing_brackets_) {
    line->hide();
  }
  // Matches received_mode_ being chosen at the start: the received sequence is edited and the
  // pattern follows it.
  error_pattern_->setEnabled(false);
}

void MainWindow::OrderTabs() {
  // The order is not that of the layout: it begins with the About and Quit buttons at the bottom
  // edge before it comes to the code sequence at the top.
  platform::SetTabOrder({about_button_,
                         quit_button_,
                         code_sequence_,
                         inject_errors_,
                         received_sequence_,
                         decode_button_,
                         information_,
                         source_text_,
                         generator_rows_[0],
                         generator_rows_[1],
                         generator_rows_[2],
                         bits_to_text_button_,
                         encode_button_,
                         text_to_bits_button_,
                         periodic_errors_button_,
                         error_pattern_,
                         received_mode_,
                         error_pattern_mode_,
                         free_distance_button_,
                         puncturing_,
                         puncturing_rows_[0],
                         puncturing_rows_[1],
                         puncturing_rows_[2],
                         trellis_button_,
                         code_properties_button_,
                         bit_error_rate_button_,
                         exercises_button_,
                         help_button_});
  about_button_->setFocus();  // the first control in tab order has the focus at start
}

void MainWindow::ConnectSignals() {
  ConnectHandler(about_button_, &QPushButton::clicked, this, &MainWindow::About);
  ConnectHandler(quit_button_, &QPushButton::clicked, this, &MainWindow::Quit);
  ConnectHandler(periodic_errors_button_, &QPushButton::clicked, this,
                 &MainWindow::OpenPeriodicErrors);
  ConnectHandler(free_distance_button_, &QPushButton::clicked, this, &MainWindow::OpenFreeDistance);
  ConnectHandler(decode_button_, &QPushButton::clicked, this, &MainWindow::Decode);
  ConnectHandler(bits_to_text_button_, &QPushButton::clicked, this, &MainWindow::InformationToText);
  ConnectHandler(encode_button_, &QPushButton::clicked, this, &MainWindow::Encode);
  ConnectHandler(text_to_bits_button_, &QPushButton::clicked, this, &MainWindow::TextToInformation);
  ConnectHandler(trellis_button_, &QPushButton::clicked, this, &MainWindow::ShowTrellis);
  ConnectHandler(code_properties_button_, &QPushButton::clicked, this,
                 &MainWindow::ShowCodeProperties);
  ConnectHandler(encoder_steps_action_, &QAction::triggered, this, &MainWindow::ShowEncoderSteps);
  ConnectHandler(bit_error_rate_button_, &QPushButton::clicked, this,
                 &MainWindow::ShowBitErrorRate);
  ConnectHandler(exercises_button_, &QPushButton::clicked, this, &MainWindow::ShowExercises);
  ConnectHandler(help_button_, &QPushButton::clicked, this, &MainWindow::ShowHelp);
  // toggled and textChanged also fire for changes made by the program. SetCode and the coupling of
  // the sequences count on that: setting a tick or a text runs the same handler as a click or
  // typing.
  ConnectHandler(inject_errors_, &QCheckBox::toggled, this, &MainWindow::InjectErrorsToggled);
  ConnectHandler(puncturing_, &QCheckBox::toggled, this, &MainWindow::PuncturingToggled);
  ConnectHandler(code_sequence_, &Edit::textChanged, this, &MainWindow::CodeSequenceChanged);
  ConnectHandler(received_sequence_, &Edit::textChanged, this,
                 &MainWindow::ReceivedSequenceChanged);
  ConnectHandler(error_pattern_, &Edit::textChanged, this, &MainWindow::ErrorPatternChanged);
  // Switching the mode toggles both buttons, one off and one on; the test of `checked` lets just
  // the newly chosen one act. RunHandler is called by hand here because of that test.
  connect(received_mode_, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) {
      platform::RunHandler([this] { ReceivedModeChosen(); });
    }
  });
  connect(error_pattern_mode_, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) {
      platform::RunHandler([this] { ErrorPatternModeChosen(); });
    }
  });
}

// To be called before the window takes clicks: OpenPeriodicErrors and OpenFreeDistance hand these
// pointers to ShowOver as they are. The remaining windows are created by their own Show methods.
void MainWindow::SetAnalysisWindows(QWidget* periodic_errors, QWidget* free_distance) {
  periodic_errors_window_ = periodic_errors;
  free_distance_window_ = free_distance;
}

// P is left out while its check box is unticked, even though the hidden fields hold text: the
// initial rows 1, 1, 1 have no effect until "Punktierung" is ticked.
CodeRows MainWindow::Code() const {
  CodeRows code{RowsOf(generator_rows_)};
  if (puncturing_->isChecked()) {
    code.puncturing = RowsOf(puncturing_rows_);
  }
  return code;
}

// The reverse of Code(). Setting the check box runs PuncturingToggled when its state changes,
// which shows or hides P. A code without P leaves the texts of the P fields alone, so they
// reappear when the box is ticked again.
void MainWindow::SetCode(const CodeRows& code) {
  const MatrixRows& g = code.generator;
  generator_rows_[0]->SetText(g.row1);
  generator_rows_[1]->SetText(g.row2);
  generator_rows_[2]->SetText(g.row3);
  puncturing_->setChecked(code.Punctured());
  if (const std::optional<MatrixRows>& p = code.puncturing) {
    puncturing_rows_[0]->SetText(p->row1);
    puncturing_rows_[1]->SetText(p->row2);
    puncturing_rows_[2]->SetText(p->row3);
  }
}

// Follows the check box, not the contents: errors still standing in the hidden received sequence
// do not reach the decoder once "Fehler einbauen" is unticked.
BitString MainWindow::ReceivedSequence() const {
  return inject_errors_->isChecked() ? received_sequence_->Text() : code_sequence_->Text();
}

void MainWindow::FormCreate() {
  PlaceOnMonitor();
}

void MainWindow::About() {
  platform::MessageBox(QStringLiteral("Leistungsnachweis, WS 07/08\n"
                                      "Faltungskodierer VITERBI\n"
                                      "Quorvin Tallek"),
                       QStringLiteral("Kanalkodierung"),
                       platform::kMbOk | platform::kMbIconInformation);
}

void MainWindow::Quit() {
  close();
}

void MainWindow::OpenPeriodicErrors() {
  platform::ShowOver(this, periodic_errors_window_);
}

void MainWindow::OpenFreeDistance() {
  platform::ShowOver(this, free_distance_window_);
}

void MainWindow::Decode() {
  // A refusal shows its message and leaves no information, distance 0.
  const CodeRows rows = Code();
  Decoding decoding{{}, Distance(0, rows.Punctured())};
  // The viterbi:: prefix is needed because the members Code and Decode hide the namespace's names
  // here. ReportRefusal is true when there is a value, so `code` is dereferenced only after that
  // test, and `decoding` keeps its initial value if either step refuses.
  if (const Checked<viterbi::Code> code = MakeCode(rows); ReportRefusal(code)) {
    Checked<Decoding> decoded = viterbi::Decode(ReceivedSequence(), *code);
    if (ReportRefusal(decoded)) {
      decoding = std::move(*decoded);
    }
  }
  // The fields are written after a refusal too, so that no earlier result stays beside the new
  // message.
  information_->SetText(decoding.information);
  distance_label_->SetCaption(kDistancePrefix + DistanceText(decoding.distance));
  // Reads the field back and so has to follow the SetText above; otherwise the text would belong
  // to the previous information.
  source_text_->SetText(BitsToText(information_->Text()));
}

// The window is created at the first call and kept for later ones. It receives the current
// sequence and code before it is shown, and when ShowDecoding returns false it is not brought up.
// ShowCodeProperties, ShowEncoderSteps and ShowBitErrorRate follow the same pattern.
void MainWindow::ShowTrellis() {
  if (trellis_window_ == nullptr) {
    trellis_window_ = &platform::Application::Instance().CreateForm<TrellisWindow>(this);
  }
  if (!trellis_window_->ShowDecoding(ReceivedSequence(), Code())) {
    return;
  }
  platform::ShowOver(this, trellis_window_);
}

// This window gets a way back: its callback runs SetCode, which puts the code it passes into the G
// and P fields here. The callback captures `this`, so the main window has to exist whenever it
// runs.
void MainWindow::ShowCodeProperties() {
  if (code_properties_window_ == nullptr) {
    code_properties_window_ = &platform::Application::Instance().CreateForm<CodePropertiesWindow>(
        this, [this](const CodeRows& code) { SetCode(code); });
  }
  if (!code_properties_window_->ShowCode(Code())) {
    return;
  }
  platform::ShowOver(this, code_properties_window_);
}

// Draws on G, P and the information field; the code sequence plays no part, so nothing has to be
// encoded first.
void MainWindow::ShowEncoderSteps() {
  if (encoder_steps_window_ == nullptr) {
    encoder_steps_window_ = &platform::Application::Instance().CreateForm<EncoderStepsWindow>(this);
  }
  if (!encoder_steps_window_->ShowEncoding(Code(), information_->Text())) {
    return;
  }
  platform::ShowOver(this, encoder_steps_window_);
}

void MainWindow::ShowBitErrorRate() {
  if (ber_window_ == nullptr) {
    ber_window_ = &platform::Application::Instance().CreateForm<BerWindow>(this);
  }
  if (!ber_window_->ShowCode(Code())) {
    return;
  }
  platform::ShowOver(this, ber_window_);
}

// Takes neither code nor sequence from the main window, so there is no result to test before
// showing it.
void MainWindow::ShowExercises() {
  if (exercise_window_ == nullptr) {
    exercise_window_ = &platform::Application::Instance().CreateForm<ExerciseWindow>(this);
  }
  platform::ShowOver(this, exercise_window_);
}

void MainWindow::ShowHelp() {
  platform::OpenHelp(QString::fromLatin1(help::kMainWindow));
}

void MainWindow::InformationToText() {
  source_text_->SetText(BitsToText(information_->Text()));
}

// The code sequence is written only after three checks have passed: the code is accepted, P lets
// at least one bit through, and the information can be encoded.
void MainWindow::Encode() {
  // A refusal shows its message and leaves the sequences as they are, so that
  // a received word edited by hand is not lost.
  const Checked<viterbi::Code> code = MakeCode(Code());
  if (!ReportRefusal(code)) {
    return;
  }
  // A P that sends nothing would encode to nothing; say why, as decoding does.
  if (!code->SendsAnyBit()) {
    ReportMessage(messages::kPuncturingWithoutOne);
    return;
  }
  if (const Checked<BitString> sent = viterbi::Encode(information_->Text(), *code);
      ReportRefusal(sent)) {
    // Sets off CodeSequenceChanged, which copies the new sequence over the received one; errors
    // standing there for the old sequence are replaced.
    code_sequence_->SetText(*sent);
  }
}

// Replaces the information without encoding it: the code sequence stays as it is until "Kodieren"
// is clicked.
void MainWindow::TextToInformation() {
  information_->SetText(TextToBits(source_text_->Text()));
}

// Changes visibility alone. The received sequence and the pattern keep their texts, and it is
// ReceivedSequence() that makes decoding switch between the two sequences.
void MainWindow::InjectErrorsToggled() {
  SetVisible({received_sequence_, periodic_errors_button_, error_pattern_, received_mode_,
              error_pattern_mode_},
             inject_errors_->isChecked());
}

// Also runs when SetCode changes the box. The controls are those of the P part of
// HideOptionalControls, and the two lists have to be kept alike.
void MainWindow::PuncturingToggled() {
  const bool shown = puncturing_->isChecked();
  SetVisible({puncturing_rows_[0], puncturing_rows_[1], puncturing_rows_[2], free_distance_button_,
              puncturing_label_},
             shown);
  for (LinePanel* line : puncturing_brackets_) {
    line->setVisible(shown);
  }
}

// The enabled field is the one being edited and the disabled one follows it. Switching leaves both
// texts unchanged; the coupling handlers below look at the radio buttons at the next change.
void MainWindow::ReceivedModeChosen() {
  received_sequence_->setEnabled(true);
  error_pattern_->setEnabled(false);
}

void MainWindow::ErrorPatternModeChosen() {
  error_pattern_->setEnabled(true);
  received_sequence_->setEnabled(false);
}

// In received mode this copy sets off ReceivedSequenceChanged, which computes the pattern anew
// from two equal sequences.
void MainWindow::CodeSequenceChanged() {
  received_sequence_->SetText(code_sequence_->Text());
}

// The test keeps the two coupled fields from setting each other in turn. In received mode the
// pattern is computed here, and the change this causes ends in ErrorPatternChanged, which returns
// because received_mode_ is checked.
void MainWindow::ReceivedSequenceChanged() {
  if (error_pattern_mode_->isChecked()) {
    return;
  }
  // The pattern has a 1 where the bits differ: code 1100 and received 1000 give 0100.
  error_pattern_->SetText(CoupleErrors(code_sequence_->Text(), received_sequence_->Text()));
}

// The counterpart of ReceivedSequenceChanged for the other mode: here the pattern is the source,
// and the change of the received sequence ends at the test of error_pattern_mode_.
void MainWindow::ErrorPatternChanged() {
  if (received_mode_->isChecked()) {
    return;
  }
  // One function serves both directions, since flipping a bit twice restores it: code 1100 with
  // pattern 0100 gives received 1000.
  received_sequence_->SetText(CoupleErrors(code_sequence_->Text(), error_pattern_->Text()));
}

}  // namespace viterbi
