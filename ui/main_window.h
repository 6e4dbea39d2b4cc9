#pragma once

#include <QString>

#include "ui/platform/form.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace viterbi {

namespace platform {
class Edit;
class Label;
class LinePanel;
}  // namespace platform

// The main window: generator matrix G and puncturing matrix P, the
// information sequence, encoding, errors injected by hand, decoding with the
// distance, and the source text. It keeps nothing beyond its controls: every
// handler reads the fields it needs and writes its results back.
//
// Controls keep their designer names; the periodic-error window reads Edit5,
// Edit6, Edit7 (G), CheckBox2 ("Punktierung") and Edit9, Edit10, Edit11 (P).
class TForm1 : public platform::Form {
  Q_OBJECT

 public:
  TForm1();

  // Centres the window.
  void FormCreate() override;

  // "About ...": the About box.
  void Button1Click();
  // "Quit": closes the window, which ends the application.
  void Button2Click();
  // "periodische Fehler ...": disables this window, then shows Form2.
  void Button3Click();
  // "Punktierung/Analyse ...": disables this window, then shows Form3.
  void Button4Click();
  // "VITERBI anwenden": decodes Edit2 ("Fehler einbauen" checked) or Edit1 into
  // Edit3, shows the distance in Label8 and the decoded text in Edit4.
  void Button5Click();
  // "Trellis ...": the decoding Button5 would run, drawn step by step in the
  // trellis window; disables this window while it is shown.
  void Button9Click();
  // "Informationsfolge -> Quelltext": Edit4 := BitsToText(Edit3).
  void Button6Click();
  // "Kodieren": encodes Edit3 (punctured when "Punktierung" is checked) into
  // Edit1, which sets off the change handlers below.
  void Button7Click();
  // "Quelltext -> Informationsfolge": Edit3 := TextToBits(Edit4).
  void Button8Click();
  // "Fehler einbauen": shows or hides Edit2, Edit8, the radio buttons and
  // "periodische Fehler ...".
  void CheckBox1Click();
  // "Punktierung": shows or hides P with its label and brackets and
  // "Punktierung/Analyse ...".
  void CheckBox2Click();
  // Received-sequence mode: Edit2 enabled, Edit8 disabled.
  void RadioButton1Click();
  // Error-pattern mode: Edit8 enabled, Edit2 disabled.
  void RadioButton2Click();
  // Edit2 := Edit1.
  void Edit1Change();
  // In received-sequence mode: Edit8 := Edit1 (+) Edit2.
  void Edit2Change();
  // In error-pattern mode: Edit2 := Edit1 (+) Edit8.
  void Edit8Change();

  // The distance label's text before the number.
  static const QString kDistancePrefix;

  platform::Edit* Edit1;  // code sequence, the received sequence without errors
  QCheckBox* CheckBox1;   // "Fehler einbauen"
  QPushButton* Button3;   // "periodische Fehler ..."
  QRadioButton* RadioButton1;
  platform::Edit* Edit2;  // received sequence with errors
  QRadioButton* RadioButton2;
  platform::Edit* Edit8;    // error pattern, in red
  platform::Edit* Edit5;    // G row 1
  platform::Edit* Edit6;    // G row 2
  platform::Edit* Edit7;    // G row 3
  QCheckBox* CheckBox2;     // "Punktierung"
  QPushButton* Button4;     // "Punktierung/Analyse ..."
  platform::Edit* Edit9;    // P row 1
  platform::Edit* Edit10;   // P row 2
  platform::Edit* Edit11;   // P row 3
  QPushButton* Button5;     // "VITERBI anwenden"
  QPushButton* Button7;     // "Kodieren"
  platform::Edit* Edit3;    // information sequence
  platform::Label* Label8;  // distance
  QPushButton* Button6;     // "Informationsfolge -> Quelltext"
  QPushButton* Button8;     // "Quelltext -> Informationsfolge"
  platform::Edit* Edit4;    // source text
  QPushButton* Button1;     // "About ..."
  QPushButton* Button2;     // "Quit"
  QPushButton* Button9;     // "Trellis ..."

  platform::Label* LabelP;  // "P ="
  // The brackets around P: a vertical line and two strokes on each side.
  platform::LinePanel* PBrackets[6];
};

// The main window, set by the start-up before its FormCreate runs.
extern TForm1* Form1;

}  // namespace viterbi
