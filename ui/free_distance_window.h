#pragma once

#include <cstdint>

#include "ui/platform/form.h"

class QPushButton;

namespace viterbi {

namespace platform {
class Edit;
class Label;
class LinePanel;
class Memo;
class UpDown;
}  // namespace platform

// The free-distance window: lists the puncturing matrices up to a chosen period
// with which the code of its own G keeps at least a chosen free distance, with
// that distance and the code rate. It is shown and hidden, never destroyed, so
// its fields and results persist from one opening to the next.
//
// The constructor creates the controls at their client pixels (platform
// widgets: Edit, UpDown, Label, LinePanel, Memo) and connects their handlers with
// ConnectHandler.
class TForm3 : public platform::Form {
  Q_OBJECT

 public:
  TForm3();

  // Centres the window.
  void FormCreate() override;

  // "Close": hides this window, then enables Form1 again.
  void Button1Click();

  // "Go": clears Memo1 and lists, for the periods i = 1 .. N (N from Edit2,
  // converted anew before each period), every puncturing matrix whose free
  // distance reaches the threshold in Edit1, as a four-line block each, in the
  // order the matrices are examined. G (Edit5 .. Edit7) with rows of unequal
  // length or outside 2 .. 8 columns and N above 10 are refused with a message
  // before the search. A text that is no integer ends the run with the
  // conversion error, Memo1 then being empty.
  //
  // At most MaxListedBlocks blocks are listed; beyond that the search only
  // counts, and one message says how many matrices reached the threshold. A
  // period that runs longer than about half a second shows a progress dialog
  // naming the period, its bar the share of the run done; its "Abbrechen" ends
  // the run, keeping the blocks listed so far. The memo's cursor ends after
  // the last line, as adding the lines one by one would leave it.
  void Button2Click();

  // The listing limit of Button2Click.
  static constexpr std::uint64_t kMaxListedBlocks = 1'000'000;
  std::uint64_t MaxListedBlocks = kMaxListedBlocks;  // tests lower it

  platform::Label* Label5;  // "G ="
  platform::Edit* Edit5;    // G row 1
  platform::Edit* Edit6;    // G row 2
  platform::Edit* Edit7;    // G row 3
  platform::Label* Label2;  // "Maximale Länge der Punktierungsmatrix:"
  platform::Edit* Edit2;    // maximum period N
  platform::UpDown* UpDown2;
  platform::Label* Label1;  // "Nur Matrizen anzeigen mit d  >="
  platform::Label* Label3;  // "f", the subscript of the "d" in Label1
  platform::Edit* Edit1;    // threshold T
  platform::UpDown* UpDown1;
  QPushButton* Button2;   // "Go"
  platform::Memo* Memo1;  // result list
  QPushButton* Button1;   // "Close"

  // The brackets around G: the left line with its top and bottom strokes, then
  // the right line with its strokes.
  platform::LinePanel* Panel1;
  platform::LinePanel* Panel3;
  platform::LinePanel* Panel5;
  platform::LinePanel* Panel7;
  platform::LinePanel* Panel9;
  platform::LinePanel* Panel11;

 protected:
  // The window system closing the window (it has no title-bar buttons, but
  // some window managers close anyway) acts as "Close".
  void closeEvent(QCloseEvent* event) override;
};

// The free-distance window, created hidden at start-up.
extern TForm3* Form3;

}  // namespace viterbi
