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
constexpr std::uint32_t kFormat = 1;
struct Header {
  char magic[8];
  std::uint32_t format;
  std::uint32_t keyLength;
  std::uint64_t contentLength;
  std::uint64_t checksum;
};
static_assert(sizeof(Header) == 32);

constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Checksum(std::string_view key, std::span<const std::uint8_t> content) {
  return ContentHash(content, ContentHash(key));
}

// Entry names become file names: anything but letters, digits, '-', '_' and
// '.' turns into '_', so no name reaches outside the folder.
std::string FileNameOf(std::string_view name) {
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

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * kFnvPrime;
  return hash;
}

std::uint64_t ContentHash(std::string_view text, std::uint64_t seed) {
  return ContentHash(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), seed);
}

ContentCache::ContentCache(fs::path folder) : folder_(std::move(folder)) {}

fs::path ContentCache::DefaultFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "vrakel";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "vrakel";
  return {};
}

fs::path ContentCache::EntryPath(std::string_view name) const { return folder_ / FileNameOf(name); }

std::optional<std::vector<std::uint8_t>> ContentCache::Load(std::string_view name,
                                                            std::string_view key) const {
  if (!enabled()) return std::nullopt;
  std::ifstream in(EntryPath(name), std::ios::binary);
  if (!in) return std::nullopt;
  Header header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return std::nullopt;
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.format != kFormat ||
      header.keyLength != key.size())
    return std::nullopt;
  std::string storedKey(header.keyLength, '\0');
  if (!in.read(storedKey.data(), static_cast<std::streamsize>(storedKey.size())) || storedKey != key)
    return std::nullopt;
  // The size is checked against the file before anything that large is made.
  std::error_code ec;
  const auto fileSize = fs::file_size(EntryPath(name), ec);
  if (ec || fileSize != sizeof header + header.keyLength + header.contentLength) return std::nullopt;
  std::vector<std::uint8_t> content(header.contentLength);
  if (!in.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(content.size())))
    return std::nullopt;
  if (Checksum(key, content) != header.checksum) return std::nullopt;
  return content;
}

bool ContentCache::Store(std::string_view name, std::string_view key, std::span<const std::uint8_t> bytes) {
  if (!enabled()) return false;
  static std::atomic<unsigned> sequence{0};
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
  int err = errno;
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(temp.c_str());
    return failed("cannot write an entry", err);
  }
  return true;
}

std::vector<std::uint8_t> ContentCache::LoadOrMake(std::string_view name, std::string_view key,
                                                   const std::function<std::vector<std::uint8_t>()>& make) {
  if (auto cached = Load(name, key)) return std::move(*cached);
  std::vector<std::uint8_t> made = make();
  Store(name, key, made);
  return made;
}

std::optional<ContentCache::Image> ContentCache::LoadImage(std::string_view name,
                                                           std::string_view key) const {
  auto bytes = Load(name, key);
  if (!bytes || bytes->size() < 8) return std::nullopt;
  Image image;
  std::uint32_t size[2];
  std::memcpy(size, bytes->data(), sizeof size);
  image.width = static_cast<int>(size[0]);
  image.height = static_cast<int>(size[1]);
  if (image.width <= 0 || image.height <= 0 ||
      bytes->size() - 8 != std::uint64_t{size[0]} * std::uint64_t{size[1]} * 4u)
    return std::nullopt;
  image.rgba.assign(bytes->begin() + 8, bytes->end());
  return image;
}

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
