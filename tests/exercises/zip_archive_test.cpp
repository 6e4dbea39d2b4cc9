/*
 * Checks the CRC and the archive writer against independent references. Crc32 is compared with
 * fixed values and with a slow bitwise version, while archives go through a temporary file to a
 * Python process whose listing must match one built here from the same entries. Contents travel as
 * hex, so tabs, newlines and zero bytes can't break the listing's layout.
 */
#include "exercises/zip_archive.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace viterbi {
namespace {

// The CRC bit by bit, as the polynomial division it is.
std::uint32_t BitwiseCrc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : data) {
    // Without the cast, a byte from 0x80 up would sign-extend where char is signed and flip the
    // upper 24 bits too.
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      // The polynomial is in its bit-reversed form, so bits leave at the low end and the shift
      // goes right.
      crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0);
    }
  }
  return ~crc;
}

TEST(ZipArchiveTest, Crc32IsZipsCrc) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the standard check value
  EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  std::string bytes;
  for (int i = 0; i < 1000; ++i) {
    // 37 is odd, so any 256 consecutive steps produce every byte value once.
    bytes += static_cast<char>((i * 37) & 0xFF);
  }
  EXPECT_EQ(Crc32(bytes), BitwiseCrc32(bytes));
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[3];
  for (const char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(byte));
    hex += digits;
  }
  return hex;
}

// Python's zipfile reads the archive back: checks every CRC, then prints each
// entry as "name<TAB>content in hex<TAB>compression".
std::string ReadByPython(const std::string& archive) {
  const std::string path = ::testing::TempDir() + "viterbi_zip_" + std::to_string(getpid());
  // The unnamed stream closes at the end of this statement, so the whole archive is written before
  // Python opens it.
  std::ofstream(path, std::ios::binary) << archive;
  const std::string command =
      std::string(VITERBI_PYTHON3) +
      " -c \"import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist(): print(i.filename, z.read(i).hex(), i.compress_type, sep='\\t')\" " +
      path;
  std::string listing;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    listing.append(buffer, n);
  }
  // A failed assert or an unreadable archive makes Python exit nonzero, which shows up here.
  EXPECT_EQ(pclose(pipe), 0);
  std::remove(path.c_str());
  return listing;
}

TEST(ZipArchiveTest, IsReadBackByPythonsZipfile) {
  std::string binary;
  for (int i = 0; i < 256; ++i) {
    binary += static_cast<char>(i);
  }
  const std::vector<ZipEntry> entries = {
      {"imsmanifest.xml", "<manifest/>\n"},
      {"items/Übung-1.xml", "Prüfung & <Lösung>"},  // a UTF-8 name in a folder
      {"leer.txt", ""},
      {"bytes.bin", binary},
  };
  std::string expected;
  for (const ZipEntry& entry : entries) {
    expected += entry.name + "\t" + Hex(entry.content) + "\t0\n";  // 0: stored
  }
  const std::string archive = ZipArchive(entries);
  EXPECT_EQ(ReadByPython(archive), expected);
  EXPECT_EQ(ZipArchive(entries), archive);  // the same bytes every time
}

TEST(ZipArchiveTest, EmptyArchiveIsReadable) {
  // The listing is empty either way; the exit status checked in ReadByPython tells a readable
  // archive from a rejected one.
  EXPECT_EQ(ReadByPython(ZipArchive({})), "");
}

}  // namespace
}  // namespace viterbi
