#include "exercises/exercise.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "analyses/code_properties.h"
#include "engine/decoding.h"
#include "engine/encoding.h"
#include "engine/received_word.h"
#include "engine/text_code.h"
#include "engine/decoding_trace.h"
#include "exercises/exercise_random.h"

namespace viterbi {

namespace {

struct KindNames {
  ExerciseKind kind;
  std::string_view name;
  std::string_view title;
};

constexpr std::array<KindNames, 6> kKindNames = {{
    {ExerciseKind::kTable, "table", "Trellis-Tabelle"},
    {ExerciseKind::kEncode, "encode", "Kodieren"},
    {ExerciseKind::kDecode, "decode", "Dekodieren"},
    {ExerciseKind::kErrors, "errors", "Fehlermuster"},
    {ExerciseKind::kText, "text", "Textcode"},
    {ExerciseKind::kProperties, "properties", "Code-Eigenschaften"},
}};

const KindNames& NamesOf(ExerciseKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

// The m bits of state s, the most recent first (as the trellis labels them).
std::string StateLabel(std::size_t s, unsigned m) {
  std::string label(m, '0');
  for (unsigned k = 0; k < m; ++k) {
    if ((s >> (m - 1 - k)) & 1) {
      label[k] = '1';
    }
  }
  return label;
}

std::string SymbolText(unsigned symbol) {
  return {static_cast<char>('0' + (symbol >> 2 & 1)), static_cast<char>('0' + (symbol >> 1 & 1)),
          static_cast<char>('0' + (symbol & 1))};
}

std::string HexByte(unsigned byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte & 0xFF);
  return text;
}

// "G = (111, 101, 011)" and, punctured, "P = (11, 10, 01)".
std::string MatrixText(char name, const MatrixRows& rows) {
  return std::string(1, name) + " = (" + rows.row1 + ", " + rows.row2 + ", " + rows.row3 + ")";
}

std::string CodeText(const CodeRows& code) {
  std::string text = MatrixText('G', code.generator);
  if (code.puncturing) {
    text += ", " + MatrixText('P', *code.puncturing);
  }
  return text;
}

// Groups of three characters, separated by spaces: "111 011 ...".
std::string Grouped(const BitString& bits, std::size_t group = 3) {
  std::string text;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (i > 0 && i % group == 0) {
      text += ' ';
    }
    text += bits[i];
  }
  return text;
}

AnswerPart SinglePart(std::string label, AnswerType type, std::string expected) {
  AnswerPart part;
  part.label = std::move(label);
  part.type = type;
  part.items = {std::move(expected)};
  part.item_labels = {part.label};
  return part;
}

// A code of constraint length K whose rows use their first and last columns
// (so that K is what it seems). With `good`, also not catastrophic and of free
// distance at least `least_distance`.
CodeRows RandomGenerator(ExerciseRandom& random, int constraint_length, bool good,
                         std::uint32_t least_distance) {
  const auto k = static_cast<std::size_t>(constraint_length);
  for (int attempt = 0;; ++attempt) {
    MatrixRows rows{random.Bits(k), random.Bits(k), random.Bits(k)};
    const bool first = rows.row1[0] == '1' || rows.row2[0] == '1' || rows.row3[0] == '1';
    const bool last = rows.row1[k - 1] == '1' || rows.row2[k - 1] == '1' || rows.row3[k - 1] == '1';
    const bool every_row = rows.row1.find('1') != BitString::npos &&
                           rows.row2.find('1') != BitString::npos &&
                           rows.row3.find('1') != BitString::npos;
    if (!first || !last || !every_row || rows.row1 == rows.row2 || rows.row2 == rows.row3 ||
        rows.row1 == rows.row3) {
      continue;
    }
    CodeRows code{rows, std::nullopt};
    if (!good || attempt > 400) {
      return code;
    }
    const Code made = *MakeCode(code);
    const FreeDistanceResult free = FreeDistance(made);
    if (!free.catastrophic && free.d_free >= least_distance) {
      return code;
    }
  }
}

// A P of period T in which every column sends at least one bit and which
// deletes at least one: a rate between 1/3 and 1.
MatrixRows RandomPuncturing(ExerciseRandom& random, int period) {
  const auto t = static_cast<std::size_t>(period);
  for (;;) {
    MatrixRows rows{random.Bits(t), random.Bits(t), random.Bits(t)};
    std::size_t ones = 0;
    bool every_column = true;
    for (std::size_t c = 0; c < t; ++c) {
      const int sent = (rows.row1[c] == '1') + (rows.row2[c] == '1') + (rows.row3[c] == '1');
      ones += static_cast<std::size_t>(sent);
      every_column = every_column && sent > 0;
    }
    if (every_column && ones > t && ones < 3 * t) {
      return rows;
    }
  }
}

// An information word worth encoding: at least two ones and two zeros.
BitString InformationWord(ExerciseRandom& random, int length) {
  for (;;) {
    BitString word = random.Bits(static_cast<std::size_t>(length));
    const auto ones = std::count(word.begin(), word.end(), '1');
    if (ones >= 2 && ones <= length - 2) {
      return word;
    }
  }
}

int ConstraintLengthFor(ExerciseRandom& random, int level) {
  switch (level) {
    case 1:
      return 3;
    case 2:
      return random.Between(3, 4);
    default:
      return random.Between(4, 5);
  }
}

// The encoder step by step: state, input bit, output symbol.
std::string EncodingSteps(const Code& code, const BitString& information) {
  const unsigned m = code.Memory();
  const BitString with_tail = information + std::string(m, '0');
  std::string text = "Schritt  Zustand  Eingabe  Ausgabe\n";
  std::size_t state = 0;
  for (std::size_t l = 0; l < with_tail.size(); ++l) {
    const unsigned bit = with_tail[l] == '1' ? 1 : 0;
    const std::size_t next = (bit << (m - 1)) | (state >> 1);
    const unsigned symbol = TransitionSymbol(code.Table()[next], static_cast<std::uint32_t>(state));
    char line[96];
    std::snprintf(line, sizeof line, "%7zu  %7s  %7u  %7s%s\n", l + 1, StateLabel(state, m).c_str(),
                  bit, SymbolText(symbol).c_str(), l >= information.size() ? "  (Tail)" : "");
    text += line;
    state = next;
  }
  return text;
}

Exercise TableExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  exercise.code = RandomGenerator(random, ConstraintLengthFor(random, level), false, 0);
  const Code code = *MakeCode(exercise.code);
  const unsigned m = code.Memory();
  exercise.task =
      "Gegeben ist der Faltungscode mit " + CodeText(exercise.code) +
      " (K = " + std::to_string(code.ConstraintLength()) +
      ").\nGeben Sie die Trellis-Tabelle an: für jeden Zustand s = " + StateLabel(0, m) + " ... " +
      StateLabel(code.States() - 1, m) +
      " ein Byte in Hexadezimal. Die Bits 7..5 sind das Ausgangssymbol des "
      "Übergangs vom geraden Vorgänger, die Bits 4..2 das vom ungeraden, die Bits "
      "1..0 sind 00 in der ersten und 11 in der zweiten Hälfte der Tabelle.\n"
      "Der Zustand enthält die letzten " +
      std::to_string(m) + " Informationsbits, das neueste zuerst.";
  AnswerPart part;
  part.label = "Trellis-Tabelle";
  part.type = AnswerType::kHexBytes;
  std::string solution = "Zustand  gerader Vorgänger  ungerader Vorgänger  Byte\n";
  for (std::size_t s = 0; s < code.States(); ++s) {
    const std::uint8_t byte = code.Table()[s];
    part.items.push_back(HexByte(byte));
    part.item_labels.push_back("Byte von Zustand " + StateLabel(s, m));
    const std::size_t even = (2 * s) & (code.States() - 1);
    char line[128];
    std::snprintf(line, sizeof line, "%7s  %s: %s  %s: %s  %s\n", StateLabel(s, m).c_str(),
                  StateLabel(even, m).c_str(), SymbolText(EvenPredecessorSymbol(byte)).c_str(),
                  StateLabel(even + 1, m).c_str(), SymbolText(OddPredecessorSymbol(byte)).c_str(),
                  HexByte(byte).c_str());
    solution += line;
  }
  exercise.parts = {part};
  exercise.solution = solution + "Tabelle: " + part.Expected();
  return exercise;
}

Exercise EncodeExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  const int k = ConstraintLengthFor(random, level);
  exercise.code = RandomGenerator(random, k, true, static_cast<std::uint32_t>(k + 1));
  const bool punctured = level == 3 || (level == 2 && random.Chance(50));
  if (punctured) {
    exercise.code.puncturing = RandomPuncturing(random, level == 3 ? random.Between(2, 3) : 2);
  }
  const int length = level == 1   ? random.Between(4, 6)
                     : level == 2 ? random.Between(6, 10)
                                  : random.Between(10, 14);
  const BitString information = InformationWord(random, length);
  const Code code = *MakeCode(exercise.code);
  const BitString sent = *Encode(information, code);
  exercise.task = "Kodieren Sie die Informationsfolge " + information + " mit dem Code " +
                  CodeText(exercise.code) + " (K = " + std::to_string(code.ConstraintLength()) +
                  "). Der Kodierer beginnt im Zustand 0 und hängt " +
                  std::to_string(code.Memory()) + " Nullen (Tail) an.";
  if (punctured) {
    exercise.task +=
        "\nPunktieren Sie die Kodefolge mit P: Spalte für Spalte wird ein Bit nur gesendet, "
        "wo P eine 1 hat.";
  }
  exercise.parts = {
      SinglePart(punctured ? "Gesendete Folge" : "Kodefolge", AnswerType::kBits, sent)};
  exercise.solution = EncodingSteps(code, information);
  if (punctured) {
    const BitString unpunctured =
        *Encode(information, *MakeCode(CodeRows{exercise.code.generator, std::nullopt}));
    exercise.solution += "Kodefolge: " + Grouped(unpunctured) + "\nnach der Punktierung: " + sent;
  } else {
    exercise.solution += "Kodefolge: " + Grouped(sent);
  }
  return exercise;
}

