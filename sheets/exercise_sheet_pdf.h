#pragma once

// Exercise sheets for printing: a sheet of exercises (exercises/exercise.h)
// as a PDF document, the tasks for the students or the worked solutions for
// the lecturer.
//
//   const std::vector<Exercise> sheet = *MakeSheet(kinds, 2, 10, 2027);
//   const QByteArray tasks = ExerciseSheetPdf(sheet, 2, 2027, SheetPart::kTasks);
//   const QByteArray solutions = ExerciseSheetPdf(sheet, 2, 2027, SheetPart::kSolutions);
//
// Every text of an exercise is set as text, never read as markup. Lines keep
// their breaks; the worked solution and any line of the task whose columns
// are set by runs of spaces are set in a fixed-pitch font (DejaVu Sans Mono),
// small enough that the widest line of the metrics table fits the page.

#include <QByteArray>

#include <cstdint>
#include <vector>

#include "exercises/exercise.h"

namespace viterbi {

enum class SheetPart { kTasks, kSolutions };

// The sheet as PDF: A4, German; the heading names the level, the sheet's seed and the
// number of exercises, so the sheet can be made again; every page has its page number.
// Each exercise's heading names its kind, with its level and number small.
// kTasks: a line for the student's name and matriculation number under the heading,
// each exercise's task, one answer line per part and blank room to work it out;
// kSolutions: each task with its worked solution and the expected answer of every part.
// The exercises' pictures (exercises/exercise_pictures.h) stand below the task, on kSolutions
// below the solution; an exercise longer than a page starts a page.
// Needs a QGuiApplication (fonts).
QByteArray ExerciseSheetPdf(const std::vector<Exercise>& exercises, int level, std::uint64_t seed,
                            SheetPart part);

}  // namespace viterbi
