/*
 * Builds the Moodle XML by appending strings. For each exercise, the task, its pictures and the
 * fields of its parts form one HTML fragment, and the solution with its remaining pictures a
 * second. Escaping works in layers: HtmlText for prose inside the HTML, ClozeAnswer for short
 * answers inside a field, XmlText for text placed directly in the XML, and Cdata around a finished
 * fragment. A layer applied twice or left out changes what the student sees or how Moodle reads a
 * field.
 */
#include "exercises/moodle_xml.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "diagrams/svg_writer.h"
#include "exercises/exercise_pictures.h"
#include "exercises/xml_text.h"

namespace viterbi {

namespace {

// Text for the HTML of a question: escaped, braces as entities (a cloze
// question reads "{" as the start of a field), line breaks as <br> unless
// the text stands in a <pre>.
std::string HtmlText(std::string_view text, bool preformatted = false) {
  std::string html;
  for (const char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '{':
        html += "&#123;";
        break;
      case '}':
        html += "&#125;";
        break;
      case '\n':
        // Preformatted text breaks at the newline itself, so a <br> there would double the line
        // spacing.
        html += preformatted ? "\n" : "<br>\n";
        break;
      default:
        html += c;
    }
  }
  return html;
}

// A CDATA section holding `text`; a "]]>" inside is split over two sections.
std::string Cdata(std::string_view text) {
  std::string section = "<![CDATA[";
  std::size_t start = 0;
  // The cut falls between "]]" and ">", so neither section contains the full terminator. For
  // "a]]>b" the first section holds "a]]", the second ">b", and a parser joins them to the
  // original text.
  for (std::size_t end; (end = text.find("]]>", start)) != std::string_view::npos;) {
    section += std::string(text.substr(start, end + 2 - start)) + "]]><![CDATA[";
    start = end + 2;
  }
  return section + std::string(text.substr(start)) + "]]>";
}

// Takes three bytes at a time as one 24-bit group and writes it as four 6-bit digits. The single
// byte "M" (0x4D) gives the group 0x4D0000, the digits 19 and 16, and so "TQ==". Empty input gives
// an empty string.
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      // The cast matters where char is signed: a byte from 0x80 up would otherwise be
      // sign-extended and overwrite the bytes already shifted into the group. Missing bytes at the
      // end count as zero.
      group = group << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      // n bytes fill n + 1 digits; the rest of the four places is padding.
      out += j <= n ? kDigits[(group >> (18 - 6 * j)) & 63] : '=';
    }
  }
  return out;
}

// Pictures as SVG files of the text they stand in: an <img> each for the
// HTML, referring to a <file> for the element around the text.
struct Embedded {
  std::string html;
  std::string files;
};

Embedded Embed(const std::vector<ExercisePicture>& pictures) {
  Embedded embedded;
  for (const ExercisePicture& picture : pictures) {
    // The alt text lands in the question's HTML, where a brace would open a field, so it needs
    // HtmlText and not XmlText. HtmlText leaves double quotes alone; they are replaced afterwards,
    // since doing it first would turn the "&" of "&quot;" into "&amp;".
    std::string alt = HtmlText(picture.alt);
    // Searching from the start each time still ends, because the replacement contains no double
    // quote.
    for (std::size_t at; (at = alt.find('"')) != std::string::npos;) {
      alt.replace(at, 1, "&quot;");
    }
    embedded.html += "<p><img src=\"@@PLUGINFILE@@/" + XmlText(picture.name) + "\" alt=\"" + alt +
                     "\" style=\"max-width: 100%; height: auto;\"></p>\n";
    // The name has to be the one used in the image's source above, as Moodle resolves
    // @@PLUGINFILE@@ to the files attached to the same text.
    embedded.files += "<file name=\"" + XmlText(picture.name) +
                      "\" path=\"/\" encoding=\"base64\">" +
                      Base64(diagrams::WriteSvg(picture.picture)) + "</file>";
  }
  return embedded;
}

// The leading 1 is the field's weight, so all fields built here count equally. Field("NUMERICAL",
// "5:0") gives "{1:NUMERICAL:=5:0}". The answer must arrive already escaped.
std::string Field(const std::string& kind, const std::string& answer) {
  return "{1:" + kind + ":=" + answer + "}";
}