// Whether a survivor along the traced-back path was chosen between equal
// metrics: then the decoded bits would depend on the tie rule.
bool PathHasTies(const DecoderTrace& trace) {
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

// Flips `count` bits of `bits`, all within a window of `window` bits when
// `near` (errors close to each other), at distinct positions.
BitString WithErrors(ExerciseRandom& random, BitString bits, int count, bool near) {
  const std::size_t n = bits.size();
  const std::size_t window = near ? std::min<std::size_t>(n, 8) : n;
  const std::size_t start = random.Below(n - window + 1);
  std::vector<std::size_t> positions;
  while (positions.size() < static_cast<std::size_t>(count)) {
    const std::size_t at = start + random.Below(window);
    if (std::find(positions.begin(), positions.end(), at) == positions.end()) {
      positions.push_back(at);
      bits[at] = bits[at] == '1' ? '0' : '1';
    }
  }
  return bits;
}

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

Exercise DecodeExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  const int k = ConstraintLengthFor(random, level);
  exercise.code = RandomGenerator(random, k, true, static_cast<std::uint32_t>(2 * k));
  const bool punctured = level == 2 && random.Chance(50);
  if (punctured) {
    exercise.code.puncturing = RandomPuncturing(random, 2);
  }
  const Code code = *MakeCode(exercise.code);
  const unsigned m = code.Memory();
  const int length = level == 1   ? random.Between(4, 6)
                     : level == 2 ? random.Between(6, 10)
                                  : random.Between(10, 14);
  const int errors = level == 1   ? random.Between(0, 1)
                     : level == 2 ? (punctured ? 1 : 2)
                                  : random.Between(2, 3);
  // A well-posed exercise at levels 1 and 2: no tie on the traced path.
  BitString information;
  BitString received;
  Checked<TracedDecoding> decoding = Checked<TracedDecoding>::Refused("");
  for (int attempt = 0; attempt < 200; ++attempt) {
    information = InformationWord(random, length);
    received = WithErrors(random, *Encode(information, code), errors, level == 3);
    decoding = DecodeWithTrace(received, code);
    if (level == 3 || !PathHasTies(decoding->trace)) {
      break;
    }
  }
  const DecoderTrace& trace = decoding->trace;
  const bool ties = PathHasTies(trace);
  exercise.received = received;
  exercise.step = m + random.Below(static_cast<std::uint64_t>(length) - m + 1);
  const std::string unit = punctured ? " in halben Bitfehlern" : "";
  exercise.task =
      "Mit dem Code " + CodeText(exercise.code) + " (K = " + std::to_string(k) + ", " +
      std::to_string(m) + " Tailbits) wurde gesendet und empfangen:\n" +
      (punctured ? received : Grouped(received)) +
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
  const std::string distance = decoding->distance.Text(',');
  AnswerPart metrics;
  metrics.label = "Pfadmetriken nach Schritt " + std::to_string(exercise.step) + unit;
  metrics.type = AnswerType::kNumbers;
  for (std::size_t s = 0; s < trace.States(); ++s) {
    metrics.items.push_back(std::to_string(trace.Metric(exercise.step, s)));
    metrics.item_labels.push_back("Pfadmetrik von Zustand " + StateLabel(s, m) + " nach Schritt " +
                                  std::to_string(exercise.step));
  }
  exercise.parts = {SinglePart("Informationsfolge", AnswerType::kBits, trace.decoded),
                    SinglePart("Abstand", AnswerType::kDistance, distance), metrics};
  exercise.solution =
      (punctured ? "Mit Auslöschungen (2): " + Grouped(decoding->shown) + "\n" : std::string()) +
      "Pfadmetriken" + unit + " nach jedem Schritt (* der zurückverfolgte Pfad):\n" +
      MetricsTable(trace) + "Informationsfolge: " + trace.decoded + ", Abstand: " + distance +
      "\nPfadmetriken nach Schritt " + std::to_string(exercise.step) + ": " + metrics.Expected();
  return exercise;
}

Exercise ErrorsExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  const std::size_t length = level == 1 ? 12 : level == 2 ? 18 : 27;
  const int errors = level == 1 ? 1 : level == 2 ? random.Between(2, 3) : random.Between(3, 5);
  const BitString code_sequence = random.Bits(length);
  const BitString received = WithErrors(random, code_sequence, errors, level == 3);
  const BitString pattern = CoupleErrors(code_sequence, received);
  const bool find_pattern = level > 1 && random.Chance(50);
  if (find_pattern) {
    exercise.task = "Gesendet wurde die Kodefolge " + Grouped(code_sequence) +
                    ", empfangen die Folge " + Grouped(received) +
                    ".\nGeben Sie das Fehlermuster an (1 an jeder falschen Stelle).";
    exercise.parts = {SinglePart("Fehlermuster", AnswerType::kBits, pattern)};
  } else {
    exercise.task = "Gesendet wurde die Kodefolge " + Grouped(code_sequence) +
                    ", der Kanal fügt das Fehlermuster " + Grouped(pattern) +
                    " hinzu.\nGeben Sie die Empfangsfolge an.";
    exercise.parts = {SinglePart("Empfangsfolge", AnswerType::kBits, received)};
  }
  exercise.solution = "  Kodefolge     " + Grouped(code_sequence) + "\n⊕ Fehlermuster  " +
                      Grouped(pattern) + "\n= Empfangsfolge " + Grouped(received) +
                      "\nStellenweise: 0 ⊕ 0 = 1 ⊕ 1 = 0, 0 ⊕ 1 = 1 ⊕ 0 = 1.";
  return exercise;
}

