/*
 * Draws without a window: it opens a surfaceless EGL display, makes an OpenGL or OpenGL ES context
 * current with no surface, and gives that context a framebuffer of its own, whose pixels can be
 * read back and saved as a PNG. Create runs these steps in order; the first to fail leaves its
 * reason in `error` and yields nullptr. The GL calls act on whatever context is current on the
 * calling thread, so binding, reading back and the destructor's deletions all need this one to be
 * current.
 */
#include "present/OffscreenContext.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "present/Gl.hpp"
#include "stb_image_write.h"

namespace engine {
namespace {

// eglGetError returns the last error of this thread and resets it, so this must run once, straight
// after the call that failed. EGL_BAD_ALLOC, for example, reads "EGL error 0x3003".
std::string EglErrorText() {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "EGL error 0x%04X", static_cast<unsigned>(eglGetError()));
  return buffer;
}

// Mesa's display that draws into no window, initialised; EGL_NO_DISPLAY
// with `error` when the machine's EGL has none.
EGLDisplay OpenSurfacelessDisplay(std::string& error) {
  // Asking with EGL_NO_DISPLAY gives the client extensions, which can be read before a display is
  // open. An EGL that cannot answer returns null, which counts as not having the platform.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (clientExtensions == nullptr ||
      std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return EGL_NO_DISPLAY;
  }
  // An extension's entry point has to be looked up at run time; the extension string alone does
  // not give a pointer to call.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) {
    error = "EGL lacks eglGetPlatformDisplayEXT";
    return EGL_NO_DISPLAY;
  }
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr /* the default display */, nullptr);
  // Initialising a display that is already initialised succeeds without effect, so a second
  // context can come through here although the display is never terminated.
  if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
    error = "cannot open the surfaceless EGL display (" + EglErrorText() + ")";
    return EGL_NO_DISPLAY;
  }
  return display;
}

// A context of `api` on `display` that needs no surface: OpenGL 3.3 core
// or OpenGL ES 3.0. EGL_NO_CONTEXT with `error` when there is none.
EGLContext CreateContext(EGLDisplay display, GlApi api, std::string& error) {
  const bool es = api == GlApi::Es30;
  // The bound API is state of the thread that eglCreateContext reads below, so it must be set
  // first; otherwise the attributes would be taken for the wrong kind of context.
  if (eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API) != EGL_TRUE) {
    error = std::string("EGL cannot bind ") + (es ? "OpenGL ES" : "OpenGL") + " (" + EglErrorText() + ")";
    return EGL_NO_CONTEXT;
  }
  // Left out, EGL_SURFACE_TYPE would default to configurations that can draw to windows. A mask of
  // 0 asks for no kind of surface.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE,
                                     es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig also returns EGL_TRUE when nothing matches, so the count has to be checked as
  // well.
  if (eglChooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE || configs < 1) {
    error = "EGL offers no configuration for an off-screen context (" + EglErrorText() + ")";
    return EGL_NO_CONTEXT;
  }
  const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttributes : coreAttributes);
  if (context == EGL_NO_CONTEXT)
    error = std::string("EGL cannot create an ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" +
            EglErrorText() + ")";
  return context;
}

// The frame the context draws into, `width` x `height`, bound: a colour and
// a depth renderbuffer on a framebuffer; false when GL cannot complete it.
bool MakeFramebuffer(int width, int height, GLuint& colour, GLuint& depth, GLuint& framebuffer) {
  // The names go straight into the caller's variables, so they can be deleted even when the
  // completeness check at the end fails. The framebuffer stays bound on return.
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, GlApi api,
                                                           std::string& error) {
  // Checked before anything is opened, so a bad size costs no EGL work. Both sides may be 1 to
  // 16384; the largest frame holds 1 GiB of RGBA8 colour.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error = "frame size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
    return nullptr;
  }
  EGLDisplay display = OpenSurfacelessDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // From here on the context's destructor lets go of what was made.
  auto context = std::unique_ptr<OffscreenContext>(new OffscreenContext());
  // Stored first because the destructor does nothing while `display_` is null; every early return
  // below relies on it to clean up.
  context->display_ = display;
  context->width_ = width;
  context->height_ = height;
  context->context_ = CreateContext(display, api, error);
  if (context->context_ == EGL_NO_CONTEXT) return nullptr;
  // This must come before the framebuffer is made, as GL calls need a current context. It replaces
  // whichever context the thread had before.
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context->context_) != EGL_TRUE) {
    error = "EGL cannot make a context current without a surface (" + EglErrorText() + ")";
    return nullptr;
  }
  if (!MakeFramebuffer(width, height, context->colour_, context->depth_, context->framebuffer_)) {
    error = "the off-screen framebuffer is incomplete";
    return nullptr;
  }
  // With no surface there is no window size for GL to take its first viewport from, so it is set
  // by hand.
  glViewport(0, 0, width, height);
  return context;
}

OffscreenContext::~OffscreenContext() {
  if (display_ == nullptr) return;
  // GL names belong to the context, so they are deleted while it is still current. It is released
  // before it is destroyed, because EGL puts off destroying a context that is current.
  if (context_ != nullptr) {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_ != 0) glDeleteRenderbuffers(1, &colour_);
    if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  // The display stays initialised: EGL shares one per platform in the process
  // and terminating it would pull it from under any other context.
}

// Restores the target and viewport after drawing elsewhere has changed them. It does not make the
// context current.
void OffscreenContext::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

std::string OffscreenContext::renderer() const {
  // glGetString returns null when no context is current; the caller then gets an empty string.
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text != nullptr ? text : "";
}

// Reads from the framebuffer bound for reading and returns tightly packed RGBA rows, top row
// first. The pack alignment stays at 1 afterwards.
std::vector<unsigned char> ReadFramebuffer(int width, int height) {
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom; images start at the top.
  std::vector<unsigned char> row(rowBytes);
  // Swaps rows from the outside in: with 5 rows, 0 and 4 change places, then 1 and 3, and row 2
  // stays.
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* top = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
    unsigned char* bottom = pixels.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
  return pixels;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error) {
  // The PNG writer gets only a pointer, so a short buffer would be read past its end. A 4 x 2
  // image needs exactly 32 bytes.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "the image holds " + std::to_string(rgba.size()) + " bytes, not " + std::to_string(width) +
            " x " + std::to_string(height) + " RGBA pixels";
    return false;
  }
  // The writer reports failure only as 0. Clearing errno first keeps an older error from being
  // given as the reason; if it is still 0, the message names none.
  errno = 0;
  if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    error = "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace engine
