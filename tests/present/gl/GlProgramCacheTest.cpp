/*
 * Builds small GL programs through a ContentCache in a temporary folder and checks when the linked
 * binary is reused and when the source is compiled again. Each test runs once per API on its own
 * offscreen context, and fromCache tells which way a program came. Drawing with it and reading a
 * pixel back shows that the program works, whichever way that was. The builds share one program
 * name, so they compete for a single entry.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/CacheEntries.hpp"
#include "common/EngineFixture.hpp"
#include "engine/ContentCache.hpp"
#include "present/Gl.hpp"
#include "present/OffscreenContext.hpp"

namespace {

using engine::ContentCache;
using engine::GlApi;
using engine::GlProgram;
using testing_support::TempDir;

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";
// The colour is multiplied by a uniform that starts at zero after linking, so a program whose
// uniform lookup fails paints black instead of red.
constexpr const char* kRed = R"(
uniform vec4 tint;
out vec4 fragment;
void main() { fragment = vec4(1.0, 0.0, 0.0, 1.0) * tint; }
)";
constexpr const char* kGreen = R"(
uniform vec4 tint;
out vec4 fragment;
void main() { fragment = vec4(0.0, 1.0, 0.0, 1.0) * tint; }
)";

class GlProgramCacheTest : public testing::TestWithParam<GlApi> {
 protected:
  void SetUp() override {
    std::string error;
    context_ = engine::OffscreenContext::Create(16, 16, GetParam(), error);
    ASSERT_NE(context_, nullptr) << error;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Without a binary format there is nothing to store, and fromCache could not become true.
    if (formats == 0) GTEST_SKIP() << "this driver hands out no program binaries";
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when SetUp skipped or failed, perhaps before GL was usable at all; a zero
    // name means there is nothing to delete.
    if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  }

  GlProgram Build(const char* fragment) {
    return GlProgram::Build("flat", kVertex, fragment, engine::CurrentGlslDialect(), &cache_);
  }
  // The colour `program` paints over the whole frame, as "r g b".
  std::string Paints(const GlProgram& program) {
    // The clear is blue, which neither shader paints: a draw that covers nothing reads back as "0
    // 0 255".
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program.id());
    glUniform4f(program.Uniform("tint"), 1, 1, 1, 1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    const auto pixels = engine::ReadFramebuffer(16, 16);
    return std::to_string(pixels[0]) + " " + std::to_string(pixels[1]) + " " + std::to_string(pixels[2]);
  }

  // Declared before cache_, which is built from its path and is destroyed before it.
  TempDir dir_;
  ContentCache cache_{dir_.path};
  std::unique_ptr<engine::OffscreenContext> context_;
  GLuint vao_ = 0, vbo_ = 0;
};

TEST_P(GlProgramCacheTest, ALaterBuildLoadsTheLinkedBinaryAndDrawsTheSame) {
  const GlProgram compiled = Build(kRed);
  EXPECT_FALSE(compiled.fromCache());
  EXPECT_EQ(Paints(compiled), "255 0 0");
  const GlProgram loaded = Build(kRed);
  EXPECT_TRUE(loaded.fromCache());
  EXPECT_EQ(Paints(loaded), "255 0 0") << "its uniforms work as a compiled program's do";
  EXPECT_EQ(engine::TakeGlError(), "");
}

TEST_P(GlProgramCacheTest, OtherSourceADamagedEntryOrARefusedBinaryAreCompiledAfresh) {
  const auto dialect = engine::CurrentGlslDialect();
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* fragment;
    const char* paints;
  };
  const Case cases[] = {
      {"the source changed", [] {}, kGreen, "0 255 0"},
      {"a byte of the file flipped",
       [&] {
         std::fstream f(cache_.EntryPath(GlProgram::CacheEntry("flat", dialect)),
                        std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(-20, std::ios::end);
         f.put('\x77');
       },
       kRed, "255 0 0"},
      {"the driver refuses the binary (a well-kept entry of other bytes)",
       [&] {
         // Stored under the right entry and the right key, so the cache has no reason to reject
         // it: only the driver can find that these 256 bytes are no program.
         std::vector<std::uint8_t> junk(256, 0x5a);
         cache_.Store(GlProgram::CacheEntry("flat", dialect), GlProgram::CacheKey(kVertex, kRed, dialect),
                      junk);
       },
       kRed, "255 0 0"},
      {"an entry claiming a terabyte (a sparse file)",
       [&] {
         testing_support::ClaimContent(cache_.EntryPath(GlProgram::CacheEntry("flat", dialect)),
                                       testing_support::kTerabyte);
       },
       kRed, "255 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed in each round, as the round before may have left another program in the entry: after
    // the first case it holds the green one.
    Build(kRed);  // fills the cache
    c.spoil();
    const GlProgram rebuilt = Build(c.fragment);
    EXPECT_FALSE(rebuilt.fromCache());
    EXPECT_EQ(Paints(rebuilt), c.paints);
    // The fresh binary replaced the entry.
    EXPECT_TRUE(Build(c.fragment).fromCache());
    // Also catches an error that a refused binary left behind in GL's error state.
    EXPECT_EQ(engine::TakeGlError(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, GlProgramCacheTest, testing::Values(GlApi::Core33, GlApi::Es30),
                         [](const auto& info) { return info.param == GlApi::Es30 ? "Es30" : "Core33"; });

}  // namespace
