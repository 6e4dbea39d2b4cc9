// The QTI 2.1 package and the ILIAS question pool, read back as XML: every
// file well-formed, every identifier unique and referenced, the fields scored
// as the exercise's checker scores them, every text round-tripping.

#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exercises/answer_check.h"
#include "exercises/answer_fields.h"
#include "exercises/ilias_pool.h"
#include "exercises/qti21_package.h"

namespace viterbi {
namespace {

// An element of a parsed file: its local name, attributes, text (the
// concatenated character data of the element itself) and children.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  // Each element owns its children, so a pointer handed out by All or First stays valid as long as
  // the root of the tree lives.
  std::vector<std::unique_ptr<Element>> children;

  // A missing attribute reads as the empty string, so a comparison cannot tell it from one written
  // as empty. Score relies on this to take an entry without caseSensitive as case-sensitive.
  std::string Attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
  }
  // Every element below (and this one) named `local`, in document order.
  std::vector<const Element*> All(const std::string& local) const {
    std::vector<const Element*> found;
    // A std::function rather than auto, because the lambda has to call itself by name. An element
    // is recorded before its children are walked, which gives document order.
    std::function<void(const Element&)> walk = [&](const Element& element) {
      if (element.name == local) {
        found.push_back(&element);
      }
      for (const auto& child : element.children) {
        walk(*child);
      }
    };
    walk(*this);
    return found;
  }
  // Null when nothing matches. As the walk starts at this element, an element of that name finds
  // itself before any below it.
  const Element* First(const std::string& local) const {
    const std::vector<const Element*> found = All(local);
    return found.empty() ? nullptr : found.front();
  }
  // The text of this element and all below it.
  std::string AllText() const {
    // Own text comes first, then the children's, so mixed content loses its reading order: the
    // text "a", a child holding "c" and the text "d" give "adc". A phrase that lies within one
    // element can still be searched for.
    std::string all = text;
    for (const auto& child : children) {
      all += child->AllText();
    }
    return all;
  }
};

// The document element of `xml`; fails the test when the file is not
// well-formed (the text stays in document order only within one element).
std::unique_ptr<Element> Parse(const std::string& xml, const std::string& file) {
  QXmlStreamReader reader(QByteArray::fromStdString(xml));
  // A nameless holder above the document element, so that the first start tag is appended like
  // every other and the stack needs no case for being empty.
  auto root = std::make_unique<Element>();
  // The path of elements now open, the innermost last. The pointers own nothing; each element
  // belongs to its parent's children.
  std::vector<Element*> open = {root.get()};
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      auto element = std::make_unique<Element>();
      element->name = reader.name().toString().toStdString();
      for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        // An element's name is stored without its namespace prefix, but an attribute's key keeps
        // it, so a prefixed attribute is looked up with its prefix, as in "xml:lang".
        element->attributes[attribute.qualifiedName().toString().toStdString()] =
            attribute.value().toString().toStdString();
      }
      // Taken before the move, which leaves `element` null. The address stays good when the
      // parent's vector grows, since only the owning pointers move.
      Element* raw = element.get();
      open.back()->children.push_back(std::move(element));
      open.push_back(raw);
    } else if (reader.isEndElement()) {
      // Cannot remove the holder: for an end tag without a start tag the reader reports an error
      // instead of an end element.
      open.pop_back();
    } else if (reader.isCharacters()) {
      // Appended, as the reader may deliver one run of text in several pieces and child elements
      // may split it.
      open.back()->text += reader.text().toString().toStdString();
    }
  }
  // atEnd is also true after an error, so malformed input leaves the loop early and shows only
  // here. EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns
  // a value.
  EXPECT_FALSE(reader.hasError()) << file << ": " << reader.errorString().toStdString();
  EXPECT_EQ(root->children.size(), 1u) << file;
  // Never null: if no document element was read, the caller gets a nameless element without
  // children.
  return root->children.empty() ? std::make_unique<Element>() : std::move(root->children.front());
}

