// CodeTextures: the registry of textures made by code, on the CPU and without
// GL, by name. A game registers each of its textures with a maker, a function
// that paints it at the size asked for; the presentation makes a texture from
// here when a frame first draws it (a MeshRenderer's `texture`, a GUI
// Texture's `generator`), and keeps it in the ContentCache.
//
//   TextureImage PaintMoss(const engine::TextureRequest& request) {
//     engine::texturing::TextureCanvas canvas(request.size);
//     canvas.Fill([](float u, float v) { ... return engine::texturing::Rgb{...}; });
//     return canvas.ToImage();
//   }
//   void RegisterMoss() {
//     engine::CodeTexture moss("moss", PaintMoss);
//     moss.tiles = true;
//     engine::CodeTextures::Register(std::move(moss));
//   }
//   ENGINE_REGISTER_TEXTURES(RegisterMoss);
//
// A maker must give the same pixels for the same request on every run and
// every thread (the cache and the tests rely on it): seed its randomness from
// its name (texturing::HashName), never from the clock. Makers run on worker
// threads, several at once. Registration happens while the program starts
// (static registrars, so the library holding them must be linked whole);
// after that the registry is only read.
//
// What it does not do: upload, mipmap or sample; that is the presentation's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ContentCache;
class TextGlyphs;

// RGBA8 pixels, top row first.
struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  bool empty() const { return rgba.empty(); }
};

// What a maker is asked for.
struct TextureRequest {
  TextureRequest(int size, std::string_view phrase = {}, const TextGlyphs* glyphs = nullptr)
      : size(size), phrase(phrase), glyphs(glyphs) {}

  int size;                 // pixels square, kMinSize to kMaxSize
  std::string_view phrase;  // for a texture with a phraseKey: the phrase in the current language, else empty
  // Text shaping for lettering the phrase, given by the presentation; null
  // where there is none (tests of the engine alone): a maker then letters
  // nothing.
  const TextGlyphs* glyphs;
};

using TextureMaker = std::function<TextureImage(const TextureRequest&)>;

// How the renderer lays a texture on a mesh.
enum class TextureMapping {
  Mesh,         // by the mesh's own coordinates, once across each face
  AroundAndUp,  // around the mesh and up it, in metres (a trunk, a crown)
  Planar,       // flat in world metres, whatever the mesh (a floor, a wall)
};

struct CodeTexture {
  CodeTexture(std::string name, TextureMaker make) : name(std::move(name)), make(std::move(make)) {}

  std::string name;
  TextureMaker make;
  // The version of the maker: raise it whenever a change to it, or to the
  // tools it paints with, alters its pixels, so the copies kept by older
  // runs are made again.
  int version = 1;
  // It repeats without a seam and carries no fine print, so the renderer
  // paints it at half the size and enlarges it, wrapping round.
  bool tiles = false;
  TextureMapping mapping = TextureMapping::Mesh;
  // The phrase it is lettered with, by its key in the phrase table; it is
  // made again when the language changes. Empty: none.
  std::string phraseKey;
};

// Where a texture is kept in a ContentCache: the entry's name and the key
// naming everything its pixels depend on.
struct TextureCacheEntry {
  std::string name;
  std::string key;
};

class CodeTextures {
 public:
  static constexpr int kMinSize = 16;
  static constexpr int kMaxSize = 2048;

  // Adds `texture`. A texture with no name or no maker, or a name already
  // registered, is a mistake in the program: std::invalid_argument.
  static void Register(CodeTexture texture);
  // The texture called `name`; null when none is.
  static const CodeTexture* Find(std::string_view name);
  // Every registered name, in alphabetical order.
  static std::vector<std::string> Names();

  // Texture `name` made for `request`: empty for a name nobody registered or
  // a size out of range. A maker that throws, or gives an image of another
  // size, is logged as an error and gives an empty image.
  static TextureImage Make(std::string_view name, const TextureRequest& request);
  // The cache entry of texture `name` made for `request`; `version` is the
  // maker's (CodeTexture::version), given so that tests can name others.
  static TextureCacheEntry CacheEntry(std::string_view name, const TextureRequest& request, int version);
  // Make(name, request), taken from `cache` when it holds it for exactly
  // these inputs, else made and stored there. An entry that is damaged or
  // was made by another version, size or phrase is made afresh and replaced.
  // Empty images are never stored. Any thread may call it.
  static TextureImage LoadOrMake(ContentCache& cache, std::string_view name, const TextureRequest& request);
};

namespace detail {
struct CodeTextureRegistrar {
  explicit CodeTextureRegistrar(void (*registerAll)()) { registerAll(); }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_TEXTURE_CAT2(a, b) a##b
#define ENGINE_TEXTURE_CAT(a, b) ENGINE_TEXTURE_CAT2(a, b)
// Runs `fn`, which registers textures (CodeTextures::Register), while the
// program starts.
#define ENGINE_REGISTER_TEXTURES(fn) \
  static const ::engine::detail::CodeTextureRegistrar ENGINE_TEXTURE_CAT(engineTextures_, __LINE__) { &(fn) }
