/*
 * Builds the texts of a QTI 2.1 package: a manifest, a test and one item per exercise. The parts
 * refer to each other only by names derived from an index: ItemIdentifier and ItemFile tie
 * manifest, test and items together, and ResponseIdentifier ties a field's declaration, input and
 * scoring together within an item. Both the exercise order and the field order must therefore stay
 * the same throughout one package. Qti21Files collects the texts as entries and Qti21Package hands
 * them to ZipArchive.
 */
#include "exercises/qti21_package.h"

#include <cstdio>

#include "exercises/answer_fields.h"
#include "exercises/xml_text.h"

namespace viterbi {

namespace {

constexpr char kQtiNamespace[] =
    "xmlns=\"http://www.imsglobal.org/xsd/imsqti_v2p1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.imsglobal.org/xsd/imsqti_v2p1 "
    "http://www.imsglobal.org/xsd/qti/qtiv2p1/imsqti_v2p1.xsd\"";

// "item-001": the item of the exercise at `index` (from 0).
std::string ItemIdentifier(std::size_t index) {
  // Three digits are a minimum, not a limit: index 0 gives "item-001" and index 999 "item-1000".
  // The buffer holds even the longest 64-bit number.
  char name[32];
  std::snprintf(name, sizeof name, "item-%03zu", index + 1);
  return name;
}

std::string ItemFile(std::size_t index) {
  return "items/" + ItemIdentifier(index) + ".xml";
}

// Numbers start at 1 and are unique only within one item, which is enough because each item is a
// document of its own.
std::string ResponseIdentifier(std::size_t field) {
  return "RESPONSE_" + std::to_string(field + 1);
}

// A line of bits (a received word, a sequence): shown as typed, in <pre>.
bool IsBitLine(const std::string& line) {
  // Spaces and hyphens may separate the bits, as in "01 10 11". An empty line is no bit line,
  // which lets TaskXhtml use an empty `pre` to mean that no run is open.
  return !line.empty() && line.find_first_not_of("01 -") == std::string::npos;
}

// The task's lines as paragraphs, runs of bit lines as one <pre>.
std::string TaskXhtml(const std::string& task) {
  // Bit lines are collected in `pre` until another kind of line or the end of the task closes the
  // run. "A\n01\n10\nB" gives a paragraph A, one block with 01 and 10 on two lines, and a
  // paragraph B.
  std::string html;
  std::string pre;
  const auto flush_pre = [&] {
    if (!pre.empty()) {
      html += "      <pre>" + pre + "</pre>\n";
      pre.clear();
    }
  };
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = task.find('\n', start);
    // On the last line `end` is npos; the count is then far too large and substr cuts it at the
    // end of the task.
    const std::string line = task.substr(start, end - start);
    if (IsBitLine(line)) {
      pre += (pre.empty() ? "" : "\n") + XmlText(line);
    } else {
      // The open run must be written before this paragraph, or the bits would appear below text
      // that follows them.
      flush_pre();
      html += "      <p>" + XmlText(line) + "</p>\n";
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  // Writes a run that reaches the end of the task, which no later line has closed.
  flush_pre();
  return html;
}

// Declares the right answer of one field and its points. The first spelling is the one given as
// the correct response, so `spellings` must not be empty; each spelling in the list earns the
// point.
std::string ResponseDeclaration(const AnswerField& field, std::size_t index) {
  const bool choice = field.type == AnswerType::kYesNo;
  std::string xml = "  <responseDeclaration identifier=\"" + ResponseIdentifier(index) +
                    "\" cardinality=\"single\" baseType=\"" + (choice ? "identifier" : "string") +
                    "\">\n";
  // The correct response is only stated here. The points come from the mapping below, which
  // mapResponse reads.
  xml += "    <correctResponse><value>" + XmlText(field.spellings.front()) +
         "</value></correctResponse>\n";
  // An answer that matches no entry gets the default of 0, and the bounds keep a field between 0
  // and 1 point. MAXSCORE in ItemXml relies on this.
  xml += "    <mapping lowerBound=\"0\" upperBound=\"1\" defaultValue=\"0\">\n";
  for (const std::string& spelling : field.spellings) {
    xml += "      <mapEntry mapKey=\"" + XmlText(spelling) +
           "\" mappedValue=\"1\" caseSensitive=\"" + (field.case_insensitive ? "false" : "true") +
           "\"/>\n";
  }
  return xml + "    </mapping>\n  </responseDeclaration>\n";
}

// The input for the field declared by ResponseDeclaration with the same index. The identifiers
// "ja" and "nein" are what a choice submits, so they must equal the spellings used as map keys for
// a yes/no field.
std::string Interaction(const AnswerField& field, std::size_t index) {
  const std::string identifier = ResponseIdentifier(index);
  if (field.type == AnswerType::kYesNo) {
    return "    <choiceInteraction responseIdentifier=\"" + identifier +
           "\" shuffle=\"false\" maxChoices=\"1\">\n      <prompt>" + XmlText(field.label) +
           "</prompt>\n"
           "      <simpleChoice identifier=\"ja\">ja</simpleChoice>\n"
           "      <simpleChoice identifier=\"nein\">nein</simpleChoice>\n"
           "    </choiceInteraction>\n";
  }
  return "    <p>" + XmlText(field.label) + ": <textEntryInteraction responseIdentifier=\"" +
         identifier + "\" expectedLength=\"" + std::to_string(EntryWidth(field)) + "\"/></p>\n";
}

std::string ItemXml(const Exercise& exercise, std::size_t index) {
  // This one list drives the declarations, the inputs and the scoring, so position i means the
  // same field in all three loops.
  const std::vector<AnswerField> fields = AnswerFields(exercise);
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<assessmentItem " + std::string(kQtiNamespace) + " identifier=\"" +
         ItemIdentifier(index) + "\" title=\"" + XmlText(exercise.title) +
         "\" adaptive=\"false\" timeDependent=\"false\" xml:lang=\"de\">\n";
  // The schema fixes the order of an item's children: response declarations, outcome declarations,
  // body, response processing, feedback. Moving one of these blocks makes the item invalid.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    xml += ResponseDeclaration(fields[i], i);
  }
  xml +=
      "  <outcomeDeclaration identifier=\"SCORE\" cardinality=\"single\" baseType=\"float\">\n"
      "    <defaultValue><value>0</value></defaultValue>\n  </outcomeDeclaration>\n"
      "  <outcomeDeclaration identifier=\"MAXSCORE\" cardinality=\"single\" baseType=\"float\">\n"
      "    <defaultValue><value>" +
      std::to_string(fields.size()) +
      "</value></defaultValue>\n  </outcomeDeclaration>\n"
      "  <outcomeDeclaration identifier=\"FEEDBACK\" cardinality=\"single\" "
      "baseType=\"identifier\"/>\n";
  xml += "  <itemBody>\n    <div>\n" + TaskXhtml(exercise.task) + "    </div>\n";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    xml += Interaction(fields[i], i);
  }
  xml +=
      "  </itemBody>\n  <responseProcessing>\n    <setOutcomeValue identifier=\"SCORE\">\n"
      "      <sum>\n";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    xml += "        <mapResponse identifier=\"" + ResponseIdentifier(i) + "\"/>\n";
  }
  // FEEDBACK is set without a condition, so the solution appears after right and wrong answers
  // alike. It has no default value, so nothing matches the feedback's identifier before responses
  // are processed.
  xml +=
      "      </sum>\n    </setOutcomeValue>\n"
      "    <setOutcomeValue identifier=\"FEEDBACK\">\n"
      "      <baseValue baseType=\"identifier\">SOLUTION</baseValue>\n"
      "    </setOutcomeValue>\n  </responseProcessing>\n";
  xml +=
      "  <modalFeedback outcomeIdentifier=\"FEEDBACK\" identifier=\"SOLUTION\" showHide=\"show\" "
      "title=\"Lösung\">\n    <pre>" +
      XmlText(exercise.solution) + "</pre>\n  </modalFeedback>\n</assessmentItem>\n";
  return xml;
}

