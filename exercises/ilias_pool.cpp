/*
 * Writes a sheet of exercises as the two XML files of an ILIAS question pool and zips them.
 * IliasPoolFiles builds the pool file, which only refers to the questions, and the questions file,
 * where ItemXml turns each exercise into one cloze question. An exercise's answer fields drive
 * both the gaps shown and the conditions that score them. The two files are tied by QuestionIdent,
 * and gaps and conditions by GapIdent, so both sides must count in the same order.
 */
#include "exercises/ilias_pool.h"

#include <algorithm>
#include <cassert>

#include "exercises/answer_fields.h"
#include "exercises/qti21_package.h"
#include "exercises/xml_text.h"

namespace viterbi {

namespace {

// Counts from 1 while the index counts from 0: the first exercise is "il_0_qst_1". PoolXml and
// ItemXml both call it, so a reference and its question cannot drift apart.
std::string QuestionIdent(std::size_t index) {
  return "il_0_qst_" + std::to_string(index + 1);
}

std::string GapIdent(std::size_t field) {
  return "gap_" + std::to_string(field);
}

// HTML as the text of a <mattext>: escaped once more for the XML.
std::string Material(const std::string& html) {
  // `html` must already have its own text escaped by Html. A less-than sign in a task is thus
  // escaped twice: the XML parser undoes one layer, the HTML reader the other.
  return "<material><mattext texttype=\"text/xhtml\">" + XmlText(html) + "</mattext></material>";
}

std::string Html(const std::string& text) {
  return XmlText(text);
}

// The task's lines as paragraphs.
std::string TaskHtml(const std::string& task) {
  std::string html;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = task.find('\n', start);
    // On the last line `end` is npos, and substr clips the huge count to the rest of the text. An
    // empty task still gives one empty paragraph, and a trailing line break adds one.
    html += "<p>" + Html(task.substr(start, end - start)) + "</p>";
    if (end == std::string::npos) {
      return html;
    }
    start = end + 1;
  }
}

std::string MetadataField(const char* label, const std::string& entry) {
  // Only the entry is escaped; the label goes in as it is and must be plain text.
  return "<qtimetadatafield><fieldlabel>" + std::string(label) + "</fieldlabel><fieldentry>" +
         XmlText(entry) + "</fieldentry></qtimetadatafield>";
}

// The spelling ILIAS compares a numeric gap with: a decimal point.
std::string NumericValue(const AnswerField& field) {
  std::string value = field.spellings.front();
  std::replace(value.begin(), value.end(), ',', '.');
  return value;
}

// A fraction is not numeric here: "2/3" becomes a text gap, so only its listed spellings score.
bool IsNumeric(const AnswerField& field) {
  return field.type == AnswerType::kNumbers || field.type == AnswerType::kDistance;
}

// The entry control of one field. Its kind must agree with GapAnswers: a select gap is scored by
// the words "ja" and "nein", a numeric gap by one value, a text gap by its spellings.
std::string Gap(const AnswerField& field, std::size_t index) {
  const std::string ident = GapIdent(index);
  if (field.type == AnswerType::kYesNo) {
    return "<response_str ident=\"" + ident +
           "\" rcardinality=\"Single\"><render_choice shuffle=\"No\">"
           "<response_label ident=\"0\"><material><mattext texttype=\"text/plain\">ja</mattext>"
           "</material></response_label>"
           "<response_label ident=\"1\"><material><mattext texttype=\"text/plain\">nein</mattext>"
           "</material></response_label></render_choice></response_str>";
  }
  const std::string columns = std::to_string(EntryWidth(field));
  if (IsNumeric(field)) {
    // Equal bounds accept exactly one value: a distance of "2,5" gives 2.5 as both minimum and
    // maximum.
    const std::string value = NumericValue(field);
    return "<response_num ident=\"" + ident +
           "\" numtype=\"Decimal\" rcardinality=\"Single\"><render_fib fibtype=\"Decimal\" "
           "prompt=\"Box\" columns=\"" +
           columns + "\" maxchars=\"0\" minnumber=\"" + value + "\" maxnumber=\"" + value +
           "\"/></response_num>";
  }
  return "<response_str ident=\"" + ident +
         "\" rcardinality=\"Single\"><render_fib fibtype=\"String\" prompt=\"Box\" columns=\"" +
         columns + "\" maxchars=\"0\"/></response_str>";
}

// The answers a gap scores, with their points.
std::vector<std::pair<std::string, int>> GapAnswers(const AnswerField& field) {
  if (field.type == AnswerType::kYesNo) {
    const bool yes = field.spellings.front() == "ja";
    // The wrong choice is listed too, with 0 points; AllRight leaves it out by its points.
    return {{"ja", yes ? 1 : 0}, {"nein", yes ? 0 : 1}};
  }
  if (IsNumeric(field)) {
    // One answer is enough although a distance has several spellings, since the gap compares
    // numbers and not text.
    return {{NumericValue(field), 1}};
  }
  std::vector<std::pair<std::string, int>> answers;
  for (const std::string& spelling : field.spellings) {
    answers.emplace_back(spelling, 1);
  }
  return answers;
}

std::string VarEqual(std::size_t gap, const std::string& answer) {
  return "<varequal respident=\"" + GapIdent(gap) + "\">" + XmlText(answer) + "</varequal>";
}

// The condition "every gap right" as ILIAS writes it: each gap after the first
// in an <and>, each right answer after the first in an <or>.
std::string AllRight(const std::vector<AnswerField>& fields) {
  std::string condition;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string gap;
    std::size_t k = 0;
    for (const auto& [answer, points] : GapAnswers(fields[i])) {
      if (points > 0) {
        // `k` counts the right answers of this gap, so only the first stands bare. A bits field
        // with "111011" and "111 011" gives one plain comparison followed by one wrapped as an
        // alternative.
        gap += k++ > 0 ? "<or>" + VarEqual(i, answer) + "</or>" : VarEqual(i, answer);
      }
    }
    condition += i > 0 ? "<and>" + gap + "</and>" : gap;
  }
  return condition;
}

