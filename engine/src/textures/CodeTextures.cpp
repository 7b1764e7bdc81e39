/*
 * Keeps a registry of textures that are made by code and produces their images on request, through
 * a cache if one is enabled. Register fills the registry; LoadOrMake looks a texture up, tries the
 * cache under the name and key from CacheEntry, and otherwise calls Make and stores the result. An
 * empty image stands for failure throughout.
 */
#include "engine/CodeTextures.hpp"

#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/ContentCache.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

// Filled while the program starts, from static registrars in any order, so
// made on first use; a map, so a found texture stays where it is when more
// are added.
struct Registry {
  std::mutex mutex;
  std::map<std::string, CodeTexture, std::less<>> textures;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void CodeTextures::Register(CodeTexture texture) {
  if (texture.name.empty()) throw std::invalid_argument("CodeTextures: a texture needs a name");
  if (!texture.make)
    throw std::invalid_argument("CodeTextures: texture \"" + texture.name + "\" has no maker");
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  // Copied first, because the texture is moved into the map while its name is still needed as the
  // key and for the message.
  const std::string name = texture.name;
  if (!registry.textures.try_emplace(name, std::move(texture)).second)
    throw std::invalid_argument("CodeTextures: texture \"" + name + "\" is registered twice");
}

const CodeTexture* CodeTextures::Find(std::string_view name) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  const auto it = registry.textures.find(name);
  // The pointer outlives the lock: map nodes stay in place when others are added, and nothing here
  // removes one.
  return it != registry.textures.end() ? &it->second : nullptr;
}

std::vector<std::string> CodeTextures::Names() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  names.reserve(registry.textures.size());
  for (const auto& [name, texture] : registry.textures) names.push_back(name);
  return names;
}

TextureImage CodeTextures::Make(std::string_view name, const TextureRequest& request) {
  const CodeTexture* texture = Find(name);
  if (texture == nullptr || request.size < kMinSize || request.size > kMaxSize) return {};
  TextureImage made;
  try {
    // Find has already released the registry lock, so a maker may call CodeTextures itself without
    // a deadlock.
    made = texture->make(request);
  } catch (const std::exception& error) {
    Log::Error("Textures: making \"" + texture->name + "\" failed: " + error.what());
    return {};
  }
  // The image must be square, of the requested size and four bytes a pixel: a request of 256 needs
  // 262144 bytes.
  if (made.width != request.size || made.height != request.size ||
      made.rgba.size() !=
          static_cast<std::size_t>(request.size) * static_cast<std::size_t>(request.size) * 4) {
    Log::Error("Textures: \"" + texture->name + "\" was made " + std::to_string(made.width) + "x" +
               std::to_string(made.height) + " for a request of " + std::to_string(request.size) + "x" +
               std::to_string(request.size) + "; left out");
    return {};
  }
  return made;
}

TextureCacheEntry CodeTextures::CacheEntry(std::string_view name, const TextureRequest& request,
                                           int version) {
  const bool lettered = !request.phrase.empty();
  const std::string size = std::to_string(request.size);
  TextureCacheEntry entry;
  // One entry a name, size and phrase, so each language keeps its own.
  entry.name = "texture-" + std::string(name) + "-" + size;
  if (lettered) {
    // Sixteen hexadecimal digits and the closing NUL.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(ContentHash(request.phrase)));
    entry.name += std::string("-") + hash;
  }
  // The version is in the key but not in the name, so raising it changes the key while the entry
  // name stays the same. The key also holds the phrase in full, where the name has only its hash.
  entry.key = "scene texture " + std::string(name) + " v" + std::to_string(version) + " " + size + "x" + size;
  if (lettered) entry.key += " phrase=" + std::string(request.phrase);
  return entry;
}

TextureImage CodeTextures::LoadOrMake(ContentCache& cache, std::string_view name,
                                      const TextureRequest& request) {
  const CodeTexture* texture = Find(name);
  // Make looks the name up again and returns an empty image if it is unknown.
  if (texture == nullptr || !cache.enabled()) return Make(name, request);
  const TextureCacheEntry entry = CacheEntry(name, request, texture->version);
  if (auto kept = cache.LoadImage(entry.name, entry.key, request.size, request.size))
    return TextureImage{kept->width, kept->height, std::move(kept->rgba)};
  TextureImage made = Make(name, request);
  // A failed image is not stored, so the next request tries to make it again.
  if (!made.empty()) {
    ContentCache::Image image{made.width, made.height, made.rgba};
    cache.StoreImage(entry.name, entry.key, image);
  }
  return made;
}

}  // namespace engine
