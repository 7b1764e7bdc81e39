// FontGlyphs: the presentation's TextGlyphs, over the interface's own text
// path (FontSource and TextShaper: HarfBuzz shapes, stb_truetype
// rasterises), which the renderer hands to the makers of lettered textures.
//
//   engine::TextureRequest request{512, phrase, &engine::FontGlyphs()};
#pragma once

#include "engine/TextGlyphs.hpp"

namespace engine {

// The one instance; it holds nothing of its own, so any thread may use it.
const TextGlyphs& FontGlyphs();

}  // namespace engine
