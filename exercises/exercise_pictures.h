#pragma once

// The pictures an exercise carries, as the sheets, Moodle and the browser
// draw them (diagrams/):
//
//   kEncode: the encoder circuit, on the task and on the solution;
//   kDecode: the empty trellis form on the task, the filled trellis (the
//            decoder's metrics, the survivors, the decoded path) on the
//            solution;
//   kTable:  the state diagram on the solution.
//
// A trellis form wider than a page is cut into parts side by side
// (SplitPicture), each with the state labels and the caption.

#include <string>
#include <vector>

#include "diagrams/picture.h"
#include "exercises/exercise.h"

namespace viterbi {

struct ExercisePicture {
  std::string name;  // a file name without folder: "trellis-formular.svg"
  std::string alt;   // German, what the picture shows, for an <img alt>
  diagrams::Picture picture{};
  // The x of every step's column of nodes (a trellis form), where the
  // picture may be cut; empty for a picture that is not cut.
  std::vector<double> columns{};
};

// The pictures of the task (`solution` false) or of the worked solution. None
// for a kind without one, and none where the layout refuses the code or the
// length (a trellis form of more steps than diagrams::MaxTrellisFormSteps).
std::vector<ExercisePicture> ExercisePictures(const Exercise& exercise, bool solution);

// `picture` as parts no wider than `max_width` (or their caption, where that
// is wider) where it is wider and has
// columns: each part the steps between two columns (a column ends one part
// and starts the next, so its metrics stand on both), with the state labels
// and the caption on the left, the legend on the first. Otherwise the
// picture alone.
std::vector<diagrams::Picture> SplitPicture(const ExercisePicture& picture, double max_width);

}  // namespace viterbi
