#pragma once

// Exercises for ILIAS: the question pool export its import reads, zipped.
// ILIAS finds the files by the archive's name: "blatt_qpl.zip" holds the
// folder "blatt_qpl/" with the pool "blatt_qpl.xml" and the questions
// "blatt_qti.xml" (the name with "qpl" as "qti"), so the name must contain
// "qpl".
//
//   const std::string zip = IliasPool(*MakeSheet(kinds, 1, 10, 2027), 2027, "blatt_qpl");
//
// The questions are QTI 1.2 as ILIAS writes it: one cloze question
// (QUESTIONTYPE "CLOZE QUESTION") per exercise, the task as its question text,
// then one gap per answer field (answer_fields.h), "gap_0", "gap_1", ...:
// bits, bytes, text and fractions text gaps (rated case-insensitively, every
// spelling of the field 1 point), numbers and the distance numeric gaps (the
// distance with a decimal point), yes/no a select gap of "ja" and "nein". The
// worked solution is the feedback after the attempt, right or wrong. The pool
// file lists the questions in the sheet's order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exercises/exercise.h"
#include "exercises/zip_archive.h"

namespace viterbi {

// Whether `pool_name` (the archive's name without ".zip") names a pool ILIAS
// can import: it contains "qpl" and no "/" (it is the archive's folder).
bool IsIliasPoolName(std::string_view pool_name);

// The pool's two files, the pool file first, for the sheet of `seed`; the
// name must pass IsIliasPoolName.
std::vector<ZipEntry> IliasPoolFiles(const std::vector<Exercise>& exercises, std::uint64_t seed,
                                     std::string_view pool_name);

// The files zipped: ZipArchive(IliasPoolFiles(exercises, seed, pool_name)).
std::string IliasPool(const std::vector<Exercise>& exercises, std::uint64_t seed,
                      std::string_view pool_name);

}  // namespace viterbi
