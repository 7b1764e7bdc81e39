// Crafted content cache entries, as anything running as the user could
// write them: the tests of every kind of entry plant these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace testing_support {

// A terabyte: far more than any machine here can allocate.
inline constexpr std::uint64_t kTerabyte = std::uint64_t{1} << 40;

// Makes the entry in `file` claim `contentLength` bytes of content and
// stretches the file to match, sparsely, so the lengths in its header add up
// to its size and only its checksum (over bytes no one reads) is wrong.
inline void ClaimContent(const std::filesystem::path& file, std::uint64_t contentLength) {
  std::uint32_t keyLength = 0;
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(12);  // the header: magic (8), format (4), key length (4), content length (8), checksum (8)
    f.read(reinterpret_cast<char*>(&keyLength), sizeof keyLength);
    f.seekp(16);
    f.write(reinterpret_cast<const char*>(&contentLength), sizeof contentLength);
  }
  std::filesystem::resize_file(file, 32 + std::uint64_t{keyLength} + contentLength);
}

}  // namespace testing_support