std::vector<Exercise> EveryKindAndLevel() {
  std::vector<Exercise> exercises;
  for (const ExerciseKind kind : kExerciseKinds) {
    // Grouped by kind, the levels ascending within each. The tests match files, items and
    // questions to exercises by their position in this list, so its order has to reach the
    // packages unchanged.
    for (int level = kMinLevel; level <= kMaxLevel; ++level) {
      exercises.push_back(*MakeExercise({kind, level, 11}));
    }
  }
  return exercises;
}

// An exercise whose every text carries what markup gives a meaning to.
Exercise Awkward() {
  Exercise exercise = *MakeExercise({ExerciseKind::kProperties, 1, 3});
  exercise.title = "Titel <a> & \"b\" 'c' ]]> Ende";
  // Three lines: the second begins with the sequence that ends a CDATA section, the third holds
  // only bits, which the QTI item is expected to set in a pre element.
  exercise.task = "Zeile 1: x < y && y > z\n]]> \"zitiert\" 'einfach'\n0101 1100";
  exercise.solution = "Lösung <pre> & ]]></pre> \"ja\"";
  exercise.parts[0].label = "Feld <1> & \"Zwei\"";
  // Set along with the part's label, so that the awkward text is met whichever of the two labels a
  // writer prints.
  exercise.parts[0].item_labels = {exercise.parts[0].label};
  return exercise;
}

// The answers, one text per part, with `typed` in the fields: the items of a
// part joined by spaces, as the checker reads them.
std::vector<std::string> PartAnswers(const Exercise& exercise,
                                     const std::vector<AnswerField>& fields,
                                     const std::vector<std::string>& typed) {
  // One slot per part, empty until a field of that part contributes. `typed` must have an entry
  // for each field.
  std::vector<std::string> answers(exercise.parts.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string& answer = answers[fields[i].part];
    // The space goes in only between items: the hex bytes "1C" and "A8" of one part become "1C
    // A8".
    answer += (answer.empty() ? "" : " ") + typed[i];
  }
  return answers;
}

std::vector<std::string> Canonical(const std::vector<AnswerField>& fields) {
  std::vector<std::string> typed;
  for (const AnswerField& field : fields) {
    // The first spelling serves as the reference form in these tests. A field must have at least
    // one, as front() of an empty vector is undefined.
    typed.push_back(field.spellings.front());
  }
  return typed;
}

// A wrong answer of the field's kind.
std::string Wrong(const AnswerField& field) {
  if (field.type == AnswerType::kYesNo) {
    return field.spellings.front() == "ja" ? "nein" : "ja";
  }
  std::string wrong = field.spellings.front();
  char& last = wrong.back();
  // Changes the last character only: "1110110" gives "1110111", "1C" gives "1A", "A8" gives "AA"
  // and "2,5" gives "2,A". The result always differs from the spelling, which must not be empty,
  // as back() needs a character.
  last = last == '0' ? '1' : last == '1' ? '0' : last == 'A' ? 'B' : 'A';
  if (field.type == AnswerType::kFraction) {
    // A fraction also grows by a digit: "4/6" becomes "4/A" and then "4/A9", "1/10" becomes
    // "1/119".
    wrong += "9";
  }
  return wrong;
}

// ---- the fields ------------------------------------------------------------

// Every spelling a platform matches is one the tool's checker accepts, and
// the wrong answer the tests type is one it refuses.
TEST(AnswerFieldsTest, EverySpellingIsRightForTheChecker) {
  for (const Exercise& exercise : EveryKindAndLevel()) {
    SCOPED_TRACE(exercise.title);
    const std::vector<AnswerField> fields = AnswerFields(exercise);
    std::size_t items = 0;
    for (const AnswerPart& part : exercise.parts) {
      // Numbers and hex bytes get one field per item, every other type one field per part, however
      // many items it holds.
      items += part.type == AnswerType::kNumbers || part.type == AnswerType::kHexBytes
                   ? part.items.size()
                   : 1;
    }
    EXPECT_EQ(fields.size(), items);
    const std::vector<std::string> canonical = Canonical(fields);
    // Checked before the single changes below: if the canonical answers were not right together, a
    // refusal further down would prove nothing.
    EXPECT_TRUE(CheckAnswers(exercise, PartAnswers(exercise, fields, canonical)).right);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A set drops repeats, so equal sizes mean that no spelling is listed twice.
      EXPECT_EQ(
          std::set<std::string>(fields[i].spellings.begin(), fields[i].spellings.end()).size(),
          fields[i].spellings.size());
      for (const std::string& spelling : fields[i].spellings) {
        // Starts again from the canonical answers each time, so only field i differs and a failure
        // points at one spelling.
        std::vector<std::string> typed = canonical;
        typed[i] = spelling;
        EXPECT_TRUE(CheckAnswers(exercise, PartAnswers(exercise, fields, typed)).right) << spelling;
      }
      std::vector<std::string> typed = canonical;
      typed[i] = Wrong(fields[i]);
      // One wrong field is enough for the whole exercise to be refused.
      EXPECT_FALSE(CheckAnswers(exercise, PartAnswers(exercise, fields, typed)).right) << typed[i];
    }
  }
}

