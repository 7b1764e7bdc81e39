/*
 * Draws nothing itself: each Gui call describes a box, label, button or texture as a command and
 * hands it to the engine's GuiState. BeginPass empties the list being built and EndPass makes it
 * the last pass, which Texts and Find then answer from. Buttons also ask the input state whether
 * they were clicked, so their result is known while the pass is still being recorded. Fonts and
 * generated textures do their costly work on first use and keep it, and the registrations give the
 * asset and style fields the names they are known by.
 */
#include "engine/Gui.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"

namespace engine {
namespace {

// Looks a bare font file name up in the usual font folders, depth first.
std::string FindFontFile(const std::string& name) {
  namespace fs = std::filesystem;
  // Errors go to ec instead of being thrown: a folder that fails part way ends its own walk, and
  // the search moves on to the next. Only the last element of each path is compared, so a relative
  // name containing a slash finds nothing.
  std::error_code ec;
  if (fs::path(name).is_absolute()) return fs::is_regular_file(name, ec) ? name : std::string();
  std::vector<fs::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME")) folders.push_back(fs::path(home) / ".local/share/fonts");
  for (const auto& folder : folders) {
    if (!fs::is_directory(folder, ec)) continue;
    for (auto it =
             fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

// A loading circle: an arc whose opacity falls off going round.
std::vector<unsigned char> RingPixels(int width, int height) {
  // The cast comes first so that the product is computed in size_t and not in int. The zero fill
  // leaves everything outside the ring transparent.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  const float cx = width * 0.5f, cy = height * 0.5f;
  const float outer = std::min(cx, cy), inner = outer * 0.7f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r < inner || r > outer) continue;
      // Maps the angle from -pi..pi to 0..1. To the right of the centre atan2 is 0, so turn is 0.5
      // and alpha 127. The seam lies on the left, where alpha jumps between about 0 in the rows
      // just before the centre and about 255 in those just after.
      const float turn = (std::atan2(dy, dx) + std::numbers::pi_v<float>) / (2 * std::numbers::pi_v<float>);
      unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(255.0f * turn);
    }
  }
  return pixels;
}

// A white disc with an edge softened over about a pixel, for round controls.
std::vector<unsigned char> DiscPixels(int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  const float cx = width * 0.5f, cy = height * 0.5f;
  const float radius = std::min(cx, cy);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      // The distance from the pixel's centre to the rim, cut to 0..1. In a 64x64 image the radius
      // is 32: a pixel 31.75 from the middle gets coverage 0.25 and alpha 64, one at 31 or nearer
      // is opaque, and one at 32 or beyond is clear.
      const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(255.0f * coverage + 0.5f);
    }
  }
  return pixels;
}

GuiCommand Command(GuiCommand::Kind kind, const Rect& rect, const std::string& text, const GuiStyle& style) {
  GuiCommand c{kind, rect, text, style, nullptr, {}, {}, false};
  return c;
}

}  // namespace

ENGINE_REGISTER_ASSET(Font) {
  type.Field("family", &Font::family).Field("files", &Font::files).Field("fallbacks", &Font::fallbacks);
}
ENGINE_REGISTER_ASSET(Texture) {
  type.Field("file", &Texture::file)
      .Field("generator", &Texture::generator)
      .Field("width", &Texture::width)
      .Field("height", &Texture::height);
}
ENGINE_REGISTER_ASSET(Material) { type.Field("shader", &Material::shader); }
ENGINE_REGISTER_STRUCT(RectOffset) {
  type.Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom);
}
// The values run row by row, so value / 3 is the row and value % 3 the column: MiddleRight is 5,
// row 1 and column 2. Keep that order if code relies on the arithmetic.
ENGINE_REGISTER_ENUM(TextAnchor, {{"UpperLeft", 0},
                                  {"UpperCenter", 1},
                                  {"UpperRight", 2},
                                  {"MiddleLeft", 3},
                                  {"MiddleCenter", 4},
                                  {"MiddleRight", 5},
                                  {"LowerLeft", 6},
                                  {"LowerCenter", 7},
                                  {"LowerRight", 8}});
ENGINE_REGISTER_STRUCT(GuiStyle) {
  type.Field("font", &GuiStyle::font)
      .Field("fontSize", &GuiStyle::fontSize)
      .Field("padding", &GuiStyle::padding)
      .Field("textColor", &GuiStyle::textColor)
      .Field("backgroundColor", &GuiStyle::backgroundColor)
      .Field("background", &GuiStyle::background)
      .Field("alignment", &GuiStyle::alignment)
      .Field("wordWrap", &GuiStyle::wordWrap);
}

