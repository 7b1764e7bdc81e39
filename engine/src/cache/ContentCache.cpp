/*
 * Keeps made content in a folder, one file per entry, so a later run can read it back instead of
 * making it again. LoadOrMake joins the two halves: Load returns the content only if header,
 * lengths, key and checksum agree, and otherwise the caller's function runs and Store writes its
 * result. Both sides share the Header layout and compute the checksum through ContentHash.
 * LoadImage and StoreImage put an eight-byte size in front of the pixels and take the same path.
 */
#include "engine/ContentCache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "cache/TemporaryFile.hpp"
#include "engine/Log.hpp"
#include "engine/Product.hpp"

namespace engine {
namespace fs = std::filesystem;
namespace {

// An entry file: this header, then the key, then the content. The checksum
// covers the key and the content; the lengths must add up to the file's size.
constexpr char kMagic[8] = {'V', 'R', 'K', 'C', 'A', 'C', 'H', 'E'};
// Raise this whenever the layout or the hash changes: Load compares it before the checksum, so
// older entries count as stale and get replaced quietly instead of being reported as damaged.
constexpr std::uint32_t kFormat = 2;  // 2: the checksum is XXH64 (1 was FNV-1a)
struct Header {
  char magic[8];
  std::uint32_t format;
  std::uint32_t keyLength;
  std::uint64_t contentLength;
  std::uint64_t checksum;
};
// The struct is written and read as raw bytes, so its layout is the file format; 8 + 4 + 4 + 8 + 8
// leaves no room for padding.
static_assert(sizeof(Header) == 32);

// XXH64, the 64-bit xxHash: four lanes of eight bytes a step, several
// gigabytes a second where FNV-1a's byte at a time made loading a cached
// texture cost more than reading it.
constexpr std::uint64_t kPrime1 = 11400714785074694791ull;
constexpr std::uint64_t kPrime2 = 14029467366897019727ull;
constexpr std::uint64_t kPrime3 = 1609587929392839161ull;
constexpr std::uint64_t kPrime4 = 9650029242287828579ull;
constexpr std::uint64_t kPrime5 = 2870177450012600261ull;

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

// The key's hash seeds the content's hash, so one number covers both without joining them in a
// buffer.
std::uint64_t Checksum(std::string_view key, std::span<const std::uint8_t> content) {
  return ContentHash(content, ContentHash(key));
}

// Entry names become file names: anything but letters, digits, '-', '_' and
// '.' turns into '_', so no name reaches outside the folder.
std::string FileNameOf(std::string_view name) {
  // The fixed prefix keeps a name such as ".." from meaning a folder: it becomes "entry-...bin",
  // and "ui/logo" becomes "entry-ui_logo.bin".
  std::string file = "entry-";
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    file += plain ? c : '_';
  }
  return file + ".bin";
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Takes 32-byte steps through four lanes, then the rest in pieces of eight, four and one: 45 bytes
// make one 32-byte step, one 8-byte word, one 4-byte word and one single byte. Under 32 bytes the
// lanes are skipped. The arithmetic is meant to wrap modulo 2^64. Stored checksums depend on these
// constants and on this order of steps.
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
  for (; end - p >= 8; p += 8) hash = RotateLeft(hash ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
  if (end - p >= 4) {
    hash = RotateLeft(hash ^ (Read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) hash = RotateLeft(hash ^ (*p * kPrime5), 11) * kPrime1;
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

// A variable that is set but empty counts as unset. With neither variable usable the result is an
// empty path.
fs::path ContentCache::DefaultFolder() {
  const std::string& folder = CurrentProduct().folder;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / folder;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / folder;
  return {};
}

fs::path ContentCache::EntryPath(std::string_view name) const { return folder_ / FileNameOf(name); }

namespace {

// One open entry file, closed with the object.
struct EntryFile {
  int fd = -1;
  ~EntryFile() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads exactly `size` bytes at `offset`; false when the file ends first or
// fails.
bool ReadAt(int fd, void* data, std::size_t size, std::uint64_t offset) {
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Deletes a damaged entry and warns about it. The unlink happens on each call, but a name enters
// rejected_ just once, so an entry that keeps going bad gives one warning per cache object. The
// lock covers only the set and is released before logging.
void ContentCache::Reject(std::string_view name, std::string_view why) const {
  if (!enabled()) return;
  const fs::path file = EntryPath(name);
  // Removed, so that it is made afresh even when what replaces it cannot be
  // stored (the link itself, when it is one).
  ::unlink(file.c_str());
  {
    std::lock_guard lock(rejectedMutex_);
    if (!rejected_.emplace(name).second) return;
  }
  Log::Warning("Content cache: the entry \"" + std::string(name) + "\" (" + file.string() + ") " +
               std::string(why) + "; it is made afresh.");
}

// A missing or stale entry returns nothing and stays as it is for Store to replace; a damaged one
// goes through Reject first, which deletes it. The checks run from cheap to costly, and the later
// ones rely on the earlier: the content is read only once its length is known to be plausible.
std::optional<std::vector<std::uint8_t>> ContentCache::Load(std::string_view name, std::string_view key,
                                                            std::size_t maxBytes) const {
  if (!enabled()) return std::nullopt;
  const auto damaged = [&](const std::string& why) {
    Reject(name, why);
    return std::nullopt;
  };
  // Never through a link, and never waiting on a pipe a reader would block on.
  EntryFile file;
  file.fd = ::open(EntryPath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    if (errno == ELOOP) return damaged("is a link, not a file");
    return damaged(std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0)
    return damaged(std::string("cannot be read (") + std::strerror(errno) + ")");
  if (!S_ISREG(status.st_mode)) return damaged("is not a regular file");
  // Taken from the open descriptor, not the path, so it describes the file being read even if a
  // Store renames a new one into place meanwhile.
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);

  Header header{};
  if (!ReadAt(file.fd, &header, sizeof header, 0)) return damaged("is cut short inside its header");
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return damaged("is not a cache entry");
  // An entry of another format or for another key is stale, not damaged.
  if (header.format != kFormat || header.keyLength != key.size()) return std::nullopt;
  // The lengths are checked against the file and the kind's limit before
  // anything that large is made.
  if (header.contentLength > maxBytes)
    return damaged("claims " + std::to_string(header.contentLength) + " bytes of content, more than the " +
                   std::to_string(maxBytes) + " an entry of its kind may hold");
  // A 5-byte key and 100 bytes of content must give 32 + 5 + 100 = 137. Passing this means the
  // vector made below is no larger than what the file holds.
  if (fileSize != sizeof header + header.keyLength + header.contentLength)
    return damaged("is " + std::to_string(fileSize) + " bytes long where its header makes it " +
                   std::to_string(sizeof header + header.keyLength + header.contentLength));
  std::string storedKey(header.keyLength, '\0');
  if (!ReadAt(file.fd, storedKey.data(), storedKey.size(), sizeof header))
    return damaged("is cut short inside its key");
  if (storedKey != key) return std::nullopt;
  std::vector<std::uint8_t> content(header.contentLength);
  if (!ReadAt(file.fd, content.data(), content.size(), sizeof header + header.keyLength))
    return damaged("is cut short inside its content");
  if (Checksum(key, content) != header.checksum) return damaged("does not match its checksum");
  return content;
}

// Writes the whole entry to a temporary file in the same folder and renames it over the target.
// The rename swaps the file in one step, so a reader finds the old entry or the new one, not half
// of either. Returns false on failure; the first failure of this object is logged and later ones
// are silent.
bool ContentCache::Store(std::string_view name, std::string_view key, std::span<const std::uint8_t> bytes) {
  if (!enabled()) return false;
  auto failed = [&](const std::string& what, int err) {
    if (!warned_.exchange(true))
      Log::Warning("Content cache: " + what + " in " + folder_.string() + " (" + std::strerror(err) +
                   "); what it would keep is made afresh on every start.");
    return false;
  };

  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return failed("cannot create the folder", ec.value());

  const fs::path target = EntryPath(name);
  fs::path temp;
  const int fd = cache::CreateTemporary(folder_, target.filename().string(), temp);
  if (fd < 0) return failed("cannot write an entry", errno);

  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.format = kFormat;
  header.keyLength = static_cast<std::uint32_t>(key.size());
  header.contentLength = bytes.size();
  header.checksum = Checksum(key, bytes);
  bool ok = WriteAll(fd, &header, sizeof header) && WriteAll(fd, key.data(), key.size()) &&
            WriteAll(fd, bytes.data(), bytes.size());
  // Saved at once, since the close and unlink below may overwrite errno before the warning uses
  // it.
  int err = errno;
  // Close can report a write error that came late, so its result counts too; an earlier failure
  // keeps its own error code.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return failed("cannot write an entry", err);
  }
  return true;
}

// The made bytes are returned even if Store fails. `make` should stay within maxBytes, because the
// next Load would reject a larger entry and it would be made again. If it throws, nothing is
// stored.
std::vector<std::uint8_t> ContentCache::LoadOrMake(std::string_view name, std::string_view key,
                                                   std::size_t maxBytes,
                                                   const std::function<std::vector<std::uint8_t>()>& make) {
  if (auto cached = Load(name, key, maxBytes)) return std::move(*cached);
  std::vector<std::uint8_t> made = make();
  Store(name, key, made);
  return made;
}

std::optional<ContentCache::Image> ContentCache::LoadImage(std::string_view name, std::string_view key,
                                                           int width, int height) const {
  if (width <= 0 || height <= 0) return std::nullopt;
  // Multiplied as 64-bit values: 65536 x 65536 x 4 is 17179869184, which 32 bits cannot hold. The
  // check above keeps negative sizes from turning into huge unsigned ones.
  const std::uint64_t pixelBytes = std::uint64_t{static_cast<std::uint32_t>(width)} *
                                   std::uint64_t{static_cast<std::uint32_t>(height)} * 4u;
  auto bytes = Load(name, key, 8 + pixelBytes);
  if (!bytes) return std::nullopt;
  std::uint32_t size[2] = {0, 0};
  // Content under eight bytes leaves both sizes at 0, which cannot match a positive width and
  // height, so the subtraction of 8 further down does not go below zero.
  if (bytes->size() >= 8) std::memcpy(size, bytes->data(), sizeof size);
  const auto sizeText = [](std::uint64_t w, std::uint64_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
  };
  if (size[0] != static_cast<std::uint32_t>(width) || size[1] != static_cast<std::uint32_t>(height)) {
    Reject(name, "holds an image of " + sizeText(size[0], size[1]) + " pixels where one of " +
                     sizeText(width, height) + " was asked for");
    return std::nullopt;
  }
  if (bytes->size() != 8 + pixelBytes) {
    Reject(name, "holds " + std::to_string(bytes->size() - 8) + " bytes of pixels where an image of " +
                     sizeText(width, height) + " takes " + std::to_string(pixelBytes));
    return std::nullopt;
  }
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(bytes->begin() + 8, bytes->end());
  return image;
}

// A 2 x 3 image needs 24 bytes of rgba and is stored as 32, width and height first. A size that
// does not fit returns false before the disk is touched, without a warning.
bool ContentCache::StoreImage(std::string_view name, std::string_view key, const Image& image) {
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