TEST(AnswerFieldsTest, SpellingsOfEachType) {
  Exercise exercise;
  // The part is labelled "Teil" and its items "Eintrag", so the label check below shows which of
  // the two a field takes.
  const auto part = [](AnswerType type, std::vector<std::string> items) {
    AnswerPart p;
    p.label = "Teil";
    p.type = type;
    // Has to come before the move on the next line, after which items.size() no longer tells the
    // number of items.
    p.item_labels.assign(items.size(), "Eintrag");
    p.items = std::move(items);
    return p;
  };
  exercise.parts = {part(AnswerType::kBits, {"1110110"}), part(AnswerType::kDistance, {"2,5"}),
                    part(AnswerType::kDistance, {"3"}),   part(AnswerType::kHexBytes, {"1C", "A8"}),
                    part(AnswerType::kFraction, {"4/6"}), part(AnswerType::kYesNo, {"nein"})};
  const std::vector<AnswerField> fields = AnswerFields(exercise);
  // Six parts give seven fields, as the hex part has two items: 1 + 1 + 1 + 2 + 1 + 1. ASSERT,
  // since the lines below index up to 6.
  ASSERT_EQ(fields.size(), 7u);
  // Bits may also be typed in groups of three from the left, the last group taking what remains.
  EXPECT_EQ(fields[0].spellings, (std::vector<std::string>{"1110110", "111 011 0"}));
  EXPECT_EQ(fields[1].spellings, (std::vector<std::string>{"2,5", "2.5"}));
  // A whole distance is accepted with a zero decimal as well, after a comma or a point; "2,5" only
  // adds its form with a point.
  EXPECT_EQ(fields[2].spellings, (std::vector<std::string>{"3", "3,0", "3.0"}));
  EXPECT_EQ(fields[3].spellings, (std::vector<std::string>{"1C", "0x1C"}));
  EXPECT_TRUE(fields[3].case_insensitive);
  EXPECT_EQ(fields[4].label, "Eintrag");
  // This is the second hex byte: field 4, but still part 3, because the number counts parts and
  // not fields.
  EXPECT_EQ(fields[4].part, 3u);
  // 4/6 shortened by 2 is 2/3; the form given in the part stays first.
  EXPECT_EQ(fields[5].spellings, (std::vector<std::string>{"4/6", "2/3"}));
  EXPECT_EQ(fields[6].spellings, (std::vector<std::string>{"nein"}));
}

// ---- QTI 2.1 ---------------------------------------------------------------

struct Package {
  std::map<std::string, std::unique_ptr<Element>> files;  // by name in the archive
  std::vector<std::string> names;                         // in the archive's order
};

Package ParsePackage(const std::vector<ZipEntry>& entries) {
  Package package;
  for (const ZipEntry& entry : entries) {
    // Looked up before the entry is stored, because storing a second entry of the same name would
    // replace the first without a trace.
    EXPECT_EQ(package.files.count(entry.name), 0u) << entry.name;
    package.names.push_back(entry.name);
    package.files[entry.name] = Parse(entry.content, entry.name);
  }
  return package;
}