// Needs only the number of exercises, since the names of the items follow from their index. The
// paths are relative to test.xml, which lies at the top of the package.
std::string TestXml(std::size_t count, std::uint64_t seed) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<assessmentTest " + std::string(kQtiNamespace) + " identifier=\"test-" +
         std::to_string(seed) + "\" title=\"" + XmlText(SheetTitle(seed)) + "\">\n";
  xml +=
      "  <outcomeDeclaration identifier=\"SCORE\" cardinality=\"single\" baseType=\"float\">\n"
      "    <defaultValue><value>0</value></defaultValue>\n  </outcomeDeclaration>\n"
      "  <testPart identifier=\"part-1\" navigationMode=\"nonlinear\" "
      "submissionMode=\"individual\">\n"
      "    <assessmentSection identifier=\"section-1\" title=\"" +
      XmlText(SheetTitle(seed)) + "\" visible=\"true\">\n";
  for (std::size_t i = 0; i < count; ++i) {
    xml += "      <assessmentItemRef identifier=\"" + ItemIdentifier(i) + "\" href=\"" +
           ItemFile(i) + "\"/>\n";
  }
  // testVariables collects the SCORE of the items, and their sum becomes the SCORE of the test.
  xml +=
      "    </assessmentSection>\n  </testPart>\n  <outcomeProcessing>\n"
      "    <setOutcomeValue identifier=\"SCORE\">\n"
      "      <sum><testVariables variableIdentifier=\"SCORE\"/></sum>\n"
      "    </setOutcomeValue>\n  </outcomeProcessing>\n</assessmentTest>\n";
  return xml;
}

