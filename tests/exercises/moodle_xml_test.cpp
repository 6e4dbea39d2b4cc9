/*
 * Reads the Moodle XML written for a list of exercises back in and compares it with the exercises
 * themselves. ReadQuiz collects names, texts and feedback, ReadImages the embedded picture files
 * and the references to them. Both keep the questions in file order, where the category entry
 * comes first, so exercise i is question i + 1. FieldAnswers takes the right answers out of a
 * question's text, and CheckAnswers then judges them like typed ones. The last test uses a
 * hand-made exercise full of special characters to pin down the escaping in HTML and in the cloze
 * fields.
 */
#include "exercises/moodle_xml.h"

#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "diagrams/svg_writer.h"
#include "exercises/answer_check.h"
#include "exercises/exercise_pictures.h"

namespace viterbi {
namespace {

struct Question {
  std::string type;
  std::string name;
  std::string text;
  std::string feedback;
};

// The questions of a Moodle XML file, read by Qt's XML reader; fails the test
// when the file is not well-formed.
std::vector<Question> ReadQuiz(const std::string& xml) {
  std::vector<Question> questions;
  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  // The last name, questiontext or generalfeedback element opened. All three keep their content in
  // an inner text element, which does not say by itself where it belongs.
  std::string element;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      const QString name = reader.name().toString();
      if (name == QStringLiteral("question")) {
        questions.push_back(
            {reader.attributes().value(QStringLiteral("type")).toString().toStdString(),
             {},
             {},
             {}});
      } else if (name == QStringLiteral("name") || name == QStringLiteral("questiontext") ||
                 name == QStringLiteral("generalfeedback")) {
        element = name.toStdString();
      } else if (name == QStringLiteral("text") && !questions.empty()) {
        // Consumes everything up to the closing tag. A child element inside would be an error,
        // which the check after the loop reports, so HTML in a text has to be escaped or wrapped
        // in CDATA.
        const std::string text = reader.readElementText().toStdString();
        // Whatever is neither name nor question text goes to the feedback, including a category's
        // text if none of the three elements came before it.
        Question& question = questions.back();
        (element == "name"           ? question.name
         : element == "questiontext" ? question.text
                                     : question.feedback) += text;
      }
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return questions;
}

// The right answers of a cloze text's fields, in order, unescaped as Moodle
// reads them ("\/" is "/").
std::vector<std::string> FieldAnswers(const std::string& text) {
  std::vector<std::string> answers;
  // Each round resumes at the brace that closed the previous field. Only fields of weight 1 are
  // found, as the weight is part of the searched text.
  for (std::size_t at = text.find("{1:"); at != std::string::npos; at = text.find("{1:", at)) {
    const std::size_t colon = text.find(':', at + 3);
    // The text between the first two colons: "{1:NUMERICAL:=2.5:0}" gives "NUMERICAL".
    const std::string type = text.substr(at + 3, colon - at - 3);
    std::string body;
    std::size_t i = colon + 1;
    for (; i < text.size() && text[i] != '}'; ++i) {
      // The backslash is dropped and the character after it taken as it is, so an escaped closing
      // brace does not end the field.
      if (text[i] == '\\') {
        ++i;
      }
      body += text[i];
    }
    at = i;
    if (type == "MULTICHOICE") {
      const std::size_t right = body.find('=');
      // The right choice follows "=" and ends at the next "~" or at the end of the field. In
      // "nein~=ja", `right` is 5 and no "~" follows; the length, computed from npos, then lies far
      // beyond the end and substr takes the rest, "ja".
      body = body.substr(right + 1, body.find('~', right) - right - 1);
    } else {
      body = body.substr(1);  // after "="
      if (type == "NUMERICAL") {
        // Cuts off the tolerance: "2.5:0" leaves "2.5".
        body = body.substr(0, body.find(':'));
      }
    }
    answers.push_back(body);
  }
  return answers;
}

TEST(MoodleXmlTest, HoldsEveryExerciseWithTheCheckersAnswers) {
  std::vector<Exercise> exercises;
  for (const ExerciseKind kind : kExerciseKinds) {
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
      exercises.push_back(*MakeExercise({kind, level, 11}));
    }
  }
  const std::vector<Question> questions = ReadQuiz(MoodleXml(exercises, "VITERBI/Übungen"));
  ASSERT_EQ(questions.size(), exercises.size() + 1);
  EXPECT_EQ(questions[0].type, "category");
  for (std::size_t i = 0; i < exercises.size(); ++i) {
    const Exercise& exercise = exercises[i];
    const Question& question = questions[i + 1];
    SCOPED_TRACE(exercise.title);
    EXPECT_EQ(question.type, "cloze");
    EXPECT_EQ(question.name, exercise.title);
    // One field per item; its answer, read back by the checker, is right.
    std::vector<std::string> expected;
    std::vector<std::string> answers;
    const std::vector<std::string> fields = FieldAnswers(question.text);
    std::size_t next = 0;
    for (const AnswerPart& part : exercise.parts) {
      std::string answer;
      const bool per_item = part.type == AnswerType::kNumbers || part.type == AnswerType::kHexBytes;
      // A part of another type has a single field however many items it holds, so the loop then
      // runs once.
      for (std::size_t item = 0; item < (per_item ? part.items.size() : 1); ++item) {
        ASSERT_LT(next, fields.size());
        // Each item is followed by a space, the last one too, which the checker has to accept.
        answer += fields[next++] + " ";
      }
      answers.push_back(answer);
    }
    // All fields must be used up; a surplus one would mean that the text and the parts disagree.
    EXPECT_EQ(next, fields.size());
    const CheckOutcome outcome = CheckAnswers(exercise, answers);
    EXPECT_TRUE(outcome.right) << (outcome.messages.empty() ? "" : outcome.messages.front());
    EXPECT_NE(question.feedback.find("<pre>"), std::string::npos);
  }
}

// A question's or feedback's images: the files beside the text, by name, and
// the names its <img> elements refer to.
struct Images {
  std::map<std::string, QByteArray> files;
  std::vector<std::string> referred;
  std::vector<std::string> alts;
};

std::vector<std::array<Images, 2>> ReadImages(const std::string& xml) {
  std::vector<std::array<Images, 2>> questions;
  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  int area = -1;  // 0 the question text, 1 the feedback
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) {
      continue;
    }
    const QString name = reader.name().toString();
    if (name == QStringLiteral("question")) {
      questions.emplace_back();
      // Nothing is collected until the next question text or feedback opens, so the text of the
      // name is passed over.
      area = -1;
    } else if (name == QStringLiteral("questiontext") ||
               name == QStringLiteral("generalfeedback")) {
      area = name == QStringLiteral("questiontext") ? 0 : 1;
    } else if (name == QStringLiteral("name")) {
      area = -1;
    } else if (area >= 0 && name == QStringLiteral("file")) {
      EXPECT_EQ(reader.attributes().value(QStringLiteral("path")).toString(), "/");
      EXPECT_EQ(reader.attributes().value(QStringLiteral("encoding")).toString(), "base64");
      const std::string file =
          reader.attributes().value(QStringLiteral("name")).toString().toStdString();
      // With this option a character outside the base64 alphabet makes the decoding fail; by
      // default it would be skipped and go unnoticed.
      const auto decoded = QByteArray::fromBase64Encoding(reader.readElementText().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
      EXPECT_TRUE(decoded) << file;
      questions.back()[static_cast<std::size_t>(area)].files[file] = *decoded;
    } else if (area >= 0 && name == QStringLiteral("text")) {
      const std::string html = reader.readElementText().toStdString();
      Images& images = questions.back()[static_cast<std::size_t>(area)];
      // Moodle's placeholder for the files stored with a text; what follows the slash, up to the
      // quote, is the file's name.
      const std::string src = "<img src=\"@@PLUGINFILE@@/";
      for (std::size_t at = html.find(src); at != std::string::npos; at = html.find(src, at + 1)) {
        const std::size_t start = at + src.size();
        images.referred.push_back(html.substr(start, html.find('"', start) - start));
        // Searches on from the file name, so src has to stand before alt. 6 is the length of the
        // searched string, from the space to the opening quote.
        const std::size_t alt = html.find(" alt=\"", start) + 6;
        images.alts.push_back(html.substr(alt, html.find('"', alt) - alt));
      }
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return questions;
}

// One question per exercise; every image it refers to is a file beside its
// text, an SVG document of the exercise's picture, and every file is referred
// to.
TEST(MoodleXmlTest, EmbedsTheExercisesPicturesAsSvgFiles) {
  std::vector<Exercise> exercises;
  for (const ExerciseKind kind : kExerciseKinds) {
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
      exercises.push_back(*MakeExercise({kind, level, 12}));
    }
  }
  const std::vector<std::array<Images, 2>> questions =
      ReadImages(MoodleXml(exercises, "VITERBI/Übungen"));
  ASSERT_EQ(questions.size(), exercises.size() + 1);
  for (std::size_t i = 0; i < exercises.size(); ++i) {
    SCOPED_TRACE(exercises[i].title);
    const std::vector<ExercisePicture> task = ExercisePictures(exercises[i], false);
    std::vector<std::string> expected[2];
    for (const ExercisePicture& picture : task) {
      expected[0].push_back(picture.name);
    }
    for (const ExercisePicture& picture : ExercisePictures(exercises[i], true)) {
      // A solution picture whose name the task already carries is not expected again: an encoding
      // exercise shows its circuit in the question, and its feedback then refers to none.
      if (std::find(expected[0].begin(), expected[0].end(), picture.name) == expected[0].end()) {
        expected[1].push_back(picture.name);
      }
    }
    for (std::size_t area = 0; area < 2; ++area) {
      const Images& images = questions[i + 1][area];
      EXPECT_EQ(images.referred, expected[area]) << area;
      // With equal counts and each reference found among the files below, no file is left without
      // a reference, provided the referred names differ.
      EXPECT_EQ(images.files.size(), images.referred.size()) << area;
      for (std::size_t k = 0; k < images.referred.size(); ++k) {
        ASSERT_TRUE(images.files.contains(images.referred[k])) << images.referred[k];
        const QByteArray& svg = images.files.at(images.referred[k]);
        EXPECT_TRUE(svg.startsWith("<?xml") && svg.contains("<svg ")) << images.referred[k];
        EXPECT_FALSE(images.alts[k].empty());
      }
    }
    if (!task.empty()) {
      // Byte for byte, so the embedded file is exactly what WriteSvg gives for the picture and not
      // merely something that looks like SVG.
      EXPECT_EQ(questions[i + 1][0].files.at(task.front().name).toStdString(),
                diagrams::WriteSvg(task.front().picture));
    }
  }
}

TEST(MoodleXmlTest, EscapesEverything) {
  Exercise exercise;
  exercise.title = "x & <y> \"z\"";
  // Ends in a text shaped like a cloze field, which has to arrive as plain text.
  exercise.task = "a < b & c ]]> d {1:SHORTANSWER:=0}";
  exercise.solution = "]]>]]> & <pre>";
  AnswerPart part;
  part.label = "Text <1>";
  part.type = AnswerType::kText;
  // Holds characters that are escaped in a cloze field: the closing brace, the hash, the tilde,
  // the slash, the quote and the backslash.
  part.items = {"A}#~/\"\\B"};
  part.item_labels = {part.label};
  exercise.parts = {part};
  const std::vector<Question> questions = ReadQuiz(MoodleXml({exercise}, "a & b"));
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1].name, exercise.title);
  // ReadQuiz has undone the XML layer, so the entities seen here belong to the HTML. Both braces
  // are numeric entities, which leaves no "{1:" in the task's part of the text.
  EXPECT_NE(questions[1].text.find("a &lt; b &amp; c ]]&gt; d &#123;1:SHORTANSWER:=0&#125;"),
            std::string::npos)
      << "the task's text cannot start a field";
  // Inside the real field the special characters get a backslash instead of an entity, the form
  // FieldAnswers undoes.
  EXPECT_NE(questions[1].text.find("{1:SHORTANSWER:=A\\}\\#\\~\\/\\\"\\\\B}"), std::string::npos);
  EXPECT_EQ(questions[1].feedback, "<pre>]]&gt;]]&gt; &amp; &lt;pre&gt;</pre>");
}

}  // namespace
}  // namespace viterbi
