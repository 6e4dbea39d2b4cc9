#pragma once

// Exercises for the platforms that read IMS QTI 2.1 (OpenOlat, OPAL/ONYX,
// Inspera, TAO): an IMS content package, zipped, with one assessmentItem per
// exercise and one assessmentTest listing them in the sheet's order.
//
//   const std::string zip = Qti21Package(*MakeSheet(kinds, 1, 10, 2027), 2027);
//
// The package ("imsmanifest.xml", "test.xml", "items/item-001.xml", ...):
//   - each item shows the task as XHTML (bit sequences in <pre>), one
//     textEntryInteraction per answer field (answer_fields.h) and a
//     choiceInteraction of "ja" and "nein" for a yes/no part;
//   - its responseProcessing adds mapResponse of every field: 1 point for a
//     field that matches one of its spellings exactly (hex bytes and text in
//     either case), so an item is worth as many points as it has fields
//     (MAXSCORE);
//   - the worked solution is a modalFeedback in <pre>, shown after the attempt.
// Every text is escaped; all files are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

#include "exercises/exercise.h"
#include "exercises/zip_archive.h"

namespace viterbi {

// The package's files, the manifest first, for the sheet of `seed` (its title
// "VITERBI, Blatt 2027").
std::vector<ZipEntry> Qti21Files(const std::vector<Exercise>& exercises, std::uint64_t seed);

// The files zipped: ZipArchive(Qti21Files(exercises, seed)).
std::string Qti21Package(const std::vector<Exercise>& exercises, std::uint64_t seed);

// The title of the sheet of `seed` on a platform: "VITERBI, Blatt 2027".
std::string SheetTitle(std::uint64_t seed);

}  // namespace viterbi
