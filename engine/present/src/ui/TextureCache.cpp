/*
 * Finds the pixels for a texture asset and keeps the resulting GL texture under the asset's
 * address. Get calls Make only when an entry is new or lettered in another language; Make tries
 * the asset's own pixels, then a drawing made in code, then an image file, and hands the result to
 * Upload. Sweep relies on the mark that Get leaves on an entry. Uploading and deleting need the GL
 * context to be current.
 */
#include "ui/TextureCache.hpp"

#include <stb_image.h>

#include <algorithm>

#include "engine/CodeTextures.hpp"
#include "engine/Gui.hpp"
#include "engine/Localization.hpp"
#include "engine/Log.hpp"
#include "present/FontGlyphs.hpp"

namespace engine {
namespace {

// The caller's texture binding and unpack alignment are saved and put back, so an upload in the
// middle of a paint does not disturb its GL state.
GLuint Upload(int width, int height, const unsigned char* rgba) {
  GLuint id = 0;
  GLint previousTexture = 0, previousAlignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are tightly packed. Under an alignment of 8, a row of 3 pixels (12 bytes) would be read
  // as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  return id;
}

// An absolute path comes back unchecked; otherwise the first root holding a regular file wins, and
// an empty path means none did. With `ec`, a file system error counts as not found instead of
// throwing.
std::filesystem::path Resolve(const std::string& file, const std::vector<std::filesystem::path>& roots) {
  std::error_code ec;
  if (std::filesystem::path(file).is_absolute()) return file;
  for (const auto& root : roots)
    if (std::filesystem::is_regular_file(root / file, ec)) return root / file;
  return {};
}

GLuint Make(const Texture& texture, const std::vector<std::filesystem::path>& roots) {
  const std::vector<unsigned char>& pixels = texture.pixels();
  // The buffer must match the size exactly, 16 bytes for 2x2; otherwise the other sources are
  // tried.
  if (texture.width > 0 && texture.height > 0 &&
      pixels.size() == static_cast<std::size_t>(texture.width) * texture.height * 4)
    return Upload(texture.width, texture.height, pixels.data());
  const std::string name = texture.assetPath().empty() ? texture.file : texture.assetPath();
  // The code-made textures (a page's drawing in the gallery), lettered with
  // their phrase as in the level.
  if (const CodeTexture* made = texture.file.empty() ? CodeTextures::Find(texture.generator) : nullptr) {
    const Localization& phrases = Localization::Current();
    const std::string phrase =
        !made->phraseKey.empty() && phrases.HasPhrase(made->phraseKey) ? phrases.Get(made->phraseKey) : "";
    const TextureImage image =
        CodeTextures::Make(made->name, {std::max(texture.width, texture.height), phrase, &FontGlyphs()});
    if (!image.empty()) return Upload(image.width, image.height, image.rgba.data());
  }
  if (texture.file.empty()) {
    Log::Warning("Interface: texture \"" + name + "\" has no pixels; drawn as its colour.");
    return 0;
  }
  const std::filesystem::path path = Resolve(texture.file, roots);
  int width = 0, height = 0, channels = 0;
  // The final 4 makes stb_image return RGBA whatever the file holds, as Upload expects.
  unsigned char* rgba = path.empty() ? nullptr : stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (rgba == nullptr) {
    Log::Warning("Interface: cannot load the image \"" + texture.file + "\" of texture \"" + name +
                 "\"; drawn as its colour.");
    return 0;
  }
  const GLuint id = Upload(width, height, rgba);
  stbi_image_free(rgba);
  return id;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
}

GLuint TextureCache::Get(const std::shared_ptr<const Texture>& texture,
                         const std::vector<std::filesystem::path>& roots) {
  if (!texture) return 0;
  auto [it, added] = entries_.try_emplace(texture.get());
  const CodeTexture* made = texture->file.empty() ? CodeTextures::Find(texture->generator) : nullptr;
  const bool lettered = made != nullptr && !made->phraseKey.empty();
  const std::string language = lettered ? Localization::Current().language() : std::string();
  // Textures without a phrase have an empty language on both sides. One lettered in "en" is
  // deleted and made again once the current language is "fr".
  if (!added && it->second.language != language) {
    glDeleteTextures(1, &it->second.id);
    added = true;
  }
  // A failed Make is stored too, as id 0, so it is neither retried nor logged again while the
  // entry lives.
  if (added) it->second = Entry{texture, Make(*texture, roots), true, language};
  it->second.used = true;
  return it->second.id;
}

// An entry survives the first call after its last Get, which clears its mark, and is deleted by
// the second. GL ignores the deletion of id 0.
void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    }
  }
}

}  // namespace engine
