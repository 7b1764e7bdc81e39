/*
 * Builds linked GL programs from shader bodies, reusing driver binaries from the content cache
 * where possible, and answers questions about what the current context supports. Build tries a
 * cached binary first, and compiles and links when there is none or the driver refuses it, then
 * stores the new binary for next time. Compile and link failures throw with the driver's log,
 * while cache trouble just costs a compile. Nearly everything here needs a current GL context, and
 * TakeGlError empties the context's shared error state, so errors pending from earlier calls are
 * consumed too.
 */
#include "present/Gl.hpp"

#include "engine/ContentCache.hpp"
#include "engine/Engine.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL's reported length includes the terminating null, which is trimmed below together with
  // trailing newlines.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// The caller owns the returned shader. On failure the log is read before the shader is deleted,
// since the log goes with it.
GLuint Compile(std::string_view name, GLenum stage, std::string_view body, GlslDialect dialect) {
  const std::string source = GlslHeader(dialect) + std::string(body);
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = ShaderLog(shader);
    glDeleteShader(shader);
    throw std::runtime_error(
        "Shader \"" + std::string(name) + "\" (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
        ", " + (dialect == GlslDialect::Es300 ? "GLSL ES 3.00" : "GLSL 3.30") + ") does not compile: " + log);
  }
  return shader;
}

// glGetString may return null, which a std::string must not be built from.
std::string GlText(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}

// The most a cached program binary may hold; drivers make tens of kilobytes.
constexpr std::size_t kMaxProgramBinaryBytes = std::size_t{16} << 20;

// WebGL has no program binaries: there the cache is never asked.
#ifdef __EMSCRIPTEN__
bool DriverGivesBinaries() { return false; }
void AskForBinary(GLuint) {}
GLuint LoadBinary(const std::vector<std::uint8_t>&, std::string& why) { return why = "no binaries", 0; }
std::optional<std::vector<std::uint8_t>> SaveBinary(GLuint) { return std::nullopt; }
#else
bool DriverGivesBinaries() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  TakeGlError();  // a context without the query says so with an error: no binaries
  return formats > 0;
}

// Some drivers keep a program's binary only when asked before it is linked.
void AskForBinary(GLuint program) {
  glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

// A cached binary is its format (4 bytes) and then the driver's bytes. The
// program comes back linked, or 0 when the binary is not one this driver
// makes or the driver refuses it (`why` says which).
GLuint LoadBinary(const std::vector<std::uint8_t>& entry, std::string& why) {
  // The comma expression sets the reason and returns 0, the name GL never gives to a program.
  if (entry.size() <= sizeof(GLenum)) return why = "is too short for a program binary", 0;
  GLenum format = 0;
  // Copied rather than cast, because the entry is plain bytes. SaveBinary writes the format in the
  // same place and byte order.
  std::memcpy(&format, entry.data(), sizeof format);
  // Only a format the driver names reaches it.
  GLint formatCount = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formatCount);
  std::vector<GLint> formats(static_cast<std::size_t>(std::clamp(formatCount, 0, 64)));
  if (!formats.empty()) glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
  TakeGlError();
  if (std::find(formats.begin(), formats.end(), static_cast<GLint>(format)) == formats.end())
    return why = "holds a binary of a format this driver does not make", 0;
  const GLuint program = glCreateProgram();
  glProgramBinary(program, format, entry.data() + sizeof format,
                  static_cast<GLsizei>(entry.size() - sizeof format));
  GLint ok = GL_FALSE;
  // Loading a binary sets the link status just as linking does, so this is where a refusal shows,
  // for example after a driver change.
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  TakeGlError();  // an unknown format is an error, and a refusal all the same
  if (ok != GL_TRUE) {
    glDeleteProgram(program);
    return why = "holds a binary the driver refuses", 0;
  }
  return program;
}

std::optional<std::vector<std::uint8_t>> SaveBinary(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return std::nullopt;
  // Room for the format comes first, so the driver can write its bytes straight in behind it.
  std::vector<std::uint8_t> entry(sizeof(GLenum) + static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, entry.data() + sizeof format);
  if (!TakeGlError().empty() || written <= 0) return std::nullopt;
  std::memcpy(entry.data(), &format, sizeof format);
  // The driver may write fewer bytes than it announced; the unused tail must not reach the cache,
  // as LoadBinary takes the binary's length from the entry's size.
  entry.resize(sizeof format + static_cast<std::size_t>(written));
  return entry;
}
#endif

}  // namespace

// The dialect is part of the name, so the two builds of one shader don't replace each other: "sky"
// gives "gl-program-sky-core" or "gl-program-sky-es".
std::string GlProgram::CacheEntry(std::string_view name, GlslDialect dialect) {
  return "gl-program-" + std::string(name) + (dialect == GlslDialect::Es300 ? "-es" : "-core");
}

// Holds everything the binary depends on: the driver's identity and both full sources, header
// included. An edited shader or an updated driver thus yields a different key.
std::string GlProgram::CacheKey(std::string_view vertexBody, std::string_view fragmentBody,
                                GlslDialect dialect) {
  const std::string header = GlslHeader(dialect);
  return "vendor " + GlText(GL_VENDOR) + "\nrenderer " + GlText(GL_RENDERER) + "\nversion " +
         GlText(GL_VERSION) + "\nvertex\n" + header + std::string(vertexBody) + "\nfragment\n" + header +
         std::string(fragmentBody);
}

GlslDialect CurrentGlslDialect() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version != nullptr && std::strstr(version, "OpenGL ES") != nullptr ? GlslDialect::Es300
                                                                            : GlslDialect::Core330;
}

// WebGL leaves out the texture swizzle parameters that desktop GL 3.3 and OpenGL ES 3.0 have. An
// unreadable version counts as having them.
bool GlHasTextureSwizzle() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version == nullptr || std::strstr(version, "WebGL") == nullptr;
}

bool GlHasTextureStorage() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr) return false;
  if (std::strstr(version, "OpenGL ES") != nullptr || std::strstr(version, "WebGL") != nullptr) return true;
  int major = 0, minor = 0;
  // Texture storage is core from 4.2, so "4.6" passes here, while "4.1" or "3.3" must find the
  // extension in the list below.
  if (std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 4 || (major == 4 && minor >= 2)))
    return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    // Extensions are asked for one by one because a core profile no longer offers them as a single
    // string.
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name != nullptr && std::strcmp(name, "GL_ARB_texture_storage") == 0) return true;
  }
  return false;
}

// The #version line must come first in a shader, so bodies must not carry their own. The ES header
// also sets precisions, as ES fragment shaders have no default for float.
std::string GlslHeader(GlslDialect dialect) {
  if (dialect == GlslDialect::Es300)
    return "#version 300 es\nprecision highp float;\nprecision mediump int;\n"
           "precision highp sampler2D;\n";
  return "#version 330 core\n";
}

GlProgram GlProgram::Build(std::string_view name, std::string_view vertexBody,
                           std::string_view fragmentBody) {
  return Build(name, vertexBody, fragmentBody, CurrentGlslDialect());
}

GlProgram GlProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                           GlslDialect dialect, ContentCache* cache) {
  // Without a cache argument the running engine's cache is used; with no engine either, the
  // program is simply compiled.
  if (cache == nullptr) {
    Engine* engine = Engine::TryGet();
    cache = engine != nullptr ? &engine->cache() : nullptr;
  }
  const bool binaries = cache != nullptr && cache->enabled() && DriverGivesBinaries();
  std::string entry, key;
  if (binaries) {
    entry = CacheEntry(name, dialect);
    key = CacheKey(vertexBody, fragmentBody, dialect);
    if (auto cached = cache->Load(entry, key, kMaxProgramBinaryBytes)) {
      std::string why;
      // The true marks a program that came from the cache; the one compiled below is made without
      // it.
      if (const GLuint program = LoadBinary(*cached, why)) return GlProgram(program, true);
      // A refused entry is reported with its reason, and control falls through to a normal compile
      // that stores a replacement.
      cache->Reject(entry, why);
    }
  }

  const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexBody, dialect);
  GLuint fragment = 0;
  try {
    fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentBody, dialect);
  } catch (...) {
    // The vertex shader has no owning object, so it must be freed by hand before the error travels
    // on.
    glDeleteShader(vertex);
    throw;
  }
  const GLuint program = glCreateProgram();
  // The hint takes effect at the next link, so it has to come before glLinkProgram.
  if (binaries) AskForBinary(program);
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader just flags it; GL frees it once the program goes, so nothing else
  // has to track it.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = ProgramLog(program);
    glDeleteProgram(program);
    throw std::runtime_error("Shader \"" + std::string(name) + "\" does not link: " + log);
  }
  if (binaries) {
    if (auto binary = SaveBinary(program)) cache->Store(entry, key, *binary);
  }
  return GlProgram(program);
}

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

// The old program is deleted first, and the source's id is zeroed so that two destructors don't
// delete the same program. The self-check keeps a self-move from deleting the program it should
// keep.
GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_ != 0) glDeleteProgram(id_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

// GL can hold several error flags, so the loop reads until none is left but keeps just the first
// name. Stopping early would let a leftover flag be blamed on a later call. An empty result means
// no error.
std::string TakeGlError() {
  std::string first;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (!first.empty()) continue;
    switch (error) {
      case GL_INVALID_ENUM: first = "GL_INVALID_ENUM"; break;
      case GL_INVALID_VALUE: first = "GL_INVALID_VALUE"; break;
      case GL_INVALID_OPERATION: first = "GL_INVALID_OPERATION"; break;
      case GL_INVALID_FRAMEBUFFER_OPERATION: first = "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
      case GL_OUT_OF_MEMORY: first = "GL_OUT_OF_MEMORY"; break;
      default: first = "GL error " + std::to_string(error); break;
    }
  }
  return first;
}

}  // namespace engine
