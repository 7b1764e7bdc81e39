/*
 * Stores byte blobs on disk, one file per entry name, and gives one back only while its header,
 * key, size and checksum all agree. Store writes an entry and Load reads it. Every check that
 * fails in Load looks the same to the caller as an entry that was never there, so damaged or
 * outdated files are simply made again. LoadOrMake joins the two around a callback, and the image
 * calls put a small width and height prefix in front of the pixels and go through the same pair.
 */
#include "engine/ContentCache.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Log.hpp"

namespace engine {
namespace fs = std::filesystem;
namespace {

// An entry file: this header, then the key, then the content. The checksum
// covers the key and the content; the lengths must add up to the file's size.
constexpr char kMagic[8] = {'V', 'R', 'K', 'C', 'A', 'C', 'H', 'E'};
// Load treats any other number as a miss, so raising it drops every entry written before.
constexpr std::uint32_t kFormat = 2;  // 2: the checksum is XXH64 (1 was FNV-1a)
struct Header {
  char magic[8];
  std::uint32_t format;
  std::uint32_t keyLength;
  std::uint64_t contentLength;
  std::uint64_t checksum;
};
// The struct is written and read as raw bytes, so padding or a resized field would change the file
// layout; such a change also needs a new kFormat.
static_assert(sizeof(Header) == 32);

// XXH64, the 64-bit xxHash: four lanes of eight bytes a step, several
// gigabytes a second where FNV-1a's byte at a time made loading a cached
// texture cost more than reading it.
constexpr std::uint64_t kPrime1 = 11400714785074694791ull;
constexpr std::uint64_t kPrime2 = 14029467366897019727ull;
constexpr std::uint64_t kPrime3 = 1609587929392839161ull;
constexpr std::uint64_t kPrime4 = 9650029242287828579ull;
constexpr std::uint64_t kPrime5 = 2870177450012600261ull;

// `by` must lie in 1 to 63: with 0 the right shift would be by 64 bits, which is undefined.
constexpr std::uint64_t RotateLeft(std::uint64_t x, int by) { return (x << by) | (x >> (64 - by)); }
std::uint64_t Read64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);  // every target is little-endian
  return v;
}
std::uint32_t Read32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
constexpr std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
  return RotateLeft(lane + input * kPrime2, 31) * kPrime1;
}
constexpr std::uint64_t Merge(std::uint64_t hash, std::uint64_t lane) {
  return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

// The key's hash is the seed for the content's hash, so both are covered without being copied into
// one buffer, and the same content under another key gets another checksum.
std::uint64_t Checksum(std::string_view key, std::span<const std::uint8_t> content) {
  return ContentHash(content, ContentHash(key));
}

// Entry names become file names: anything but letters, digits, '-', '_' and
// '.' turns into '_', so no name reaches outside the folder.
std::string FileNameOf(std::string_view name) {
  // "ui/logo 2" becomes "entry-ui_logo_2.bin". The test works on bytes, so a letter of two UTF-8
  // bytes becomes two underscores.
  std::string file = "entry-";
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    file += plain ? c : '_';
  }
  return file + ".bin";
}

