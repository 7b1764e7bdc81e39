// TextureCache: GL textures for the engine's Texture assets, made on first
// use and deleted after a paint that did not use them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "present/Gl.hpp"

namespace engine {

class Texture;

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture of `texture`, made now if it is new: its generated pixels,
  // or its `file` (an absolute path, or one under `roots`) read with
  // stb_image. 0 when there are no pixels to show (logged once).
  GLuint Get(const std::shared_ptr<const Texture>& texture, const std::vector<std::filesystem::path>& roots);
  // Deletes the textures not asked for since the previous call.
  void Sweep();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    // Holding the asset keeps its address from being reused by another
    // while the entry is keyed by it.
    std::shared_ptr<const Texture> texture;
    GLuint id = 0;
    bool used = true;
    // For a texture lettered with its phrase, the language it was lettered in:
    // a change of language letters it again.
    std::string language;
  };
  std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine
