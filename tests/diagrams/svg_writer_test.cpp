/*
 * Turns pictures into SVG with WriteSvg and checks the result. One test searches the SVG text
 * directly for formatted numbers; the other two send it through ReadBack, which stores the
 * documents as temporary files, runs a single Python process over them and returns one listing per
 * document, in the order given. The listings are compared with the title and texts of the Picture
 * they came from, so wrong escaping shows as a difference after parsing.
 */
#include "diagrams/svg_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "diagram_codes.h"
#include "diagrams/encoder_circuit.h"
#include "diagrams/state_diagram.h"
#include "diagrams/trellis_form.h"

namespace viterbi::diagrams {
namespace {

using testing::MustMake;

// Parses each SVG with Python's XML parser and returns per file its size
// attributes, title and texts, one a line, in document order; "ERROR ..." for
// a file that is not well-formed or refers to anything outside itself.
std::vector<std::string> ReadBack(const std::vector<std::string>& documents) {
  std::vector<std::string> paths;
  // The script stands between double quotes of the shell command, so it must hold no double quote,
  // dollar sign or backtick. The raw string keeps \n and \x1e as backslash sequences, which only
  // Python turns into characters.
  std::string command = std::string(VITERBI_PYTHON3) + " -c \"" R"PY(
import sys, xml.etree.ElementTree as ET
NS = '{http://www.w3.org/2000/svg}'
for path in sys.argv[1:]:
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        print('ERROR', e); print('\x1e'); continue
    assert root.tag == NS + 'svg', root.tag
    out = [root.get('width'), root.get('height'), root.get('viewBox')]
    for e in root.iter():
        if e.tag[len(NS):] in ('image', 'script', 'style', 'use', 'foreignObject', 'a'):
            out.append('ERROR element ' + e.tag)
        for name, value in e.attrib.items():
            if 'href' in name or 'url(' in value:
                out.append('ERROR reference ' + name)
        if e.tag == NS + 'title' or e.tag == NS + 'text':
            out.append(e.tag[len(NS):] + ':' + (e.text or '') + '|' + str(len(list(e))))
    print('\n'.join(out)); print('\x1e')
)PY" "\"";
  for (std::size_t i = 0; i < documents.size(); ++i) {
    paths.push_back(::testing::TempDir() + "diagrams_" + std::to_string(getpid()) + "_" +
                    std::to_string(i) + ".svg");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(paths.back(), std::ios::binary) << documents[i];
    command += " " + paths.back();
  }
  std::string listing;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    listing.append(buffer, n);
  }
  // A document that does not parse is reported in its listing and leaves the exit status at 0; a
  // failed assert on the root element makes it non-zero.
  EXPECT_EQ(pclose(pipe), 0);
  for (const std::string& path : paths) {
    std::remove(path.c_str());
  }
  std::vector<std::string> files;
  std::size_t start = 0;
  // Python prints the separator and a newline after each listing, hence the step of 2. XML 1.0
  // forbids U+001E, so parsed text cannot contain a separator.
  for (std::size_t end; (end = listing.find("\x1e\n", start)) != std::string::npos;
       start = end + 2) {
    files.push_back(listing.substr(start, end - start));
  }
  return files;
}

// Markup characters, quotes, German letters, a stray byte and a control
// character stay text.
TEST(SvgWriter, TextNeverReadAsMarkup) {
  Picture picture{.width = 300, .height = 80, .title = "a < b & \"c\""};
  picture.texts.push_back(Text{.at = {10, 20}, .text = "<b>x</b> & 'y' \"z\" ]]>"});
  picture.texts.push_back(Text{.at = {10, 40}, .text = "Zustände – ü"});
  // 0xFF occurs in no UTF-8 sequence and XML 1.0 forbids U+0001, so each is expected back as
  // U+FFFD, the bytes EF BF BD.
  picture.texts.push_back(Text{.at = {10, 60}, .text = std::string("a\xFF\x01z")});
  const std::vector<std::string> files = ReadBack({WriteSvg(picture)});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0],
            "300pt\n80pt\n0 0 300 80\n"
            "title:a < b & \"c\"|0\n"
            "text:<b>x</b> & 'y' \"z\" ]]>|0\n"
            "text:Zustände – ü|0\n"
            "text:a\xEF\xBF\xBD\xEF\xBF\xBDz|0\n");
}

TEST(SvgWriter, NumbersWithoutExponentOrLocale) {
  // 100.125 is exact in binary, a true tie at two decimals, and is expected to round up to 100.13.
  Picture picture{.width = 100.125, .height = 1e-9};
  // -0.001 rounds to zero and must lose its sign: "0", not "-0".
  picture.lines.push_back(Line{.from = {1234567.891, 0.5}, .to = {-0.001, 2}});
  const std::string svg = WriteSvg(picture);
  EXPECT_NE(svg.find("width=\"100.13pt\" height=\"0pt\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("x1=\"1234567.89\" y1=\"0.5\" x2=\"0\" y2=\"2\""), std::string::npos)
      << svg;
}

// The largest pictures well-formed, self-contained and under 100 KB; their
// texts as laid out.
TEST(SvgWriter, LargestPicturesSmallAndWellFormed) {
  const std::string row(kMaxCircuitPeriod, '1');
  const Code circuit_code =
      MustMake({"11111111", "11111111", "11111111"}, MatrixRows{row, row, row});
  const Code diagram_code = MustMake({"11111", "10011", "11101"});
  const std::vector<Picture> pictures{
      EncoderCircuit(circuit_code)->picture,
      EncoderCircuitStep(circuit_code, std::string(kMaxCircuitInformation, '1'), 39)->picture,
      StateDiagram(diagram_code)->picture,
      StateDiagram(diagram_code, BitString("1101001110"))->picture,
      TrellisForm(diagram_code, std::string(3 * MaxTrellisFormSteps(4), '1'), TrellisFill::kForm)
          ->picture,
      TrellisForm(diagram_code, std::string(3 * MaxTrellisFormSteps(4), '1'),
                  TrellisFill::kFilled)
          ->picture,
      TrellisForm(MustMake({"11", "10", "01"}), std::string(3 * MaxTrellisFormSteps(1), '1'),
                  TrellisFill::kForm)
          ->picture,
      TrellisForm(MustMake({"111", "101", "011"}), std::string(3 * MaxTrellisFormSteps(2), '1'),
                  TrellisFill::kFilled)
          ->picture,
  };
  std::vector<std::string> documents;
  for (const Picture& picture : pictures) {
    documents.push_back(WriteSvg(picture));
    EXPECT_LT(documents.back().size(), 100u * 1024);
  }
  const std::vector<std::string> files = ReadBack(documents);
  ASSERT_EQ(files.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(files[i].find("ERROR"), std::string::npos) << files[i];
    // The title and texts are joined into one string that must occur as a whole, so a missing,
    // reordered or additional text between them fails. The "|0" states that the element has no
    // children.
    std::string expected = "title:" + pictures[i].title + "|0\n";
    for (const Text& text : pictures[i].texts) {
      expected += "text:" + text.text + "|0\n";
    }
    EXPECT_NE(files[i].find(expected), std::string::npos) << files[i];
  }
}

}  // namespace
}  // namespace viterbi::diagrams
