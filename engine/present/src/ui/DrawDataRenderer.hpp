// DrawDataRenderer: draws ImGui's finished draw data with OpenGL, one
// program, one vertex array with its vertex and index buffers, a scissor per
// command. Texture ids in the draw data are GL texture names.
#pragma once

#include <imgui.h>

#include "present/Gl.hpp"

namespace engine {

class DrawDataRenderer {
 public:
  // Builds the program and buffers for the current context; throws
  // std::runtime_error when the shaders do not build.
  DrawDataRenderer();
  ~DrawDataRenderer();
  DrawDataRenderer(const DrawDataRenderer&) = delete;
  DrawDataRenderer& operator=(const DrawDataRenderer&) = delete;

  // Draws `data` into the bound draw framebuffer of `width` x `height` pixels,
  // adding its draw calls to `stats`; GL state is as it was afterwards.
  void Draw(const ImDrawData& data, int width, int height, RenderStats& stats);

 private:
  void PointAttributes(unsigned vertexOffset) const;

  GlProgram program_;
  GLint projection_ = -1;
  GLint image_ = -1;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint ibo_ = 0;
};

}  // namespace engine