// Builds one question in the order metadata, presentation, scoring, feedback. `fields` is read
// once and its index names the gap throughout, so the presentation and the scoring loops must run
// over it unchanged.
std::string ItemXml(const Exercise& exercise, std::size_t index) {
  const std::vector<AnswerField> fields = AnswerFields(exercise);
  std::string xml = "<item ident=\"" + QuestionIdent(index) + "\" title=\"" +
                    XmlText(exercise.title) + "\" maxattempts=\"0\">";
  xml += "<qticomment/><duration>P0Y0M0DT0H0M0S</duration>";
  xml += "<itemmetadata><qtimetadata>";
  xml += MetadataField("ILIAS_VERSION", "5.4.0");
  xml += MetadataField("QUESTIONTYPE", "CLOZE QUESTION");
  xml += MetadataField("AUTHOR", "VITERBI");
  xml += MetadataField("textgaprating", "ci");
  xml += MetadataField("fixedTextLength", "");
  xml += MetadataField("identicalScoring", "1");
  xml += MetadataField("combinations", "W10=");  // base64 of the JSON "[]": none
  xml += "</qtimetadata></itemmetadata>";

  xml += "<presentation label=\"" + XmlText(exercise.title) + "\"><flow>";
  xml += Material(TaskHtml(exercise.task));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Each material is whole HTML: ILIAS may clean every one on its own.
    xml += Material((i == 0 ? "" : "<br />") + Html(fields[i].label) + ": ");
    xml += Gap(fields[i], i);
  }
  xml += "</flow></presentation>";

  xml += "<resprocessing><outcomes><decvar/></outcomes>";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // One condition per answer, each adding its points. The spellings of a field are distinct, so
    // a gap earns its point once and a question is worth as many points as it has gaps.
    for (const auto& [answer, points] : GapAnswers(fields[i])) {
      xml += "<respcondition continue=\"Yes\"><conditionvar>" + VarEqual(i, answer) +
             "</conditionvar><setvar action=\"Add\">" + std::to_string(points) +
             "</setvar></respcondition>";
    }
  }
  // The same condition is used plain and negated, so exactly one of the two feedbacks is shown.
  const std::string all_right = AllRight(fields);
  xml += "<respcondition continue=\"Yes\"><conditionvar>" + all_right +
         "</conditionvar><displayfeedback feedbacktype=\"Response\" "
         "linkrefid=\"response_allcorrect\"/></respcondition>";
  xml += "<respcondition continue=\"Yes\"><conditionvar><not>" + all_right +
         "</not></conditionvar><displayfeedback feedbacktype=\"Response\" "
         "linkrefid=\"response_onenotcorrect\"/></respcondition>";
  xml += "</resprocessing>";

  const std::string solution = Material("<pre>" + Html(exercise.solution) + "</pre>");
  // Both feedbacks carry the same worked solution. The names must match the linkrefid values in
  // the conditions above.
  for (const char* ident : {"response_allcorrect", "response_onenotcorrect"}) {
    xml += "<itemfeedback ident=\"" + std::string(ident) + "\" view=\"All\"><flow_mat>" + solution +
           "</flow_mat></itemfeedback>";
  }
  return xml + "</item>";
}