// Searches the disk once and caches the answer. The flag is set before the search and apart from
// path_, so a font that is not installed is neither looked for nor warned about again. The first
// of the files that is found wins; an empty result means none was.
const std::string& Font::path() const {
  if (!resolved_) {
    resolved_ = true;
    for (const auto& file : files)
      if (path_ = FindFontFile(file); !path_.empty()) break;
    if (path_.empty())
      Log::Warning("Font \"" + family + "\" (" + assetPath() + "): none of its files is installed.");
  }
  return path_;
}

// The optional is filled before the search, so an empty list counts as an answer and is not
// searched for again. The order of fallbacks is kept, missing files are skipped, and a path found
// twice is listed once.
const std::vector<std::string>& Font::fallbackPaths() const {
  if (!fallbackPaths_) {
    fallbackPaths_.emplace();
    for (const auto& file : fallbacks)
      if (std::string found = FindFontFile(file);
          !found.empty() &&
          std::find(fallbackPaths_->begin(), fallbackPaths_->end(), found) == fallbackPaths_->end())
        fallbackPaths_->push_back(std::move(found));
  }
  return *fallbackPaths_;
}

// Generated on first call and then kept, so a later change of width, height or generator does not
// redraw pixels already made. With a size that is not positive, or a generator other than these
// two, nothing is generated.
const std::vector<unsigned char>& Texture::pixels() const {
  if (pixels_.empty() && width > 0 && height > 0) {
    if (generator == "ring") pixels_ = RingPixels(width, height);
    if (generator == "disc") pixels_ = DiscPixels(width, height);
  }
  return pixels_;
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats.find(name);
  return it == floats.end() ? 0.0f : it->second;
}

std::vector<std::string> GuiState::Texts() const {
  std::vector<std::string> out;
  for (const auto& c : lastPass_)
    if (c.kind != GuiCommand::Kind::Texture) out.push_back(c.text);
  return out;
}

// The first command with this text wins, and null means there was none. The pointer leads into the
// last pass, so do not keep it across the next EndPass: the command moves to the other list then
// and is destroyed by the following BeginPass.
const GuiCommand* GuiState::Find(const std::string& text) const {
  for (const auto& c : lastPass_)
    if (c.kind != GuiCommand::Kind::Texture && c.text == text) return &c;
  return nullptr;
}

void GuiState::BeginPass() { current_.clear(); }

// Swapping lets both lists keep their storage from pass to pass. It also leaves the older pass in
// current_, which is why BeginPass must clear it before anything new is recorded.
void GuiState::EndPass() { lastPass_.swap(current_); }

void Gui::Box(const Rect& rect, const std::string& text, const GuiStyle& style) {
  Engine::Get().gui().Record(Command(GuiCommand::Kind::Box, rect, text, style));
}

void Gui::Label(const Rect& rect, const std::string& text, const GuiStyle& style) {
  Engine::Get().gui().Record(Command(GuiCommand::Kind::Label, rect, text, style));
}

// Reports a click on the press, not on the release. A click queued by text is tried first and
// leaves the pointer's press for another button. A pointer press goes to one button only: where
// two overlap, the one called first sets pointerClickTaken and the later one sees no click.
bool Gui::Button(const Rect& rect, const std::string& text, const GuiStyle& style) {
  Engine& engine = Engine::Get();
  GuiState& gui = engine.gui();
  InputState& input = engine.input();
  bool clicked = input.TakeGuiClick(text);
  if (!clicked && !gui.pointerClickTaken && input.pointerDownThisFrame() &&
      rect.Contains(input.pointerPosition())) {
    clicked = true;
    gui.pointerClickTaken = true;
  }
  GuiCommand c = Command(GuiCommand::Kind::Button, rect, text, style);
  c.clicked = clicked;
  gui.Record(std::move(c));
  return clicked;
}

void Gui::DrawTexture(const Rect& rect, const std::shared_ptr<const Texture>& texture,
                      const Material* material) {
  // Textures carry no text, which is why Texts and Find pass them over. The command takes the
  // floats and shader out of the material instead of holding the pointer, and without a material
  // both stay empty.
  GuiCommand c = Command(GuiCommand::Kind::Texture, rect, {}, {});
  c.texture = texture;
  if (material != nullptr) {
    c.material = material->floats;
    c.shader = material->shader;
  }
  Engine::Get().gui().Record(std::move(c));
}

}  // namespace engine
