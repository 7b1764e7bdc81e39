// SceneTextureArray: the code-made textures (CodeTextures::Names, every one
// registered when it is made) as the layers of one GL texture array, each
// made when a frame first draws it.
//
//   SceneTextureArray textures;          // a context current; nothing painted yet
//   textures.Require(layer);             // before a draw that samples `layer`
//   textures.Update(true);               // once a frame: take what workers finished
//
// A layer is painted (or loaded from the engine's ContentCache) on a worker
// thread with its mip levels, and uploaded on the GL thread. Require waits for
// it, starting it first if nobody had, so a layer is never sampled before its
// texture is in it. Update uploads what has finished and, when asked to, starts
// the layers nobody needed yet, so a later frame that first draws them does
// not wait (at most half the cores paint ahead at once). Where no thread can start (the browser build) a
// layer is painted when it is required, and nothing is painted ahead.
//
// A texture with a phrase key is lettered with its phrase in the current
// language: when the language changes, it is made again, and a frame that
// draws it waits for it rather than show the old lettering.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "present/Gl.hpp"
#include "present/MipLevels.hpp"

namespace engine::rendering {

class SceneTextureArray {
 public:
  // `size` texels square a layer (a power of two), storage for every level.
  explicit SceneTextureArray(int size);
  ~SceneTextureArray();
  SceneTextureArray(const SceneTextureArray&) = delete;
  SceneTextureArray& operator=(const SceneTextureArray&) = delete;

  GLuint texture() const { return texture_; }
  int layers() const { return static_cast<int>(layers_.size()); }

  // Follows the current language, then uploads every layer whose painting has
  // finished; with `ahead`, starts painting each layer nobody has started.
  void Update(bool ahead);
  // Starts painting `layer` unless it holds its texture for the current
  // inputs or is being painted for them. Out of range does nothing.
  void Begin(int layer);
  // Waits until `layer` holds its texture for the current inputs, painting it
  // now when it was not started. Out of range does nothing.
  void Require(int layer);
  // Whether `layer` holds its texture for the current inputs.
  bool ready(int layer) const;
  // How many layers are ready.
  int made() const;

 private:
  struct Layer {
    std::string name;
    std::string phraseKey;  // the phrase it is lettered with, by key; empty: none
    bool tiles = false;     // painted at half the size and enlarged
    std::string wanted;     // the phrase it is to be lettered with, else empty
    std::string uploaded;   // what the layer holds, as `wanted` was
    bool holds = false;     // it holds anything at all
    std::future<std::vector<TextureImage>> painting;
    std::string paintingFor;  // `wanted` when the painting started
  };

  void FollowLanguage();
  void Start(Layer& layer);
  void Upload(Layer& layer);

  int size_;
  GLuint texture_ = 0;
  std::vector<Layer> layers_;
  std::string language_ = "\x01";  // none yet: lettered textures are still to letter
};

}  // namespace engine::rendering
