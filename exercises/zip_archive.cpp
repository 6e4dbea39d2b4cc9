#include "exercises/zip_archive.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace viterbi {

namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[n] = c;
  }
  return table;
}();

// Little-endian fields of the ZIP headers.
void Put16(std::string& out, std::size_t value) {
  assert(value <= 0xFFFF);
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::size_t value) {
  assert(value <= 0xFFFFFFFFu);
  Put16(out, value & 0xFFFF);
  Put16(out, (value >> 16) & 0xFFFF);
}

constexpr std::size_t kVersion = 20;        // 2.0: what stored entries and folders need
constexpr std::size_t kUtf8Names = 0x0800;  // general purpose flag bit 11
constexpr std::size_t kDosTime = 0;         // 00:00:00
constexpr std::size_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01

// The fields a local header and the central directory share: from the
// version needed to the extra field's length.
void PutCommon(std::string& out, const ZipEntry& entry, std::uint32_t crc) {
  Put16(out, kVersion);
  Put16(out, kUtf8Names);
  Put16(out, 0);  // stored
  Put16(out, kDosTime);
  Put16(out, kDosDate);
  Put32(out, crc);
  Put32(out, entry.content.size());  // compressed
  Put32(out, entry.content.size());
  Put16(out, entry.name.size());
  Put16(out, 0);  // extra field
}

}  // namespace

std::uint32_t Crc32(std::string_view data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : data) {
    c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

std::string ZipArchive(const std::vector<ZipEntry>& entries) {
  assert(entries.size() < 0xFFFF);
  std::string archive;
  std::string directory;
  for (const ZipEntry& entry : entries) {
    const std::uint32_t crc = Crc32(entry.content);
    const std::size_t offset = archive.size();
    Put32(archive, 0x04034B50);
    PutCommon(archive, entry, crc);
    archive += entry.name;
    archive += entry.content;

    Put32(directory, 0x02014B50);
    Put16(directory, kVersion);  // made by: MS-DOS attributes, version 2.0
    PutCommon(directory, entry, crc);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += entry.name;
  }
  const std::size_t directory_offset = archive.size();
  archive += directory;
  Put32(archive, 0x06054B50);
  Put16(archive, 0);  // this disk
  Put16(archive, 0);  // the directory's disk
  Put16(archive, entries.size());
  Put16(archive, entries.size());
  Put32(archive, directory.size());
  Put32(archive, directory_offset);
  Put16(archive, 0);  // comment
  return archive;
}

}  // namespace viterbi