// The score an item's responseProcessing gives `typed` (one response per
// declaration, in order): the sum of mapResponse of the responses it names,
// each mapped as QTI maps (exact match, caseSensitive per entry, the bounds).
double Score(const Element& item, const std::vector<std::string>& typed) {
  std::map<std::string, std::string> responses;
  std::map<std::string, const Element*> mappings;
  const std::vector<const Element*> declarations = item.All("responseDeclaration");
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    const std::string identifier = declarations[i]->Attribute("identifier");
    // A response beyond the end of `typed` counts as left empty, so Score(item, {}) is the score
    // of an untouched item.
    responses[identifier] = i < typed.size() ? typed[i] : "";
    mappings[identifier] = declarations[i]->First("mapping");
  }
  const auto lower = [](std::string text) {
    // tolower is undefined for most negative values, which a signed char holds for the bytes of
    // UTF-8 text above 127; hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  const Element* processing = item.First("responseProcessing");
  double score = 0;
  // Sums over the mapResponse elements, not over the declarations: a field the processing leaves
  // out adds nothing, one it names twice counts twice.
  for (const Element* map_response : processing->All("mapResponse")) {
    const std::string identifier = map_response->Attribute("identifier");
    // at() throws for an identifier without a declaration, which fails the test instead of scoring
    // a response that was never declared.
    const Element* mapping = mappings.at(identifier);
    const std::string& response = responses.at(identifier);
    // The value when no entry matches, which is also the way an empty response is scored unless an
    // entry has an empty key.
    double value = std::stod(mapping->Attribute("defaultValue"));
    for (const Element* entry : mapping->All("mapEntry")) {
      const bool sensitive = entry->Attribute("caseSensitive") != "false";
      // The first matching entry decides, so an earlier entry takes precedence over a later one
      // for the same text.
      if (sensitive ? entry->Attribute("mapKey") == response
                    : lower(entry->Attribute("mapKey")) == lower(response)) {
        value = std::stod(entry->Attribute("mappedValue"));
        break;
      }
    }
    // The bounds apply to each field on its own, before the sum. std::clamp requires that the
    // lower bound does not exceed the upper.
    value = std::clamp(value, std::stod(mapping->Attribute("lowerBound")),
                       std::stod(mapping->Attribute("upperBound")));
    score += value;
  }
  return score;
}

std::string Outcome(const Element& item, const std::string& identifier) {
  for (const Element* declaration : item.All("outcomeDeclaration")) {
    if (declaration->Attribute("identifier") == identifier) {
      const Element* value = declaration->First("value");
      // A declaration without a value gives "", while a missing declaration fails the test below.
      return value ? value->text : "";
    }
  }
  ADD_FAILURE() << "no outcome " << identifier;
  return {};
}

