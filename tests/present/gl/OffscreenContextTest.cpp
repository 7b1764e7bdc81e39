/*
 * Creates an offscreen context for each API, draws a red quad over a blue clear and checks the
 * pixels read back, then checks that bad input is refused. The two failures are reported
 * differently: Create returns null and fills the error string, while GlProgram::Build throws a
 * std::runtime_error.
 */
#include "present/OffscreenContext.hpp"

#include <gtest/gtest.h>

#include "present/Gl.hpp"

namespace {

using engine::GlApi;
using engine::GlProgram;
using engine::GlslDialect;

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
constexpr const char* kFragment = R"(
uniform vec4 colour;
out vec4 fragment;
void main() { fragment = colour; }
)";

// Both APIs: a cleared, then half-covered frame reads back with the top row
// first, and a broken shader is refused with its name and stage.
class OffscreenContextTest : public testing::TestWithParam<GlApi> {};

TEST_P(OffscreenContextTest, DrawsReadsBackAndRefusesBrokenShaders) {
  std::string error;
  // Declared before the program, so it is destroyed after it: deleting a GL program needs its
  // context.
  auto context = engine::OffscreenContext::Create(64, 32, GetParam(), error);
  ASSERT_NE(context, nullptr) << error;
  EXPECT_EQ(engine::CurrentGlslDialect(),
            GetParam() == GlApi::Es30 ? GlslDialect::Es300 : GlslDialect::Core330);

  GlProgram program = GlProgram::Build("flat", kVertex, kFragment);
  // A quad over the top half of the frame.
  const float quad[] = {-1, 0, 1, 0, -1, 1, 1, 1};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program.id());
  glUniform4f(program.Uniform("colour"), 1, 0, 0, 1);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  EXPECT_EQ(engine::TakeGlError(), "");

  const std::vector<unsigned char> pixels = engine::ReadFramebuffer(64, 32);
  ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
  // Four bytes a pixel, rows from the top: at(10, 2) starts at byte (2 * 64 + 10) * 4 = 552. GL
  // itself counts rows from the bottom, so an unflipped read would swap the two colours below.
  auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
  EXPECT_EQ(at(10, 2)[0], 255);  // top half: the red quad
  EXPECT_EQ(at(10, 2)[2], 0);
  EXPECT_EQ(at(10, 29)[0], 0);  // bottom half: the blue clear
  EXPECT_EQ(at(10, 29)[2], 255);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);

  try {
    GlProgram::Build("broken", kVertex, "out vec4 fragment; void main() { fragment = undefinedThing; }");
    ADD_FAILURE() << "a shader that does not compile was accepted";
  } catch (const std::runtime_error& e) {
    // Only the start of the message is matched, since a compiler's own wording differs between
    // drivers.
    EXPECT_NE(std::string(e.what()).find("\"broken\" (fragment"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, OffscreenContextTest, testing::Values(GlApi::Core33, GlApi::Es30),
                         [](const auto& info) { return info.param == GlApi::Es30 ? "Es30" : "Core33"; });

TEST(OffscreenContext, RefusesAnImpossibleSize) {
  std::string error;
  // One side of zero is enough to be refused, though the height is valid, and the message must
  // name both.
  EXPECT_EQ(engine::OffscreenContext::Create(0, 720, GlApi::Core33, error), nullptr);
  EXPECT_NE(error.find("0 x 720"), std::string::npos) << error;
}

}  // namespace
