/*
 * Uploads each ImGui draw list into one streamed vertex buffer and one index buffer, then issues a
 * scissored glDrawElements for each command that has something to draw. The constructor records
 * the vertex layout in a vertex array; Draw brackets its work with SavedState, so Save has to run
 * before the first state change and Restore after the last draw. Between the two, texture and
 * attribute pointers are switched just where a command differs from the one before. Commands
 * carrying a user callback are skipped, not called.
 */
#include "ui/DrawDataRenderer.hpp"

#include <cstddef>
#include <cstdint>

namespace engine {
namespace {

// Locations 0, 1 and 2 have to match the indices PointAttributes uses for position, uv and colour.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform mat4 projection;
out vec2 fragmentUv;
out vec4 fragmentColour;
void main() {
  fragmentUv = uv;
  fragmentColour = colour;
  gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

// The font atlas is a one-channel texture swizzled to (1, 1, 1, coverage), so
// glyphs, flat shapes and images all go through this one multiply.
constexpr const char* kFragment = R"(
uniform sampler2D image;
in vec2 fragmentUv;
in vec4 fragmentColour;
out vec4 fragment;
void main() { fragment = fragmentColour * texture(image, fragmentUv); }
)";

// The GL state the painter changes, read before and put back after.
struct SavedState {
  GLint program, texture, activeTexture, sampler, vertexArray, arrayBuffer;
  GLint viewport[4], scissorBox[4];
  GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEquationRgb, blendEquationAlpha;
  GLboolean blend, cull, depth, stencil, scissor;

  void Save() {
    // Read first, because the next line switches to unit 0: the texture and sampler queries must
    // describe the unit Draw binds to.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquationRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEquationAlpha);
    blend = glIsEnabled(GL_BLEND);
    cull = glIsEnabled(GL_CULL_FACE);
    depth = glIsEnabled(GL_DEPTH_TEST);
    stencil = glIsEnabled(GL_STENCIL_TEST);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
  }

  void Restore() const {
    auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    glUseProgram(static_cast<GLuint>(program));
    // glBindTexture acts on the active unit, so the texture goes back while unit 0 is still active
    // and the caller's unit is selected afterwards.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBindSampler(0, static_cast<GLuint>(sampler));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb), static_cast<GLenum>(blendEquationAlpha));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                        static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    set(GL_BLEND, blend);
    set(GL_CULL_FACE, cull);
    set(GL_DEPTH_TEST, depth);
    set(GL_STENCIL_TEST, stencil);
    set(GL_SCISSOR_TEST, scissor);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  }
};

}  // namespace

DrawDataRenderer::DrawDataRenderer() : program_(GlProgram::Build("interface", kVertex, kFragment)) {
  projection_ = program_.Uniform("projection");
  image_ = program_.Uniform("image");
  GLint previousVao = 0, previousBuffer = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The index buffer binding and the attribute setup are stored in the bound vertex array, so it
  // is bound first. The GL_ARRAY_BUFFER binding is not part of it and is put back separately
  // below.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  PointAttributes(0);
  glBindVertexArray(static_cast<GLuint>(previousVao));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
}

// The context the objects were made in must be current.
DrawDataRenderer::~DrawDataRenderer() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Points the attributes at the vertex buffer from `vertexOffset` on. Commands
// of a list past 65536 vertices start at an offset; re-pointing the
// attributes serves them on ES 3.0 too, which has no base-vertex draws.
void DrawDataRenderer::PointAttributes(unsigned vertexOffset) const {
  // Needs vao_ and vbo_ bound, since glVertexAttribPointer captures both. Offsets are in bytes:
  // with ImGui's default 20-byte vertex, vertex 70000 starts at byte 1400000.
  const auto base = static_cast<std::uintptr_t>(vertexOffset) * sizeof(ImDrawVert);
  const auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
}

void DrawDataRenderer::Draw(const ImDrawData& data, int width, int height, RenderStats& stats) {
  if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
  SavedState saved;
  saved.Save();

  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // The source alpha factor is GL_ONE so that the target's alpha builds up as coverage: 0.5 over
  // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);

  // Pixels with the origin top left onto clip space.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column-major, with the translation in the last four values. For an 800 x 600 display at (0, 0)
  // the scales are 0.0025 and -0.0033 and the translation is (-1, 1), so pixel (0, 0) lands on
  // (-1, 1) and (800, 600) on (1, -1).
  const float projection[16] = {
      2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
      (t + b) / (b - t), 0, 1};
  glUseProgram(program_.id());
  glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
  glUniform1i(image_, 0);
  // A sampler object left on unit 0 would override the filtering and wrapping set on the textures
  // themselves.
  glBindSampler(0, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);

  constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    // Replaces the whole store for each list, so draws already issued from the previous list keep
    // their data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    // The previous list may have left the attributes at an offset, so each list starts again from
    // vertex 0.
    unsigned pointedAt = 0;
    PointAttributes(0);
    GLuint boundTexture = 0;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      // Clip rectangles are in display pixels; the scissor counts from the bottom.
      const float x0 = cmd.ClipRect.x - l, y0 = cmd.ClipRect.y - t;
      const float x1 = cmd.ClipRect.z - l, y1 = cmd.ClipRect.w - t;
      // An empty clip rectangle shows nothing, and a negative size would be a GL error in
      // glScissor.
      if (x1 <= x0 || y1 <= y0) continue;
      // With a height of 600, a clip from y 100 to 150 becomes a scissor at 600 - 150 = 450, 50
      // high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
      if (texture != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
      }
      if (cmd.VtxOffset != pointedAt) {
        PointAttributes(cmd.VtxOffset);
        pointedAt = cmd.VtxOffset;
      }
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
      // Three indices make a triangle, so a quad of 6 counts as 2.
      stats.Draw(cmd.ElemCount / 3);
    }
  }
  saved.Restore();
}

}  // namespace engine