TEST(Qti21PackageTest, ManifestTestAndItemsReferToEachOther) {
  const std::vector<Exercise> exercises = EveryKindAndLevel();
  const Package package = ParsePackage(Qti21Files(exercises, 2027));
  // One file per exercise, plus the manifest and the test.
  ASSERT_EQ(package.names.size(), exercises.size() + 2);
  EXPECT_EQ(package.names[0], "imsmanifest.xml");
  const Element& manifest = *package.files.at("imsmanifest.xml");
  EXPECT_EQ(manifest.name, "manifest");

  // Every resource unique, every file it names in the archive and every file
  // in the archive named; the test depends on every item.
  std::set<std::string> resource_ids;
  std::set<std::string> named_files;
  std::map<std::string, std::string> item_resources;  // identifier -> href
  for (const Element* resource : manifest.All("resource")) {
    // insert reports false for an identifier already in the set, which is how a duplicate shows.
    EXPECT_TRUE(resource_ids.insert(resource->Attribute("identifier")).second);
    EXPECT_EQ(resource->First("file")->Attribute("href"), resource->Attribute("href"));
    named_files.insert(resource->Attribute("href"));
    if (resource->Attribute("type") == "imsqti_item_xmlv2p1") {
      item_resources[resource->Attribute("identifier")] = resource->Attribute("href");
    } else {
      EXPECT_EQ(resource->Attribute("type"), "imsqti_test_xmlv2p1");
      EXPECT_EQ(resource->Attribute("href"), "test.xml");
      std::set<std::string> dependencies;
      for (const Element* dependency : resource->All("dependency")) {
        dependencies.insert(dependency->Attribute("identifierref"));
      }
      // The set has merged repeated references, so this size is reached only with as many
      // different identifiers as there are exercises.
      EXPECT_EQ(dependencies.size(), exercises.size());
      for (const std::string& dependency : dependencies) {
        // The sum is 1 in two cases: the identifier belongs to an item already listed (1 + 0), or
        // it has not been met yet (0 + 1). It is 0 for a resource already listed that is no item,
        // such as the test itself.
        EXPECT_EQ(item_resources.count(dependency) + (resource_ids.count(dependency) == 0), 1u)
            << dependency;  // an item resource (listed after the test's)
      }
    }
  }
  EXPECT_EQ(item_resources.size(), exercises.size());
  // The manifest is not expected among its own resources, yet it is in the archive, so it is added
  // before the sets are compared.
  named_files.insert("imsmanifest.xml");
  EXPECT_EQ(named_files, std::set<std::string>(package.names.begin(), package.names.end()));

  // The test lists the items in the sheet's order, each its own file.
  const Element& test = *package.files.at("test.xml");
  EXPECT_EQ(test.name, "assessmentTest");
  EXPECT_EQ(test.Attribute("title"), "VITERBI, Blatt 2027");
  const std::vector<const Element*> refs = test.All("assessmentItemRef");
  ASSERT_EQ(refs.size(), exercises.size());
  std::set<std::string> ref_ids;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    // at() throws when the reference leads to no file in the archive.
    const Element& item = *package.files.at(refs[i]->Attribute("href"));
    EXPECT_TRUE(ref_ids.insert(refs[i]->Attribute("identifier")).second);
    EXPECT_EQ(item.name, "assessmentItem");
    EXPECT_EQ(item.Attribute("identifier"), refs[i]->Attribute("identifier"));
    // Using position i on both sides ties the order of the references to that of the exercises.
    EXPECT_EQ(item.Attribute("title"), exercises[i].title);
  }
}

// For every kind and level: the right answer scores every field's point, a
// wrong field loses exactly its point, the spellings all score.
TEST(Qti21PackageTest, ItemsScoreAsTheChecker) {
  const std::vector<Exercise> exercises = EveryKindAndLevel();
  const std::vector<ZipEntry> files = Qti21Files(exercises, 7);
  for (std::size_t e = 0; e < exercises.size(); ++e) {
    const Exercise& exercise = exercises[e];
    SCOPED_TRACE(exercise.title);
    // Entries 0 and 1 are the manifest and the test, so the item of exercise e is entry e + 2.
    const std::unique_ptr<Element> item = Parse(files[e + 2].content, files[e + 2].name);
    const std::vector<AnswerField> fields = AnswerFields(exercise);
    const double points = static_cast<double>(fields.size());
    // Compared as text: three fields must give "3", not "3.0".
    EXPECT_EQ(Outcome(*item, "MAXSCORE"), std::to_string(fields.size()));

    // One declaration, one interaction and one mapResponse per field, each
    // identifier declared once and used once.
    const std::vector<const Element*> declarations = item->All("responseDeclaration");
    ASSERT_EQ(declarations.size(), fields.size());
    std::set<std::string> declared;
    for (const Element* declaration : declarations) {
      EXPECT_TRUE(declared.insert(declaration->Attribute("identifier")).second);
    }
    // A multiset keeps repeats, so a response with two interactions would differ from the declared
    // identifiers, in which each stands once.
    std::multiset<std::string> interacted;
    for (const char* kind : {"textEntryInteraction", "choiceInteraction"}) {
      for (const Element* interaction : item->All(kind)) {
        interacted.insert(interaction->Attribute("responseIdentifier"));
      }
    }
    EXPECT_EQ(interacted, std::multiset<std::string>(declared.begin(), declared.end()));
    std::multiset<std::string> mapped;
    for (const Element* map_response : item->First("responseProcessing")->All("mapResponse")) {
      mapped.insert(map_response->Attribute("identifier"));
    }
    EXPECT_EQ(mapped, interacted);

    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The declarations must come in the order of the fields, because this loop and Score match
      // them by index.
      EXPECT_EQ(declarations[i]->First("correctResponse")->First("value")->text,
                fields[i].spellings.front());
      if (fields[i].type == AnswerType::kYesNo) {
        // The words "ja" and "nein" are themselves the identifiers of the choices, so they can be
        // scored like typed text.
        EXPECT_EQ(declarations[i]->Attribute("baseType"), "identifier");
      }
    }
    const std::vector<std::string> right = Canonical(fields);
    EXPECT_EQ(Score(*item, right), points);
    // Nothing typed must earn nothing, so the default values may not add up to a point.
    EXPECT_EQ(Score(*item, {}), 0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::vector<std::string> typed = right;
      typed[i] = Wrong(fields[i]);
      EXPECT_EQ(Score(*item, typed), points - 1) << fields[i].label;
      for (const std::string& spelling : fields[i].spellings) {
        // Overwrites the wrong answer in the same slot, so the score has to return to the full
        // number.
        typed[i] = spelling;
        EXPECT_EQ(Score(*item, typed), points) << spelling;
        if (fields[i].case_insensitive) {
          std::string lower = spelling;
          std::transform(lower.begin(), lower.end(), lower.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
          // "0x1C" becomes "0x1c", which earns the point only if its map entry has caseSensitive
          // set to "false", since Score compares exactly otherwise.
          typed[i] = lower;
          EXPECT_EQ(Score(*item, typed), points) << lower;
        }
      }
    }
    // The solution after the attempt.
    const Element* feedback = item->First("modalFeedback");
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->Attribute("showHide"), "show");
    EXPECT_EQ(feedback->First("pre")->text, exercise.solution);
    EXPECT_NE(item->First("setOutcomeValue"), nullptr);
  }
}

