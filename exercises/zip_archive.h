#pragma once

// A ZIP archive of a few files, as course platforms import them: every entry
// stored (no compression) with its CRC-32, names in UTF-8, all dated
// 1980-01-01 00:00, so that the same files give the same bytes.
//
//   const std::string zip = ZipArchive({{"imsmanifest.xml", manifest}, {"items/a.xml", item}});

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viterbi {

struct ZipEntry {
  std::string name;  // a path inside the archive, folders separated by "/"
  std::string content;
};

// The archive of `entries`, in their order. Sizes stay below 4 GiB and the
// count below 65535 (ZIP without its 64-bit extension); more is a programming
// error.
std::string ZipArchive(const std::vector<ZipEntry>& entries);

// The CRC-32 of ZIP (and PNG, gzip): polynomial 0xEDB88320, reflected,
// starting from and finished with all ones. Crc32("123456789") is 0xCBF43926.
std::uint32_t Crc32(std::string_view data);

}  // namespace viterbi
