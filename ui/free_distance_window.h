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
// its fields and results persist from one opening to the next. It works in
// place of its `owner` (the main window), which it enables again on "Close".
//
// The constructor creates the controls at their client pixels (platform
// widgets: Edit, UpDown, Label, LinePanel, Memo) and connects their handlers with
// ConnectHandler.
class FreeDistanceWindow : public platform::OwnedForm {
  Q_OBJECT

 public:
  explicit FreeDistanceWindow(QWidget* owner);

  // Centres the window.
  void FormCreate() override;

  // "Go": clears the results and lists, for the periods i = 1 .. N (N
  // converted anew before each period), every puncturing matrix whose free
  // distance reaches the threshold T (converted anew for each period), as a
  // four-line block each, in the order the matrices are examined. G with
  // rows of unequal length or outside 2 .. 8 columns and N above 10 are
  // refused with a message before the search. A text that is no integer ends
  // the run with the conversion error, the results then being empty.
  //
  // At most max_listed_blocks_ blocks are listed; beyond that the search only
  // counts, and one message says how many matrices reached the threshold. A
  // period that runs longer than about half a second shows a progress dialog
  // naming the period, its bar the share of the run done; its "Abbrechen" ends
  // the run, keeping the blocks listed so far. The memo's cursor ends after
  // the last line, as adding the lines one by one would leave it.
  void Run();

  // The listing limit of Run.
  static constexpr std::uint64_t kMaxListedBlocks = 1'000'000;
  std::uint64_t max_listed_blocks_ = kMaxListedBlocks;  // tests lower it

  platform::Label* generator_label_;  // "G ="
  platform::Edit* generator_rows_[3];
  platform::Label* max_period_label_;  // "Maximale Länge der Punktierungsmatrix:"
  platform::Edit* max_period_;         // N
  platform::UpDown* max_period_stepper_;
  platform::Label* threshold_label_;      // "Nur Matrizen anzeigen mit d  >="
  platform::Label* threshold_subscript_;  // "f", the subscript of the "d"
  platform::Edit* threshold_;             // T
  platform::UpDown* threshold_stepper_;
  QPushButton* go_button_;
  platform::Memo* results_;  // the listing
  QPushButton* close_button_;

  // The brackets around G: the left line with its top and bottom strokes, then
  // the right line with its strokes.
  platform::LinePanel* generator_brackets_[6];
};

}  // namespace viterbi