TEST(Qti21PackageTest, TextsRoundTrip) {
  const Exercise exercise = Awkward();
  const std::vector<ZipEntry> files = Qti21Files({exercise}, 1);
  const std::unique_ptr<Element> item = Parse(files[2].content, files[2].name);
  EXPECT_EQ(item->Attribute("title"), exercise.title);
  // The task's lines: paragraphs, the bit line in <pre>.
  std::string task;
  // The first child of itemBody holds one element per line of the task. Only the element's own
  // text is read, so joining with line breaks restores the task as long as no line is split into
  // further elements.
  for (const auto& child : item->First("itemBody")->children.front()->children) {
    task += (task.empty() ? "" : "\n") + child->text;
  }
  EXPECT_EQ(task, exercise.task);
  EXPECT_EQ(item->First("itemBody")->First("pre")->text, "0101 1100");
  EXPECT_EQ(item->First("modalFeedback")->First("pre")->text, exercise.solution);
  EXPECT_NE(item->First("itemBody")->AllText().find(exercise.parts[0].label + ": "),
            std::string::npos);
  EXPECT_EQ(files[1].content.find("]]>"), std::string::npos);
}

// ---- ILIAS -----------------------------------------------------------------

std::string MetadataEntry(const Element& item, const std::string& label) {
  for (const Element* field : item.All("qtimetadatafield")) {
    if (field->First("fieldlabel")->text == label) {
      return field->First("fieldentry")->text;
    }
  }
  // A word instead of "", so that an absent label can be told from an empty entry.
  return "(none)";
}

// The text of HTML paragraphs "<p>a &amp; b</p><p>c</p>": "a & b\nc".
std::string ParagraphsText(std::string html) {
  const auto replace_all = [&html](const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement is not scanned again and the
    // loop ends even if `to` contains `from`.
    for (std::size_t at = 0; (at = html.find(from, at)) != std::string::npos; at += to.size()) {
      html.replace(at, from.size(), to);
    }
  };
  EXPECT_EQ(html.substr(0, 3), "<p>");
  EXPECT_EQ(html.substr(html.size() - 4), "</p>");
  // Cuts 3 characters in front and 4 at the end, 7 in all: a paragraph around "a" has 8 characters
  // and leaves 1.
  html = html.substr(3, html.size() - 7);
  // The breaks come before the entities: once those are decoded, a text that merely shows
  // paragraph tags would look like a real break.
  replace_all("</p><p>", "\n");
  replace_all("&lt;", "<");
  replace_all("&gt;", ">");
  replace_all("&quot;", "\"");
  // Has to be last, so that nothing is decoded twice: "&amp;lt;" must end as "&lt;" and not as
  // "<".
  replace_all("&amp;", "&");
  return html;
}