// Lists every file of the package except the manifest itself. A file added in Qti21Files needs a
// resource here too, so that the importing platform learns of it.
std::string ManifestXml(std::size_t count, std::uint64_t seed) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml +=
      "<manifest xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.imsglobal.org/xsd/imscp_v1p1 "
      "http://www.imsglobal.org/xsd/imscp_v1p1.xsd\" identifier=\"manifest-" +
      std::to_string(seed) + "\">\n";
  xml +=
      "  <metadata>\n    <schema>QTIv2.1 Package</schema>\n"
      "    <schemaversion>1.0.0</schemaversion>\n  </metadata>\n"
      "  <organizations/>\n  <resources>\n"
      "    <resource identifier=\"resource-test\" type=\"imsqti_test_xmlv2p1\" "
      "href=\"test.xml\">\n      <file href=\"test.xml\"/>\n";
  // The test depends on each item it refers to. These entries belong inside the test's resource,
  // while the second loop writes the items' own resources after it.
  for (std::size_t i = 0; i < count; ++i) {
    xml += "      <dependency identifierref=\"resource-" + ItemIdentifier(i) + "\"/>\n";
  }
  xml += "    </resource>\n";
  for (std::size_t i = 0; i < count; ++i) {
    xml += "    <resource identifier=\"resource-" + ItemIdentifier(i) +
           "\" type=\"imsqti_item_xmlv2p1\" href=\"" + ItemFile(i) + "\">\n      <file href=\"" +
           ItemFile(i) + "\"/>\n    </resource>\n";
  }
  return xml + "  </resources>\n</manifest>\n";
}

}  // namespace

std::string SheetTitle(std::uint64_t seed) {
  return "VITERBI, Blatt " + std::to_string(seed);
}

// The same count goes to manifest and test, and the same index to an item's path and its content,
// so each reference has its file.
std::vector<ZipEntry> Qti21Files(const std::vector<Exercise>& exercises, std::uint64_t seed) {
  std::vector<ZipEntry> files = {{"imsmanifest.xml", ManifestXml(exercises.size(), seed)},
                                 {"test.xml", TestXml(exercises.size(), seed)}};
  for (std::size_t i = 0; i < exercises.size(); ++i) {
    files.push_back({ItemFile(i), ItemXml(exercises[i], i)});
  }
  return files;
}

// ZipArchive asserts fewer than 65535 entries, and the manifest and the test take two of them.
std::string Qti21Package(const std::vector<Exercise>& exercises, std::uint64_t seed) {
  return ZipArchive(Qti21Files(exercises, seed));
}

}  // namespace viterbi
