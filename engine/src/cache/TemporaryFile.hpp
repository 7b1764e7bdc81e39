// The temporary file a content cache entry is written to before it is
// renamed into place. The cache's folder is one that anything running as the
// user can write to, so the name is unpredictable and the file is created
// exclusively: a file, a hard link or a symbolic link planted under the name
// is never opened, let alone truncated or written through.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine::cache {

// How many names CreateTemporary tries before it gives up.
inline constexpr int kTemporaryAttempts = 16;

// 64 random bits in hex, from the system's random source.
std::string RandomSuffix();

// A new, empty file `stem` + ".tmp-" + suffix() in `folder`, open for writing
// (O_CREAT | O_EXCL | O_NOFOLLOW): the descriptor, with `path` set to the
// file. A name that is taken is passed over for the next suffix; -1 with
// errno set when kTemporaryAttempts names are taken or the folder refuses.
int CreateTemporary(const std::filesystem::path& folder, const std::string& stem, std::filesystem::path& path,
                    const std::function<std::string()>& suffix = RandomSuffix);

}  // namespace engine::cache