TEST(IliasPoolTest, FilesAreNamedAsIliasFindsThem) {
  EXPECT_TRUE(IsIliasPoolName("blatt_qpl"));
  EXPECT_TRUE(IsIliasPoolName("1234567890__0__qpl_1"));
  EXPECT_FALSE(IsIliasPoolName("blatt"));
  // The right ending alone is not enough: a slash is refused, as the name also becomes the folder
  // in the archive.
  EXPECT_FALSE(IsIliasPoolName("a/b_qpl"));
  const std::vector<ZipEntry> files =
      IliasPoolFiles({*MakeExercise({ExerciseKind::kText, 1, 1})}, 3, "1234567890__0__qpl_1");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "1234567890__0__qpl_1/1234567890__0__qpl_1.xml");
  // The question file takes the pool's name with qpl replaced by qti and the number behind it
  // kept.
  EXPECT_EQ(files[1].name, "1234567890__0__qpl_1/1234567890__0__qti_1.xml");
}

TEST(IliasPoolTest, ClozeQuestionsScoreAsTheChecker) {
  const std::vector<Exercise> exercises = EveryKindAndLevel();
  const std::vector<ZipEntry> files = IliasPoolFiles(exercises, 2027, "blatt_qpl");
  const std::unique_ptr<Element> pool = Parse(files[0].content, files[0].name);
  const std::unique_ptr<Element> questions = Parse(files[1].content, files[1].name);
  EXPECT_EQ(pool->name, "ContentObject");
  EXPECT_EQ(pool->Attribute("Type"), "Questionpool_Test");
  EXPECT_EQ(pool->First("Title")->text, "VITERBI, Blatt 2027");
  EXPECT_EQ(questions->name, "questestinterop");

  // The pool lists every question once, in the sheet's order.
  const std::vector<const Element*> items = questions->All("item");
  const std::vector<const Element*> refs = pool->All("Question");
  ASSERT_EQ(items.size(), exercises.size());
  ASSERT_EQ(refs.size(), exercises.size());
  std::set<std::string> idents;
  for (std::size_t e = 0; e < exercises.size(); ++e) {
    const Exercise& exercise = exercises[e];
    const Element& item = *items[e];
    SCOPED_TRACE(exercise.title);
    EXPECT_TRUE(idents.insert(item.Attribute("ident")).second);
    EXPECT_EQ(refs[e]->Attribute("QRef"), item.Attribute("ident"));
    EXPECT_EQ(item.Attribute("title"), exercise.title);
    EXPECT_EQ(MetadataEntry(item, "QUESTIONTYPE"), "CLOZE QUESTION");
    EXPECT_EQ(MetadataEntry(item, "textgaprating"), "ci");

    // The gaps: one per field, numbered from 0, each with its answers.
    const std::vector<AnswerField> fields = AnswerFields(exercise);
    std::vector<const Element*> gaps;
    // Looks at direct children only and keeps their order, so gap i can be matched to field i.
    for (const auto& child : item.First("flow")->children) {
      if (child->name == "response_str" || child->name == "response_num") {
        gaps.push_back(child.get());
      }
    }
    ASSERT_EQ(gaps.size(), fields.size());
    std::map<std::string, std::vector<std::pair<std::string, int>>> answers;
    for (const Element* condition : item.First("resprocessing")->All("respcondition")) {
      if (condition->First("setvar") == nullptr) {
        continue;  // the feedback's conditions
      }
      const std::vector<const Element*> equal = condition->All("varequal");
      // Each scoring condition compares a single answer, so an alternative spelling needs a
      // condition of its own.
      ASSERT_EQ(equal.size(), 1u);
      answers[equal[0]->Attribute("respident")].emplace_back(
          equal[0]->text, std::stoi(condition->First("setvar")->text));
    }
    // Together with the check of `most` below, this rules out both a gap without a scoring
    // condition and a condition for a gap that does not exist.
    EXPECT_EQ(answers.size(), fields.size());
    std::vector<std::string> best;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string ident = "gap_" + std::to_string(i);
      EXPECT_EQ(gaps[i]->Attribute("ident"), ident);
      // Numbers and distances are numeric gaps; bits, hex bytes, fractions and the remaining types
      // are text gaps.
      EXPECT_EQ(gaps[i]->name,
                fields[i].type == AnswerType::kNumbers || fields[i].type == AnswerType::kDistance
                    ? "response_num"
                    : "response_str");
      int most = 0;
      // The lookup creates an empty list for a gap without answers; `most` then stays 0 and the
      // check after the loop fails.
      for (const auto& [answer, points] : answers[ident]) {
        // Every answer worth a point is right for the checker as well.
        std::vector<std::string> typed = Canonical(fields);
        typed[i] = answer;
        // Works both ways: an answer with 1 point has to be accepted, and one with 0 points, such
        // as the other choice of a yes/no gap, has to be refused.
        EXPECT_EQ(CheckAnswers(exercise, PartAnswers(exercise, fields, typed)).right, points == 1)
            << answer;
        most = std::max(most, points);
      }
      EXPECT_EQ(most, 1) << ident;
      if (fields[i].type == AnswerType::kYesNo) {
        EXPECT_EQ(gaps[i]->All("response_label").size(), 2u);
      }
    }
    // The question text is the task; the solution the feedback, right or wrong.
    const std::vector<const Element*> materials = item.First("flow")->All("mattext");
    ASSERT_FALSE(materials.empty());
    EXPECT_EQ(ParagraphsText(materials.front()->text), exercise.task);
    std::set<std::string> linked;
    for (const Element* display : item.All("displayfeedback")) {
      linked.insert(display->Attribute("linkrefid"));
    }
    std::set<std::string> feedbacks;
    for (const Element* feedback : item.All("itemfeedback")) {
      feedbacks.insert(feedback->Attribute("ident"));
      EXPECT_NE(feedback->First("mattext")->text.find("<pre>"), std::string::npos);
    }
    // Equal sets mean that no link lacks its feedback and no feedback lacks its link.
    EXPECT_EQ(linked, feedbacks);
    EXPECT_EQ(feedbacks, (std::set<std::string>{"response_allcorrect", "response_onenotcorrect"}));
  }
}

