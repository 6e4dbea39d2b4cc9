#include "ui/Unit1.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "engine/convolutional_encoder.h"
#include "engine/punctured_viterbi.h"
#include "engine/puncturing.h"
#include "engine/text_code.h"
#include "engine/viterbi.h"
#include "ui/TrellisForm.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/conversions.h"
#include "ui/platform/edit.h"
#include "ui/platform/fonts.h"
#include "ui/platform/handler.h"
#include "ui/platform/label.h"
#include "ui/platform/line_panel.h"
#include "ui/platform/message_box.h"

namespace viterbi {

TForm1* Form1 = nullptr;

const QString TForm1::kDistancePrefix =
    QStringLiteral("Abstand der Empfangsfolge zur geschätzen Kodefolge: ");

namespace {

using platform::ConnectHandler;
using platform::Edit;
using platform::Label;
using platform::LinePanel;

const char kDefaultCodeSequence[] =
    "111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000"
    "001000100000000100001111000010";

// Sequence fields span the window below each other, so their bits stand in
// columns; the radio buttons stand to the left of Edit2 and Edit8.
constexpr int kSequenceLeft = 24;
constexpr int kSequenceWidth = 728;

// The matrices G and P: three stacked row fields each, in square brackets of
// one-pixel lines 85 pixels high whose top edge is kMatrixTop.
constexpr int kBracketHeight = 85;
constexpr int kBracketStroke = 7;
constexpr int kMatrixTop = 148;
constexpr int kGBracketLeft = 56;
constexpr int kPBracketLeft = 624;
constexpr int kMatrixFieldWidth = 81;
constexpr int kBracketSpan = kMatrixFieldWidth + 15;  // left line to right line

// Creates the six lines of the brackets around a matrix with its left line at
// `left`: each side a vertical line with strokes at both ends pointing inward.
void NewBrackets(QWidget* parent, int left, LinePanel* (&lines)[6]) {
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
constexpr int kArrowBottom = 271;
enum class ArrowHead { kDown, kUp };

void NewArrow(QWidget* parent, int centre_x, int top, int bottom, ArrowHead head) {
  const QFont font = platform::WindowFont(17, true);
  const QFontMetrics metrics(font);
  const QString text = head == ArrowHead::kDown ? QStringLiteral("\\/") : QStringLiteral("/\\");
  // The slashes reach from the baseline up to the cap height.
  const int label_left = centre_x - metrics.horizontalAdvance(text) / 2;
  const int label_top = head == ArrowHead::kDown ? bottom - metrics.ascent()
                                                 : top - (metrics.ascent() - metrics.capHeight());
  new Label(parent, QPoint(label_left, label_top), text, font);
  new LinePanel(parent, QRect(centre_x - 1, top, 2, bottom - top));
}

Edit* NewMatrixRow(QWidget* parent, int bracket_left, int row, const QString& text) {
  return new Edit(parent, QRect(bracket_left + 8, kMatrixTop + 8 + 24 * row, kMatrixFieldWidth, 21),
                  text);
}

// Error coupling: character i is ((a_i XOR b_i) + 48) mod 256 over the shorter
// length, so "0"/"1" give "0" where the texts agree and "1" where they differ.
BitString CoupleErrors(const BitString& a, const BitString& b) {
  const std::size_t n = std::min(a.size(), b.size());
  BitString result(n, '0');
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    result[i] = static_cast<char>((x + '0') & 0xFF);
  }
  return result;
}

void SetVisible(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* widget : widgets) {
    widget->setVisible(visible);
  }
}

}  // namespace

