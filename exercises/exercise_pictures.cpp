/*
 * Chooses the drawings for an exercise's task or solution and cuts those too wide for a page into
 * parts. ExercisePictures goes by the exercise's kind and hands its code to a layout from
 * diagrams/; a refused layout adds nothing, so the result holds at most one picture. For a
 * trellis, AddTrellis also records the x of each column of nodes, and SplitPicture later cuts at
 * those columns. A picture without recorded columns comes back from SplitPicture whole.
 */
#include "exercises/exercise_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "diagrams/encoder_circuit.h"
#include "diagrams/state_diagram.h"
#include "diagrams/trellis_form.h"
#include "exercises/exercise_common.h"

namespace viterbi {

namespace {

// Needs exercise.code to be set; ExercisePictures returns before any call when it is empty.
std::string CodeOf(const Exercise& exercise) {
  return detail::CodeText(*exercise.code);
}

void AddTrellis(std::vector<ExercisePicture>& pictures, const Exercise& exercise, bool filled) {
  const Checked<diagrams::TrellisFormLayout> form =
      diagrams::TrellisForm(*exercise.code, exercise.received,
                            filled ? diagrams::TrellisFill::kFilled : diagrams::TrellisFill::kForm);
  // A refused layout leaves `pictures` as it was, so the caller sees a missing picture, not an
  // error.
  if (!form) {
    return;
  }
  ExercisePicture picture{
      .name = filled ? "trellis-loesung.svg" : "trellis-formular.svg",
      .alt = filled
                 ? "Ausgefülltes Trellis-Diagramm der Dekodierung mit dem Code " +
                       CodeOf(exercise) +
                       ": Pfadmetriken, überlebende Zweige, der dekodierte Pfad hervorgehoben"
                 : "Leeres Trellis-Formular für die Dekodierung mit dem Code " + CodeOf(exercise) +
                       ": Zustände untereinander, Schritte nebeneinander, die empfangenen "
                       "Symbole über den Schritten, Kästchen für die Pfadmetriken",
      .picture = std::move(form->picture)};
  // Nodes are stored column by column, form->states to a column, so node l * states is the first
  // of column l. The bound is inclusive because n steps lie between n + 1 columns: 3 steps of 4
  // states read nodes 0, 4, 8 and 12.
  for (std::size_t l = 0; l <= form->steps; ++l) {
    picture.columns.push_back(picture.picture.nodes[l * form->states].centre.x);
  }
  pictures.push_back(std::move(picture));
}

bool Within(double x, double left, double right) {
  return x >= left && x <= right;
}

}  // namespace

std::vector<ExercisePicture> ExercisePictures(const Exercise& exercise, bool solution) {
  std::vector<ExercisePicture> pictures;
  // The cases below dereference the code, and exercises of kErrors and kText have none.
  if (!exercise.code) {
    return pictures;
  }
  switch (exercise.id.kind) {
    case ExerciseKind::kEncode:
      if (Checked<diagrams::CircuitLayout> circuit = diagrams::EncoderCircuit(*exercise.code)) {
        pictures.push_back({.name = "kodiererschaltung.svg",
                            .alt = "Kodiererschaltung des Codes " + CodeOf(exercise),
                            .picture = std::move(circuit->picture)});
      }
      break;
    case ExerciseKind::kDecode:
      AddTrellis(pictures, exercise, solution);
      break;
    case ExerciseKind::kTable:
      if (solution) {
        if (Checked<diagrams::StateDiagramLayout> diagram =
                diagrams::StateDiagram(*exercise.code)) {
          pictures.push_back({.name = "zustandsdiagramm.svg",
                              .alt = "Zustandsdiagramm des Codes " + CodeOf(exercise),
                              .picture = std::move(diagram->picture)});
        }
      }
      break;
    // kProperties has a code but no picture, so it ends here with an empty list.
    default:
      break;
  }
  return pictures;
}

// Works by sorting copies of the whole picture's shapes into windows of x, one per part, and
// moving them left; `picture` itself stays unchanged. The columns must be evenly spaced, as the
// pitch is taken from the first two.
std::vector<diagrams::Picture> SplitPicture(const ExercisePicture& picture, double max_width) {
  const diagrams::Picture& whole = picture.picture;
  const std::vector<double>& columns = picture.columns;
  if (whole.width <= max_width || columns.size() < 2) {
    return {whole};
  }
  const std::size_t steps = columns.size() - 1;
  const double pitch = columns[1] - columns[0];
  const double right_margin = whole.width - columns.back();
  // The steps that fit beside the labels and the right margin. With columns[0] = 60, pitch 50,
  // margin 20 and max_width 300 this is floor(220 / 50) = 4. The lower bound of 1 keeps the cast
  // from a negative value and the division below from zero.
  const auto fitting = static_cast<std::size_t>(
      std::max(1.0, std::floor((max_width - right_margin - columns[0]) / pitch)));
  const std::size_t parts = (steps + fitting - 1) / fitting;
  // Spreads the steps evenly over the fewest parts: 5 steps with 4 fitting give 2 parts of 3 and
  // 2, not 4 and 1. The loop below then makes exactly `parts` parts, which the caption's "Teil 1
  // von 2" relies on.
  const std::size_t per_part = (steps + parts - 1) / parts;
  // Everything of a column lies within a quarter pitch of it; left of the
  // first column's reach stand the state labels.
  const double reach = pitch / 4;
  const double labels_end = columns[0] - reach;

  std::vector<diagrams::Picture> cut;
  for (std::size_t first = 0; first < steps; first += per_part) {
    const std::size_t last = std::min(steps, first + per_part);
    const double left = columns[first] - reach;
    const double right = columns[last] + reach;
    // Puts the part's first column where column 0 stood, so the unshifted state labels still fit
    // beside it. `left` and `right` remain in the whole picture's coordinates, so test a shape
    // before shifting it.
    const double shift = columns[first] - columns[0];
    diagrams::Picture part{.width = columns[last] - shift + right_margin,
                           .height = whole.height,
                           .title = whole.title};
    // Maps a node's index in the whole picture to its index in the part, -1 for a node left out.
    // It must be filled before the lines, which refer to nodes by index.
    std::vector<int> node_index(whole.nodes.size(), -1);
    for (std::size_t i = 0; i < whole.nodes.size(); ++i) {
      diagrams::Node node = whole.nodes[i];
      if (Within(node.centre.x, left, right)) {
        node.centre.x -= shift;
        node_index[i] = static_cast<int>(part.nodes.size());
        part.nodes.push_back(node);
      }
    }
    for (diagrams::Line line : whole.lines) {
      const double low = std::min({line.from.x, line.to.x});
      const double high = std::max({line.from.x, line.to.x});
      // Both ends must lie in the window, so a branch between two columns goes to the one part
      // that holds its step, although a shared column's nodes are drawn in both.
      if (!Within(low, left, right) || !Within(high, left, right)) {
        continue;
      }
      for (diagrams::Point* p : {&line.from, &line.to, &line.control1, &line.control2}) {
        p->x -= shift;
      }
      line.from_node =
          line.from_node < 0 ? -1 : node_index[static_cast<std::size_t>(line.from_node)];
      line.to_node = line.to_node < 0 ? -1 : node_index[static_cast<std::size_t>(line.to_node)];
      part.lines.push_back(line);
    }
    for (diagrams::Box box : whole.boxes) {
      if (Within(box.corner.x, left, right) && Within(box.corner.x + box.width, left, right)) {
        box.corner.x -= shift;
        part.boxes.push_back(box);
      }
    }
    for (diagrams::Polygon polygon : whole.polygons) {
      const bool inside =
          std::all_of(polygon.points.begin(), polygon.points.end(),
                      [&](const diagrams::Point& p) { return Within(p.x, left, right); });
      if (inside) {
        for (diagrams::Point& p : polygon.points) {
          p.x -= shift;
        }
        part.polygons.push_back(std::move(polygon));
      }
    }
    for (diagrams::Circle circle : whole.circles) {
      if (Within(circle.centre.x, left, right)) {
        circle.centre.x -= shift;
        part.circles.push_back(circle);
      }
    }
    for (diagrams::Text text : whole.texts) {
      const diagrams::Extent extent = diagrams::TextExtent(text);
      // Bold text is the caption: it stays in place on every part and gets the part's number. Text
      // ending left of labels_end is a state label and is repeated unshifted. The rest is kept
      // only where it fits the window whole.
      if (text.bold) {
        text.text += ", Teil " + std::to_string(cut.size() + 1) + " von " + std::to_string(parts);
      } else if (extent.right > labels_end) {
        if (!Within(extent.left, left, right) || !Within(extent.right, left, right)) {
          continue;
        }
        text.at.x -= shift;
      }
      // Measured again because the caption has grown and other text may have moved; a long caption
      // can make the part wider than max_width.
      part.width = std::max(part.width, diagrams::TextExtent(text).right + columns[0] - labels_end);
      part.texts.push_back(std::move(text));
    }
    cut.push_back(std::move(part));
  }
  return cut;
}

}  // namespace viterbi