Exercise TextExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  // Letters, and from level 3 on also the space and the other codes.
  const std::string alphabet =
      level < 3 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ @\\]^_";
  const int length = level == 1   ? random.Between(2, 3)
                     : level == 2 ? random.Between(3, 5)
                                  : random.Between(5, 8);
  std::string word;
  for (int i = 0; i < length; ++i) {
    word += alphabet[random.Below(alphabet.size())];
  }
  if (word.front() == ' ') {
    word.front() = 'A';  // a leading or trailing space reads badly on a sheet
  }
  if (word.back() == ' ') {
    word.back() = 'Z';
  }
  const BitString bits = TextToBits(word);
  const bool to_bits = level == 1 || random.Chance(50);
  const std::string code_table =
      "Jedes Zeichen wird zu 5 Bits, das höchstwertige zuerst: \"@\" 00000, \"A\" .. \"Z\" "
      "00001 .. 11010, Leerzeichen 11011, \"\\\" 11100, \"]\" 11101, \"^\" 11110, \"_\" 11111.";
  if (to_bits) {
    exercise.task = code_table + "\nGeben Sie die Bits des Textes \"" + word + "\" an.";
    exercise.parts = {SinglePart("Bitfolge", AnswerType::kBits, bits)};
  } else {
    exercise.task = code_table + "\nWelcher Text hat die Bits " + Grouped(bits, 5) + "?";
    exercise.parts = {SinglePart("Text", AnswerType::kText, word)};
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    exercise.solution += "\"" + std::string(1, word[i]) + "\" = " + bits.substr(5 * i, 5) + "\n";
  }
  exercise.solution += "Zusammen: " + Grouped(bits, 5);
  return exercise;
}

std::string RateText(CodeRate rate) {
  return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

Exercise PropertiesExercise(ExerciseRandom& random, int level) {
  Exercise exercise;
  const int k = ConstraintLengthFor(random, level);
  exercise.code = RandomGenerator(random, k, false, 0);
  const Code code = *MakeCode(exercise.code);
  const FreeDistanceResult free = FreeDistance(code);
  const MatrixRows puncturing = RandomPuncturing(random, level == 1 ? 2 : random.Between(2, 4));
  const Code punctured = *MakeCode(exercise.code.generator, puncturing);
  exercise.task = "Gegeben ist der Faltungscode mit " + CodeText(exercise.code) +
                  " (K = " + std::to_string(k) + ").\nBestimmen Sie die freie Distanz d_free";
  exercise.parts = {SinglePart("Freie Distanz", AnswerType::kNumbers, std::to_string(free.d_free))};
  std::string solution = "Freie Distanz: " + std::to_string(free.d_free) + "\n";
  if (!free.catastrophic) {
    const SpectrumResult spectrum = DistanceSpectrum(code, 1);
    const std::string paths = std::to_string(spectrum.terms.front().paths);
    exercise.task += ", die Zahl der Pfade mit dem Gewicht d_free";
    exercise.parts.push_back(SinglePart("Pfade mit Gewicht d_free", AnswerType::kNumbers, paths));
    solution += "Pfade mit Gewicht " + std::to_string(free.d_free) + ": " + paths + "\n";
  }
  exercise.task += ", ob der Code katastrophal ist, und die Rate des mit P = (" + puncturing.row1 +
                   ", " + puncturing.row2 + ", " + puncturing.row3 + ") punktierten Codes.";
  exercise.parts.push_back(
      SinglePart("Katastrophal", AnswerType::kYesNo, free.catastrophic ? "ja" : "nein"));
  exercise.parts.push_back(
      SinglePart("Rate mit P", AnswerType::kFraction, RateText(punctured.Rate())));
  solution += free.catastrophic
                  ? "Katastrophal: ja, ein Zyklus mit Gewicht 0 läuft durch Zustände außer 0.\n"
                  : "Katastrophal: nein, kein Zyklus mit Gewicht 0 außer im Zustand 0.\n";
  solution += "Rate mit P: " + std::to_string(punctured.Period()) + " Informationsbits je " +
              std::to_string(punctured.SentPerPeriod()) +
              " gesendete Bits = " + RateText(punctured.Rate());
  exercise.solution = solution;
  return exercise;
}

}  // namespace