std::string QuestionsXml(const std::vector<Exercise>& exercises) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!DOCTYPE questestinterop SYSTEM \"ims_qtiasiv1p2p1.dtd\">\n"
      "<questestinterop>";
  for (std::size_t i = 0; i < exercises.size(); ++i) {
    xml += ItemXml(exercises[i], i);
  }
  return xml + "</questestinterop>\n";
}

// Needs only the number of questions, since their content is in the other file; `count` must be
// the size of the vector given to QuestionsXml, or references and questions no longer pair up.
std::string PoolXml(std::size_t count, std::uint64_t seed, std::string_view pool_name) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!DOCTYPE Test SYSTEM \"http://www.ilias.uni-koeln.de/download/dtd/ilias_co.dtd\">\n"
      "<ContentObject Type=\"Questionpool_Test\">\n"
      "  <MetaData>\n    <General Structure=\"Hierarchical\">\n"
      "      <Identifier Catalog=\"ILIAS\" Entry=\"" +
      XmlText(pool_name) + "\"/>\n      <Title Language=\"de\">" + XmlText(SheetTitle(seed)) +
      "</Title>\n      <Language Language=\"de\"/>\n"
      "      <Description Language=\"de\"/>\n      <Keyword Language=\"de\"/>\n"
      "    </General>\n  </MetaData>\n";
  for (std::size_t i = 0; i < count; ++i) {
    xml += "  <PageObject><PageContent><Question QRef=\"" + QuestionIdent(i) +
           "\"/></PageContent></PageObject>\n";
  }
  return xml + "</ContentObject>\n";
}

// `name` with every "qpl" as "qti", as ILIAS looks for the questions' file.
std::string QuestionsName(std::string_view name) {
  std::string replaced(name);
  // The replacement is as long as what it replaces, so stepping by 3 lands just behind it:
  // "a_qpl_qpl" becomes "a_qti_qti".
  for (std::size_t at = 0; (at = replaced.find("qpl", at)) != std::string::npos; at += 3) {
    replaced.replace(at, 3, "qti");
  }
  return replaced;
}

}  // namespace

// The search is case-sensitive, so "blatt_QPL" does not pass. Without "qpl" in the name
// QuestionsName would change nothing, and both files would get the same path in the archive.
bool IsIliasPoolName(std::string_view pool_name) {
  return pool_name.find("qpl") != std::string_view::npos &&
         pool_name.find('/') == std::string_view::npos;
}

std::vector<ZipEntry> IliasPoolFiles(const std::vector<Exercise>& exercises, std::uint64_t seed,
                                     std::string_view pool_name) {
  // The assert is gone in builds with NDEBUG, so a caller taking the name from a user has to test
  // it with IsIliasPoolName first.
  assert(IsIliasPoolName(pool_name));
  const std::string folder = std::string(pool_name) + "/";
  // For "blatt_qpl" the entries are "blatt_qpl/blatt_qpl.xml" and "blatt_qpl/blatt_qti.xml"; the
  // folder keeps "qpl", only the second file's name changes.
  return {{folder + std::string(pool_name) + ".xml", PoolXml(exercises.size(), seed, pool_name)},
          {folder + QuestionsName(pool_name) + ".xml", QuestionsXml(exercises)}};
}

std::string IliasPool(const std::vector<Exercise>& exercises, std::uint64_t seed,
                      std::string_view pool_name) {
  return ZipArchive(IliasPoolFiles(exercises, seed, pool_name));
}

}  // namespace viterbi