TForm1::TForm1()
    : Form(QStringLiteral("Kanalkodierung-Leistungsnachweis Faltungskodierer VITERBI"),
           QSize(760, 521), QPoint(303, 118), platform::BorderIcons::kCloseButton) {
  using platform::NewButton;
  using platform::NewCheckBox;
  using platform::NewRadioButton;
  const QFont matrix_name_font = platform::WindowFont(13, true);

  // Received sequence and error injection.
  new Label(this, QPoint(kSequenceLeft, 8), QStringLiteral("Empfangsfolge (binär):"));
  Edit1 = new Edit(this, QRect(kSequenceLeft, 24, kSequenceWidth, 21),
                   QString::fromLatin1(kDefaultCodeSequence));
  CheckBox1 =
      NewCheckBox(this, QRect(kSequenceLeft, 56, 105, 17), QStringLiteral("Fehler einbauen"));
  Button3 = NewButton(this, QRect(136, 52, 129, 25), QStringLiteral("periodische Fehler ..."));
  RadioButton1 = NewRadioButton(this, QRect(6, 86, 16, 17));
  Edit2 = new Edit(this, QRect(kSequenceLeft, 84, kSequenceWidth, 21),
                   QString::fromLatin1(kDefaultCodeSequence));
  RadioButton2 = NewRadioButton(this, QRect(6, 112, 16, 17));
  Edit8 = new Edit(this, QRect(kSequenceLeft, 110, kSequenceWidth, 21));
  QPalette error_colours = Edit8->palette();
  error_colours.setColor(QPalette::Active, QPalette::Text, Qt::red);
  error_colours.setColor(QPalette::Inactive, QPalette::Text, Qt::red);
  error_colours.setColor(QPalette::Disabled, QPalette::Text, QColor(0xD0, 0x80, 0x80));
  Edit8->setPalette(error_colours);
  RadioButton1->setChecked(true);

  // The matrix row: G at the left, "Punktierung" in the middle, P at the right.
  new Label(this, QPoint(24, 182), QStringLiteral("G ="), matrix_name_font);
  LinePanel* g_brackets[6];
  NewBrackets(this, kGBracketLeft, g_brackets);
  Edit5 = NewMatrixRow(this, kGBracketLeft, 0, QStringLiteral("100111"));
  Edit6 = NewMatrixRow(this, kGBracketLeft, 1, QStringLiteral("101011"));
  Edit7 = NewMatrixRow(this, kGBracketLeft, 2, QStringLiteral("111101"));
  CheckBox2 = NewCheckBox(this, QRect(337, 164, 90, 17), QStringLiteral("Punktierung"));
  Button4 = NewButton(this, QRect(310, 188, 140, 25), QStringLiteral("Punktierung/Analyse ..."));
  LabelP = new Label(this, QPoint(592, 182), QStringLiteral("P ="), matrix_name_font);
  NewBrackets(this, kPBracketLeft, PBrackets);
  Edit9 = NewMatrixRow(this, kPBracketLeft, 0, QStringLiteral("1"));
  Edit10 = NewMatrixRow(this, kPBracketLeft, 1, QStringLiteral("1"));
  Edit11 = NewMatrixRow(this, kPBracketLeft, 2, QStringLiteral("1"));

  // Decoding runs down from the received sequence, encoding up to it.
  Button5 = NewButton(this, QRect(232, 276, 129, 30), QStringLiteral("VITERBI anwenden"));
  Button7 = NewButton(this, QRect(400, 276, 129, 30), QStringLiteral("Kodieren"));
  Button9 = NewButton(this, QRect(120, 279, 97, 25), QStringLiteral("Trellis ..."));
  NewArrow(this, 296, kArrowTop, kArrowBottom, ArrowHead::kDown);
  NewArrow(this, 464, kArrowTop, kArrowBottom, ArrowHead::kUp);

  // Information sequence, distance and source text.
  new Label(this, QPoint(kSequenceLeft, 318), QStringLiteral("Informationsfolge:"));
  Edit3 = new Edit(this, QRect(kSequenceLeft, 334, kSequenceWidth, 21));
  Label8 = new Label(this, QPoint(kSequenceLeft, 364), kDistancePrefix);
  new Label(this, QPoint(kSequenceLeft, 402), QStringLiteral("Quelltext:"));
  Button6 =
      NewButton(this, QRect(232, 396, 169, 25), QStringLiteral("Informationsfolge -> Quelltext"));
  Button8 =
      NewButton(this, QRect(408, 396, 169, 25), QStringLiteral("Quelltext -> Informationsfolge"));
  Edit4 = new Edit(this, QRect(kSequenceLeft, 428, kSequenceWidth, 21));

  Button1 = NewButton(this, QRect(600, 480, 73, 25), QStringLiteral("About ..."));
  Button2 = NewButton(this, QRect(680, 480, 73, 25), QStringLiteral("Quit"));

  SetVisible({Button3, RadioButton1, Edit2, RadioButton2, Edit8}, false);
  SetVisible({Button4, LabelP, Edit9, Edit10, Edit11}, false);
  for (LinePanel* line : PBrackets) {
    line->hide();
  }
  Edit8->setEnabled(false);

  QWidget* const tab_order[] = {Button1, Button2,   Edit1,   CheckBox1, Edit2,        Button5,
                                Edit3,   Edit4,     Edit5,   Edit6,     Edit7,        Button6,
                                Button7, Button8,   Button3, Edit8,     RadioButton1, RadioButton2,
                                Button4, CheckBox2, Edit9,   Edit10,    Edit11,       Button9};
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  Button1->setFocus();  // the first control in tab order has the focus at start

  // Handlers are connected last: the default texts above run none of them.
  ConnectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  ConnectHandler(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  ConnectHandler(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  ConnectHandler(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  ConnectHandler(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  ConnectHandler(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  ConnectHandler(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  ConnectHandler(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  ConnectHandler(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  ConnectHandler(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
  ConnectHandler(CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
  ConnectHandler(Edit1, &Edit::textChanged, this, &TForm1::Edit1Change);
  ConnectHandler(Edit2, &Edit::textChanged, this, &TForm1::Edit2Change);
  ConnectHandler(Edit8, &Edit::textChanged, this, &TForm1::Edit8Change);
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) {
      platform::RunHandler([this] { RadioButton1Click(); });
    }
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) {
      platform::RunHandler([this] { RadioButton2Click(); });
    }
  });
}

void TForm1::FormCreate() {
  CenterOnMonitor();
}

void TForm1::Button1Click() {
  platform::MessageBox(QStringLiteral("Leistungsnachweis, WS 07/08\n"
                                      "Faltungskodierer VITERBI\n"
                                      "Quorvin Tallek"),
                       QStringLiteral("Kanalkodierung"),
                       platform::kMbOk | platform::kMbIconInformation);
}

void TForm1::Button2Click() {
  close();
}

void TForm1::Button3Click() {
  platform::ShowOver(this, Form2);
}

void TForm1::Button4Click() {
  platform::ShowOver(this, Form3);
}

void TForm1::Button5Click() {
  const BitString received = CheckBox1->isChecked() ? Edit2->Text() : Edit1->Text();
  PathMetric distance = 0;
  if (CheckBox2->isChecked()) {
    Edit3->SetText(PuncturedViterbiDecode(received, Edit5->Text(), Edit6->Text(), Edit7->Text(),
                                          distance, Edit9->Text(), Edit10->Text(), Edit11->Text()));
    // Half units: 2 per differing bit, 1 per erasure.
    Label8->SetCaption(kDistancePrefix + platform::FloatToStr(static_cast<double>(distance) / 2));
  } else {
    Edit3->SetText(ViterbiDecode(received, Edit5->Text(), Edit6->Text(), Edit7->Text(), distance));
    Label8->SetCaption(kDistancePrefix + QString::number(distance));
  }
  Edit4->SetText(BitsToText(Edit3->Text()));
}

void TForm1::Button9Click() {
  if (TrellisForm == nullptr) {
    platform::Application::Instance().CreateForm(TrellisForm);
  }
  const TrellisInput input{CheckBox1->isChecked() ? Edit2->Text() : Edit1->Text(),
                           Edit5->Text(),
                           Edit6->Text(),
                           Edit7->Text(),
                           CheckBox2->isChecked(),
                           Edit9->Text(),
                           Edit10->Text(),
                           Edit11->Text()};
  if (!TrellisForm->ShowDecoding(input)) {
    return;
  }
  platform::ShowOver(this, TrellisForm);
}

void TForm1::Button6Click() {
  Edit4->SetText(BitsToText(Edit3->Text()));
}

void TForm1::Button7Click() {
  if (CheckBox2->isChecked()) {
    Edit1->SetText(PuncturedEncode(Edit3->Text(), Edit5->Text(), Edit6->Text(), Edit7->Text(),
                                   Edit9->Text(), Edit10->Text(), Edit11->Text()));
  } else {
    Edit1->SetText(EncodeSequence(Edit3->Text(), Edit5->Text(), Edit6->Text(), Edit7->Text()));
  }
}

void TForm1::Button8Click() {
  Edit3->SetText(TextToBits(Edit4->Text()));
}

void TForm1::CheckBox1Click() {
  SetVisible({Edit2, Button3, Edit8, RadioButton1, RadioButton2}, CheckBox1->isChecked());
}

void TForm1::CheckBox2Click() {
  const bool shown = CheckBox2->isChecked();
  SetVisible({Edit9, Edit10, Edit11, Button4, LabelP}, shown);
  for (LinePanel* line : PBrackets) {
    line->setVisible(shown);
  }
}

void TForm1::RadioButton1Click() {
  Edit2->setEnabled(true);
  Edit8->setEnabled(false);
}

void TForm1::RadioButton2Click() {
  Edit8->setEnabled(true);
  Edit2->setEnabled(false);
}

void TForm1::Edit1Change() {
  Edit2->SetText(Edit1->Text());
}

void TForm1::Edit2Change() {
  if (RadioButton2->isChecked()) {
    return;
  }
  Edit8->SetText(CoupleErrors(Edit1->Text(), Edit2->Text()));
}

void TForm1::Edit8Change() {
  if (RadioButton1->isChecked()) {
    return;
  }
  Edit2->SetText(CoupleErrors(Edit1->Text(), Edit8->Text()));
}

}  // namespace viterbi