// write() may take fewer bytes than asked, so the loop goes on from where it stopped. After a
// false return errno still holds the reason, which Store reports.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      // A signal came before anything was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Input of 45 bytes takes one 32-byte step through the lanes, then one 8-byte word, one 4-byte
// word and one single byte. Input under 32 bytes skips the lanes, and empty input goes straight
// from the seed to the final mixing.
std::uint64_t ContentHash(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  std::uint64_t hash;
  if (bytes.size() >= 32) {
    std::uint64_t lanes[4] = {seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
    for (; end - p >= 32; p += 32)
      for (int i = 0; i < 4; ++i) lanes[i] = Round(lanes[i], Read64(p + 8 * i));
    hash = RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + RotateLeft(lanes[2], 12) +
           RotateLeft(lanes[3], 18);
    for (const std::uint64_t lane : lanes) hash = Merge(hash, lane);
  } else {
    hash = seed + kPrime5;
  }
  hash += bytes.size();
  // At most 31 bytes are left here: up to three 8-byte words, then perhaps one 4-byte word, then
  // up to three single bytes.
  for (; end - p >= 8; p += 8) hash = RotateLeft(hash ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
  if (end - p >= 4) {
    hash = RotateLeft(hash ^ (Read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) hash = RotateLeft(hash ^ (*p * kPrime5), 11) * kPrime1;
  // The final shifts and multiplications spread each input bit over the whole result; the
  // multiplications wrap modulo 2^64 by design.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

std::uint64_t ContentHash(std::string_view text, std::uint64_t seed) {
  return ContentHash(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), seed);
}

ContentCache::ContentCache(fs::path folder) : folder_(std::move(folder)) {}

fs::path ContentCache::DefaultFolder() {
  // A variable that is set but empty counts as unset. With neither variable usable the result is
  // an empty path.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "vrakel";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "vrakel";
  return {};
}

fs::path ContentCache::EntryPath(std::string_view name) const { return folder_ / FileNameOf(name); }

// The checks run from cheap to costly: header, key, file size, and only then the content and its
// checksum.
std::optional<std::vector<std::uint8_t>> ContentCache::Load(std::string_view name,
                                                            std::string_view key) const {
  if (!enabled()) return std::nullopt;
  std::ifstream in(EntryPath(name), std::ios::binary);
  if (!in) return std::nullopt;
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return std::nullopt;
  // The key length is compared before the key is read, so a damaged length never decides how much
  // memory storedKey takes.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.format != kFormat ||
      header.keyLength != key.size())
    return std::nullopt;
  std::string storedKey(header.keyLength, '\0');
  if (!in.read(storedKey.data(), static_cast<std::streamsize>(storedKey.size())) || storedKey != key)
    return std::nullopt;
  // The size is checked against the file before anything that large is made.
  std::error_code ec;
  const auto fileSize = fs::file_size(EntryPath(name), ec);
  // With a key of 10 bytes and content of 100 the file must be exactly 32 + 10 + 100 = 142 bytes;
  // a cut-off file or one with extra bytes is a miss.
  if (ec || fileSize != sizeof header + header.keyLength + header.contentLength) return std::nullopt;
  std::vector<std::uint8_t> content(header.contentLength);
  if (!in.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(content.size())))
    return std::nullopt;
  if (Checksum(key, content) != header.checksum) return std::nullopt;
  return content;
}

// The entry is written to a temporary file and then renamed over the target, so a reader opens
// either the old entry or the complete new one, not a half-written file.
bool ContentCache::Store(std::string_view name, std::string_view key, std::span<const std::uint8_t> bytes) {
  if (!enabled()) return false;
  // The process id keeps the temporary names of two processes apart, this counter those of two
  // calls within one process.
  static std::atomic<unsigned> sequence{0};
  auto failed = [&](const std::string& what, int err) {
    // Only the first failure of this cache object is logged; later ones just return false.
    if (!warned_.exchange(true))
      Log::Warning("Content cache: " + what + " in " + folder_.string() + " (" + std::strerror(err) +
                   "); what it would keep is made afresh on every start.");
    return false;
  };

  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return failed("cannot create the folder", ec.value());

  const fs::path target = EntryPath(name);
  // The temporary file sits in the same folder because rename() cannot move a file to another file
  // system.
  const fs::path temp = folder_ / (target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(sequence++));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed("cannot write an entry", errno);

  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.format = kFormat;
  header.keyLength = static_cast<std::uint32_t>(key.size());
  header.contentLength = bytes.size();
  header.checksum = Checksum(key, bytes);
  bool ok = WriteAll(fd, &header, sizeof header) && WriteAll(fd, key.data(), key.size()) &&
            WriteAll(fd, bytes.data(), bytes.size());
  // Saved at once, since close() and unlink() below may overwrite errno. The value matters only
  // when ok is false.
  int err = errno;
  // close() can be the call that reports a failed write. It is made in either case, but an earlier
  // error is the one kept.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return failed("cannot write an entry", err);
  }
  return true;
}

// The result of Store is ignored on purpose: if writing fails the caller still gets its bytes, and
// the next call makes them again. An exception from make passes through and nothing is stored.
std::vector<std::uint8_t> ContentCache::LoadOrMake(std::string_view name, std::string_view key,
                                                   const std::function<std::vector<std::uint8_t>()>& make) {
  if (auto cached = Load(name, key)) return std::move(*cached);
  std::vector<std::uint8_t> made = make();
  Store(name, key, made);
  return made;
}

// The content is width and height as two 32-bit numbers, then four bytes per pixel: a 2 by 3 image
// takes 8 + 24 = 32 bytes.
std::optional<ContentCache::Image> ContentCache::LoadImage(std::string_view name,
                                                           std::string_view key) const {
  auto bytes = Load(name, key);
  if (!bytes || bytes->size() < 8) return std::nullopt;
  Image image;
  std::uint32_t size[2];
  std::memcpy(size, bytes->data(), sizeof size);
  image.width = static_cast<int>(size[0]);
  image.height = static_cast<int>(size[1]);
  // A stored size of 2^31 or more turns negative in the cast and is refused. Both sides are
  // therefore below 2^31 when multiplied, and the product times 4 still fits in 64 bits.
  if (image.width <= 0 || image.height <= 0 ||
      bytes->size() - 8 != std::uint64_t{size[0]} * std::uint64_t{size[1]} * 4u)
    return std::nullopt;
  image.rgba.assign(bytes->begin() + 8, bytes->end());
  return image;
}

bool ContentCache::StoreImage(std::string_view name, std::string_view key, const Image& image) {
  // The sides are widened before multiplying, as 40000 by 60000 would overflow an int. A
  // mismatched buffer is refused here, because LoadImage would reject the entry anyway.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u)
    return false;
  std::vector<std::uint8_t> bytes(8 + image.rgba.size());
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(image.width),
                                 static_cast<std::uint32_t>(image.height)};
  std::memcpy(bytes.data(), size, sizeof size);
  std::memcpy(bytes.data() + 8, image.rgba.data(), image.rgba.size());
  return Store(name, key, bytes);
}

}  // namespace engine
