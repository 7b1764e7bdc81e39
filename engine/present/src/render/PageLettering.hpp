// PageLettering: a phrase written onto a page by a hurried hand, with the
// glyphs of an installed sans-serif face: each letter a little turned,
// shrunk or grown and off the line, the line itself drifting, the pen
// pressing unevenly.
#pragma once

#include <string_view>

#include "render/TextureCanvas.hpp"

namespace engine::texturing {

// Writes `phrase` (UTF-8), wrapped at word breaks between x0 and x1, its
// first baseline at `baseline` and lines `height` apart (canvas pixels; the
// letters' capitals stand about 0.6 `height` tall), into the canvas's ink
// layer. `squash` is the canvas's rows over its columns for the same length
// on the page it is stretched over (below 1 for a page taller than wide), so
// the letters keep their shapes there. Returns the baseline below the last line written, or `baseline` when
// nothing could be written (an empty phrase, or no face installed, which is
// logged once).
float Letter(TextureCanvas& canvas, TextureRandom& random, std::string_view phrase, float x0, float x1,
             float baseline, float height, float squash);

}  // namespace engine::texturing