TEST(IliasPoolTest, TextsRoundTrip) {
  const Exercise exercise = Awkward();
  const std::vector<ZipEntry> files = IliasPoolFiles({exercise}, 1, "x_qpl");
  const std::unique_ptr<Element> questions = Parse(files[1].content, files[1].name);
  const Element& item = *questions->First("item");
  EXPECT_EQ(item.Attribute("title"), exercise.title);
  // The materials hold HTML, its text escaped once for HTML.
  const std::vector<const Element*> materials = item.First("flow")->All("mattext");
  // Parse has already undone the XML escaping, so what is left here is the HTML layer alone.
  // Unlike in the QTI item, the line of bits is an ordinary paragraph; apostrophes stay as they
  // are.
  EXPECT_EQ(materials[0]->text,
            "<p>Zeile 1: x &lt; y &amp;&amp; y &gt; z</p><p>]]&gt; &quot;zitiert&quot; "
            "'einfach'</p><p>0101 1100</p>");
  EXPECT_EQ(materials[1]->text, "Feld &lt;1&gt; &amp; &quot;Zwei&quot;: ");
  EXPECT_EQ(item.First("itemfeedback")->First("mattext")->text,
            "<pre>Lösung &lt;pre&gt; &amp; ]]&gt;&lt;/pre&gt; &quot;ja&quot;</pre>");
  // Looks at the raw file. The same three characters would close a CDATA section, so this also
  // rules out texts wrapped in one.
  EXPECT_EQ(files[1].content.find("]]>"), std::string::npos);
}

}  // namespace
}  // namespace viterbi