std::string WithoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// The fields of one part, each after its label.
std::string PartFields(const AnswerPart& part) {
  std::string html;
  // Only the label is escaped. The field goes in as it is, because its braces must reach Moodle as
  // braces.
  const auto line = [&](const std::string& label, const std::string& field) {
    html += "<p>" + HtmlText(label) + ": " + field + "</p>\n";
  };
  switch (part.type) {
    case AnswerType::kBits:
    case AnswerType::kText:
      line(part.label, Field("SHORTANSWER", ClozeAnswer(WithoutSpaces(part.items.front()))));
      break;
    case AnswerType::kFraction:
      line(part.label, Field("SHORTANSWER", ClozeAnswer(part.items.front())));
      break;
    case AnswerType::kNumbers:
      for (std::size_t i = 0; i < part.items.size(); ++i) {
        // The ":0" is the tolerance, so only the exact number counts. item_labels runs parallel to
        // items and needs an entry for each of them.
        line(part.item_labels[i], Field("NUMERICAL", part.items[i] + ":0"));
      }
      break;
    case AnswerType::kDistance: {
      std::string value = part.items.front();
      // A decimal comma becomes a point for the numerical field: "2,5" is written as "2.5:0".
      std::replace(value.begin(), value.end(), ',', '.');
      line(part.label, Field("NUMERICAL", value + ":0"));
      break;
    }
    case AnswerType::kHexBytes:
      for (std::size_t i = 0; i < part.items.size(); ++i) {
        line(part.item_labels[i], Field("SHORTANSWER", ClozeAnswer(part.items[i])));
      }
      break;
    case AnswerType::kYesNo:
      // The "=" marks the right choice. Any item other than "ja" makes "nein" the right one.
      line(part.label,
           part.items.front() == "ja" ? "{1:MULTICHOICE:=ja~nein}" : "{1:MULTICHOICE:ja~=nein}");
      break;
  }
  return html;
}

}  // namespace

std::string ClozeAnswer(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '}' || c == '#' || c == '~' || c == '/' || c == '"' || c == '\\') {
      // A fraction such as 3/4 becomes 3\/4. The backslash is itself in the list, so one in the
      // answer is doubled and stays a literal character.
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string MoodleXml(const std::vector<Exercise>& exercises, std::string_view category) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  // A question of type "category" sets the category for the questions after it, so it has to come
  // first. $course$ stands for the course the file is imported into.
  xml += "  <question type=\"category\">\n    <category><text>$course$/" + XmlText(category) +
         "</text></category>\n  </question>\n";
  for (const Exercise& exercise : exercises) {
    // The pictures of the task above its fields; those of the solution that
    // the task does not show already in the feedback.
    const std::vector<ExercisePicture> task_pictures = ExercisePictures(exercise, false);
    std::vector<ExercisePicture> solution_pictures = ExercisePictures(exercise, true);
    // Pictures are matched by name alone, so a picture must carry the same name in both lists to
    // be recognised as already shown.
    std::erase_if(solution_pictures, [&](const ExercisePicture& picture) {
      return std::any_of(task_pictures.begin(), task_pictures.end(),
                         [&](const ExercisePicture& shown) { return shown.name == picture.name; });
    });
    const Embedded task_files = Embed(task_pictures);
    const Embedded solution_files = Embed(solution_pictures);
    // Fields work only inside the question text, so they are appended to the same HTML as the
    // task.
    std::string question = "<p>" + HtmlText(exercise.task) + "</p>\n" + task_files.html;
    for (const AnswerPart& part : exercise.parts) {
      question += PartFields(part);
    }
    const std::string feedback =
        "<pre>" + HtmlText(exercise.solution, true) + "</pre>" +
        (solution_files.html.empty() ? std::string() : "\n" + solution_files.html);
    xml += "  <question type=\"cloze\">\n";
    xml += "    <name><text>" + XmlText(exercise.title) + "</text></name>\n";
    xml += "    <questiontext format=\"html\"><text>" + Cdata(question) + "</text>" +
           task_files.files + "</questiontext>\n";
    xml += "    <generalfeedback format=\"html\"><text>" + Cdata(feedback) + "</text>" +
           solution_files.files + "</generalfeedback>\n";
    xml += "    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n  </question>\n";
  }
  return xml + "</quiz>\n";
}

// Moodle reads the slash as a level of the category path, so the sheets are gathered as
// subcategories of "VITERBI".
std::string SheetCategory(std::uint64_t seed) {
  return "VITERBI/Blatt " + std::to_string(seed);
}

}  // namespace viterbi
