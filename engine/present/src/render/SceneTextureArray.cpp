#include "render/SceneTextureArray.hpp"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

#include "engine/CodeTextures.hpp"
#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"
#include "engine/Localization.hpp"
#include "engine/WorkerThreads.hpp"
#include "present/FontGlyphs.hpp"

namespace engine::rendering {
namespace {

// An image twice the size, each new pixel blended from its four nearest
// (wrapping round, as the tiling textures do). A new pixel's centre lies a
// quarter of an old pixel from its nearest, so its weights are 9, 3, 3 and 1
// sixteenths, summed in integers and rounded half up.
TextureImage Doubled(const TextureImage& image) {
  TextureImage out;
  const int w = image.width, h = image.height;
  out.width = w * 2;
  out.height = h * 2;
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  const auto row = [&](int y) { return image.rgba.data() + static_cast<std::size_t>((y + h) % h) * w * 4; };
  for (int y = 0; y < out.height; ++y) {
    // The nearest old row and the other one it blends with.
    const unsigned char* near = row(y / 2);
    const unsigned char* far = row(y % 2 == 0 ? y / 2 - 1 : y / 2 + 1);
    unsigned char* to = out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4;
    for (int x = 0; x < out.width; ++x) {
      const std::size_t n = static_cast<std::size_t>(x / 2) * 4;
      const std::size_t f = static_cast<std::size_t>(((x % 2 == 0 ? x / 2 - 1 : x / 2 + 1) + w) % w) * 4;
      for (int c = 0; c < 4; ++c)
        to[x * 4 + c] = static_cast<unsigned char>(
            (9 * near[n + c] + 3 * near[f + c] + 3 * far[n + c] + far[f + c] + 8) / 16);
    }
  }
  return out;
}

// Where the textures are kept between runs: the current engine's cache, else
// one that keeps nothing.
ContentCache& TextureCache() {
  static ContentCache none;
  Engine* engine = Engine::TryGet();
  return engine != nullptr ? engine->cache() : none;
}

// The texture `name` with its mip levels, `size` square. The tiling textures
// carry no fine print: painted at half the size and doubled, which spares
// three quarters of the painting.
std::vector<TextureImage> Paint(const std::string& name, int size, const std::string& phrase, bool tiles) {
  ContentCache& cache = TextureCache();
  if (!tiles) return MipLevels(CodeTextures::LoadOrMake(cache, name, {size, phrase, &FontGlyphs()}));
  TextureImage half = CodeTextures::LoadOrMake(cache, name, {size / 2, {}, &FontGlyphs()});
  return half.empty() ? std::vector<TextureImage>{} : MipLevels(Doubled(half));
}

}  // namespace

SceneTextureArray::SceneTextureArray(int size) : size_(size) {
  for (const std::string& name : CodeTextures::Names()) {
    const CodeTexture* texture = CodeTextures::Find(name);
    Layer& layer = layers_.emplace_back();
    layer.name = name;
    layer.phraseKey = texture->phraseKey;
    layer.tiles = texture->tiles;
  }
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &previous);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  GLsizei levels = 0;
  for (int side = size_; side >= 1; side /= 2) ++levels;
  // All levels in one allocation where the context can: level by level, a
  // software rasteriser makes the whole array again for each one.
  if (GlHasTextureStorage()) {
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, size_, size_, layers());
  } else {
    for (GLint level = 0; level < levels; ++level)
      glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, size_ >> level, size_ >> level, layers(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
  }
  // Nearest between mip levels: half the texture reads of trilinear on a
  // software rasteriser, and the fog hides the steps.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(previous));
}

SceneTextureArray::~SceneTextureArray() {
  // A painting still running is waited for by its future: it reads the cache.
  layers_.clear();
  glDeleteTextures(1, &texture_);
}

bool SceneTextureArray::ready(int layer) const {
  if (layer < 0 || layer >= layers()) return false;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  return l.holds && l.uploaded == l.wanted;
}

void SceneTextureArray::FollowLanguage() {
  const Localization& phrases = Localization::Current();
  if (phrases.language() == language_) return;
  language_ = phrases.language();
  for (Layer& layer : layers_) {
    if (layer.phraseKey.empty()) continue;
    layer.wanted = phrases.HasPhrase(layer.phraseKey) ? phrases.Get(layer.phraseKey) : std::string();
  }
}

// Starts painting `layer` for what it is wanted as now, unless that is under
// way. A painting for an older phrase is waited out when it is replaced (the
// future of a running job waits as it goes); languages change seldom.
void SceneTextureArray::Start(Layer& layer) {
  if (layer.painting.valid() && layer.paintingFor == layer.wanted) return;
  layer.paintingFor = layer.wanted;
  auto job = [name = layer.name, size = size_, phrase = layer.wanted, tiles = layer.tiles] {
    return Paint(name, size, phrase, tiles);
  };
  if (kWorkerThreads) {
    try {
      layer.painting = std::async(std::launch::async, job);
      return;
    } catch (const std::system_error&) {
      // no thread could start: painted when it is uploaded
    }
  }
  layer.painting = std::async(std::launch::deferred, std::move(job));
}

// Takes the finished painting into the layer, every level.
void SceneTextureArray::Upload(Layer& layer) {
  const std::vector<TextureImage> levels = layer.painting.get();
  const std::string made = layer.paintingFor;
  if (levels.empty() || levels.front().width != size_ || levels.front().height != size_) return;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &previous);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
  const auto index = static_cast<GLint>(&layer - layers_.data());
  for (std::size_t level = 0; level < levels.size(); ++level)
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(level), 0, 0, index, levels[level].width,
                    levels[level].height, 1, GL_RGBA, GL_UNSIGNED_BYTE, levels[level].rgba.data());
  glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(previous));
  layer.uploaded = made;
  layer.holds = true;
}

void SceneTextureArray::Update(bool ahead) {
  FollowLanguage();
  int running = 0;
  for (Layer& layer : layers_) {
    if (layer.painting.valid() &&
        layer.painting.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      Upload(layer);
    running += layer.painting.valid() ? 1 : 0;
  }
  if (!ahead || !kWorkerThreads) return;
  // Painting ahead leaves half the cores to the frames being drawn meanwhile.
  const int most = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
  for (Layer& layer : layers_) {
    if (running >= most) break;
    if (layer.painting.valid() || (layer.holds && layer.uploaded == layer.wanted)) continue;
    Start(layer);
    ++running;
  }
}

int SceneTextureArray::made() const {
  int count = 0;
  for (int i = 0; i < layers(); ++i) count += ready(i) ? 1 : 0;
  return count;
}

void SceneTextureArray::Begin(int index) {
  FollowLanguage();
  if (ready(index) || index < 0 || index >= layers()) return;
  Start(layers_[static_cast<std::size_t>(index)]);
}

void SceneTextureArray::Require(int index) {
  FollowLanguage();
  if (ready(index) || index < 0 || index >= layers()) return;
  Layer& layer = layers_[static_cast<std::size_t>(index)];
  Start(layer);
  Upload(layer);
}

}  // namespace engine::rendering
