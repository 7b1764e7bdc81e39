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
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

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

}  // namespace engine
