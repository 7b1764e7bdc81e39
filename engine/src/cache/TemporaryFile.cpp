#include "cache/TemporaryFile.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

namespace engine::cache {

std::string RandomSuffix() {
  std::random_device random;
  const std::uint64_t bits = (std::uint64_t{random()} << 32) ^ random();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

int CreateTemporary(const std::filesystem::path& folder, const std::string& stem, std::filesystem::path& path,
                    const std::function<std::string()>& suffix) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    path = folder / (stem + ".tmp-" + suffix());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    // Taken (by a file, a link or a folder): another name. Anything else is
    // the folder's refusal, and another name would fare no better.
    if (errno != EEXIST && errno != ELOOP) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace engine::cache
