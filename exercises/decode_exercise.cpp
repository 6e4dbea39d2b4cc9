// "Dekodieren": information, distance, the metrics after a step.

#include <cstdio>

#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/notation.h"
#include "engine/decoding_trace.h"
#include "exercises/exercise_common.h"

namespace viterbi::detail {

namespace {

// Whether a survivor along the traced-back path was chosen between equal
// metrics: then the decoded bits would depend on the tie rule.
bool PathHasTies(const DecoderTrace& trace) {
  // Looks at the states on the traced path only; ties elsewhere in the trellis cannot change the
  // decoded bits. path[l] is the state after step l, so its two predecessors are taken at l - 1.
  for (std::size_t l = 1; l <= trace.Steps(); ++l) {
    const std::size_t s = trace.path[l];
    const std::uint32_t even = trace.Predecessor(s, 0);
    const std::uint32_t odd = trace.Predecessor(s, 1);
    if (trace.Metric(l - 1, even) + trace.BranchMetric(l, s, even) ==
        trace.Metric(l - 1, odd) + trace.BranchMetric(l, s, odd)) {
      return true;
    }
  }
  return false;
}

// One row per state and one column per step, starting with column 0 for the metrics before the
// first step. Header cells and metric cells are both five characters wide (four digits and the
// mark), which keeps the columns aligned for metrics up to 9999.
std::string MetricsTable(const DecoderTrace& trace) {
  std::string text = "Zustand";
  for (std::size_t l = 0; l <= trace.Steps(); ++l) {
    char cell[16];
    std::snprintf(cell, sizeof cell, "%5zu", l);
    text += cell;
  }
  text += "\n";
  for (std::size_t s = 0; s < trace.States(); ++s) {
    char label[16];
    std::snprintf(label, sizeof label, "%7s", StateLabel(s, trace.m).c_str());
    text += label;
    for (std::size_t l = 0; l <= trace.Steps(); ++l) {
      char cell[32];
      std::snprintf(cell, sizeof cell, "%4llu%c",
                    static_cast<unsigned long long>(trace.Metric(l, s)),
                    trace.path[l] == s ? '*' : ' ');
      text += cell;
    }
    text += "\n";
  }
  return text;
}

}  // namespace

// Draws a code, then information and errors, and takes the expected answers from the decoder's own
// trace. A refusal while drawing or puncturing the code is passed on to the caller.
Checked<Exercise> DecodeExercise(ExerciseRandom& random, int level) {
  const int k = ConstraintLengthFor(random, level);
  const Checked<Code> plain = RandomGenerator(random, k, true, static_cast<std::uint32_t>(2 * k));
  if (!plain) {
    return RefusedLike(plain);
  }
  const bool punctured = level == 2 && random.Chance(50);
  const Checked<Code> code = punctured ? RandomlyPunctured(random, *plain, 2) : plain;
  if (!code) {
    return RefusedLike(code);
  }
  const unsigned m = code->Memory();
  const int length = level == 1   ? random.Between(4, 6)
                     : level == 2 ? random.Between(6, 10)
                                  : random.Between(10, 14);
  // A punctured code at level 2 gets one error instead of two.
  const int errors = level == 1   ? random.Between(0, 1)
                     : level == 2 ? (punctured ? 1 : 2)
                                  : random.Between(2, 3);
  // A well-posed exercise at levels 1 and 2: no tie on the traced path.
  BitString information;
  BitString received;
  // Holds no decoding yet; the first pass of the loop always replaces it.
  Checked<TracedDecoding> decoding = Checked<TracedDecoding>::Refused("");
  // Draws again while the traced path has a tie. After 200 attempts the last draw is kept even
  // with a tie; level 3 accepts its first draw.
  for (int attempt = 0; attempt < 200; ++attempt) {
    information = InformationWord(random, length);
    received = WithErrors(random, *Encode(information, *code), errors, level == 3);
    decoding = DecodeWithTrace(received, *code);
    if (level == 3 || !PathHasTies(decoding->trace)) {
      break;
    }
  }
  // Refers into decoding, which must not be assigned again from here on.
  const DecoderTrace& trace = decoding->trace;
  // Tested again because level 3 and an exhausted loop can both leave a tie; the task then has to
  // state the tie rule to have a single answer.
  const bool ties = PathHasTies(trace);
  Exercise exercise;
  exercise.code = *code;
  exercise.received = received;
  // Starts at step m, the first after which every state can be reached from state 0. The length
  // must not be below m, or the unsigned difference would wrap.
  exercise.step = m + random.Below(static_cast<std::uint64_t>(length) - m + 1);
  const std::string unit = punctured ? " in halben Bitfehlern" : "";
  // The starting metric of the other states is 2^m errors, doubled when half errors are counted:
  // for m = 2 it is 4, or 8 with puncturing. It is part of the task because it enters the metrics
  // asked for.
  exercise.task =
      "Mit dem Code " + CodeText(*code) + " (K = " + std::to_string(k) + ", " + std::to_string(m) +
      " Tailbits) wurde gesendet und empfangen:\n" + (punctured ? received : Grouped(received)) +
      "\nDekodieren Sie mit dem Viterbi-Algorithmus (harte Entscheidung). Vor Schritt 1 hat "
      "Zustand " +
      StateLabel(0, m) + " die Metrik 0, jeder andere die Metrik " +
      std::to_string(punctured ? 2u << m : 1u << m) + "; der Pfad endet im Zustand " +
      StateLabel(0, m) + ".";
  if (punctured) {
    exercise.task +=
        "\nSetzen Sie zuerst an jeder gelöschten Stelle eine Auslöschung ein. Die Metriken "
        "zählen halbe Bitfehler: ein falsches Bit zählt 2, eine Auslöschung 1.";
  }
  if (ties) {
    exercise.task += "\nBei gleichen Metriken überlebt der Zweig vom geraden Vorgänger.";
  }
  exercise.task +=
      "\nGeben Sie die Informationsfolge (ohne Tail), den Abstand und die "
      "Pfadmetriken aller Zustände nach Schritt " +
      std::to_string(exercise.step) + " an.";
  // The decimal comma is one of the two marks HalfUnits accepts when CheckDistance reads this item
  // back.
  const std::string distance = decoding->distance.Text(',');
  AnswerPart metrics;
  metrics.label = "Pfadmetriken nach Schritt " + std::to_string(exercise.step) + unit;
  metrics.type = AnswerType::kNumbers;
  // Items and labels grow together in the order of the states, since CheckList compares by
  // position and names a wrong item by the label at the same index.
  for (std::size_t s = 0; s < trace.States(); ++s) {
    metrics.items.push_back(std::to_string(trace.Metric(exercise.step, s)));
    metrics.item_labels.push_back("Pfadmetrik von Zustand " + StateLabel(s, m) + " nach Schritt " +
                                  std::to_string(exercise.step));
  }
  // FirstWrongStep depends on these three parts and their order. metrics is copied here, so it can
  // still be used for the solution below.
  exercise.parts = {SinglePart("Informationsfolge", AnswerType::kBits, trace.decoded),
                    SinglePart("Abstand", AnswerType::kDistance, distance), metrics};
  exercise.solution =
      (punctured ? "Mit Auslöschungen (2): " + Grouped(decoding->shown) + "\n" : std::string()) +
      "Pfadmetriken" + unit + " nach jedem Schritt (* der zurückverfolgte Pfad):\n" +
      MetricsTable(trace) + "Informationsfolge: " + trace.decoded + ", Abstand: " + distance +
      "\nPfadmetriken nach Schritt " + std::to_string(exercise.step) + ": " + metrics.Expected();
  return exercise;
}

}  // namespace viterbi::detail