std::string_view KindName(ExerciseKind kind) {
  return NamesOf(kind).name;
}

std::string_view KindTitle(ExerciseKind kind) {
  return NamesOf(kind).title;
}

std::optional<ExerciseKind> KindFromName(std::string_view name) {
  for (const KindNames& names : kKindNames) {
    if (names.name == name) {
      return names.kind;
    }
  }
  return std::nullopt;
}

std::string ExerciseIdRefusal(const ExerciseId& id) {
  if (id.level < kMinLevel || id.level > kMaxLevel) {
    return "Bitte eine Stufe von 1 bis 3 wählen.";
  }
  if (id.seed > kMaxSeed) {
    return "Bitte eine Nummer der Übung von 0 bis " + std::to_string(kMaxSeed) + " wählen.";
  }
  return {};
}

std::string AnswerPart::Expected() const {
  std::string text;
  for (const std::string& item : items) {
    text += (text.empty() ? "" : " ") + item;
  }
  return text;
}

Checked<Exercise> MakeExercise(const ExerciseId& id) {
  if (std::string refusal = ExerciseIdRefusal(id); !refusal.empty()) {
    return Checked<Exercise>::Refused(std::move(refusal));
  }
  ExerciseRandom random(static_cast<int>(id.kind), id.level, id.seed);
  Exercise exercise;
  switch (id.kind) {
    case ExerciseKind::kTable:
      exercise = TableExercise(random, id.level);
      break;
    case ExerciseKind::kEncode:
      exercise = EncodeExercise(random, id.level);
      break;
    case ExerciseKind::kDecode:
      exercise = DecodeExercise(random, id.level);
      break;
    case ExerciseKind::kErrors:
      exercise = ErrorsExercise(random, id.level);
      break;
    case ExerciseKind::kText:
      exercise = TextExercise(random, id.level);
      break;
    case ExerciseKind::kProperties:
      exercise = PropertiesExercise(random, id.level);
      break;
  }
  exercise.id = id;
  exercise.title = std::string(KindTitle(id.kind)) + ", Stufe " + std::to_string(id.level) +
                   ", Nr. " + std::to_string(id.seed);
  return exercise;
}

Checked<std::vector<Exercise>> MakeSheet(const std::vector<ExerciseKind>& kinds, int level,
                                         std::int64_t count, std::uint64_t seed) {
  using Sheet = Checked<std::vector<Exercise>>;
  if (kinds.empty()) {
    return Sheet::Refused("Bitte mindestens eine Art von Übung wählen.");
  }
  if (count < 1 || count > kMaxSheetExercises) {
    return Sheet::Refused("Bitte 1 bis " + std::to_string(kMaxSheetExercises) +
                          " Übungen je Blatt wählen.");
  }
  if (seed > kMaxSeed) {
    return Sheet::Refused("Bitte eine Nummer des Blatts von 0 bis " + std::to_string(kMaxSeed) +
                          " wählen.");
  }
  if (std::string refusal = ExerciseIdRefusal({kinds.front(), level, seed}); !refusal.empty()) {
    return Sheet::Refused(std::move(refusal));
  }
  // The sheet's own stream, apart from the exercises' (kind -1).
  ExerciseRandom random(-1, level, seed);
  std::vector<Exercise> sheet;
  for (int i = 0; i < count; ++i) {
    const ExerciseKind kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    sheet.push_back(*MakeExercise({kind, level, random.Below(kMaxSeed + 1)}));
  }
  return sheet;
}

}  // namespace viterbi
