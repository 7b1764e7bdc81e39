// SceneTextures: the textures the scene renderer makes by code at start, on
// the CPU and without GL, so the same name always gives the same pixels.
//
//   engine::TextureImage page = engine::MakeSceneTexture("page3", 256);
//
// A MeshRenderer names one in its `texture` field. The names:
//   ground    dark grass and earth, tiling
//   bark      vertical ridges and cracks, tiling
//   needles   dark green speckle for the tree crowns, tiling
//   concrete  stained grey for walls and rocks, tiling
//   page1..page8  old paper with scrawled handwriting and drawings (stick
//                 trees, the tall faceless figure), a different page each;
//                 MakePageTexture letters a phrase of the reader's language
//                 across the top of one
// Colours are albedo around a light mid-grey, so the mesh colour that tints a
// texture keeps its meaning.
//
// Painting them is most of the start-up's work, so LoadOrMakeSceneTexture
// keeps each one in a ContentCache, keyed by its name, size, phrase and the
// painting code's version; any thread may call it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentCache;

// The version of the painting code: raise it whenever a change to it alters
// any texture's pixels, so the textures kept from older runs are made again.
inline constexpr int kSceneTextureVersion = 2;

// RGBA8 pixels, top row first.
struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  bool empty() const { return rgba.empty(); }
};

// Every name MakeSceneTexture knows, in a fixed order.
const std::vector<std::string>& SceneTextureNames();

// The texture called `name`, `size` x `size` pixels (size 16 to 2048), or an
// empty image for a name it does not know.
TextureImage MakeSceneTexture(std::string_view name, int size);

// Page `page` (1 to 8) with `phrase` (UTF-8) lettered by hand across its top,
// `size` x `size` pixels; an empty phrase gives MakeSceneTexture's page.
// Empty for a page or size out of range.
TextureImage MakePageTexture(int page, int size, std::string_view phrase);

// `image` and each half of it down to 1 x 1: the chain of mip levels a GPU
// samples a texture from. Each texel of a level is the mean of the 2 x 2
// texels under it (rounded to nearest; an odd last row or column is taken
// twice), as glGenerateMipmap makes them, but on the CPU, so any thread may
// make them. Empty for an empty image.
std::vector<TextureImage> MipLevels(TextureImage image);

// Where a texture is kept in a ContentCache: the entry's name and the key
// naming everything its pixels depend on.
struct SceneTextureEntry {
  std::string name;
  std::string key;
};
SceneTextureEntry SceneTextureCacheEntry(std::string_view name, int size, std::string_view phrase = {},
                                         int version = kSceneTextureVersion);

// MakeSceneTexture(name, size), or MakePageTexture for a page and a phrase,
// taken from `cache` when it holds it for exactly these inputs, else made
// and stored there. An entry that is damaged or was made by another version
// or size is made afresh and replaced. Empty images are never stored.
TextureImage LoadOrMakeSceneTexture(ContentCache& cache, std::string_view name, int size,
                                    std::string_view phrase = {}, int version = kSceneTextureVersion);

}  // namespace engine
