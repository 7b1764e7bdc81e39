#include "present/DesktopBackend.hpp"

#include "GlfwPlatform.hpp"

#include <array>
#include <bitset>
#include <cmath>
#include <ctime>
#include <set>
#include <utility>

#include "KeyMapping.hpp"
#include "engine/Application.hpp"
#include "engine/Clock.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Product.hpp"
#include "present/FramePresenter.hpp"
#include "present/GamepadMapping.hpp"
#include "present/OpenAlOutput.hpp"

namespace engine {
namespace {

// GLFW reports its errors through one process-wide callback; each distinct
// text is logged once, so a driver that complains every frame does not flood the log.
void OnGlfwError(int code, const char* text) {
  static std::set<std::string> seen;
  std::string line = "GLFW: " + std::string(text != nullptr ? text : "") + " (" + std::to_string(code) + ")";
  if (seen.insert(line).second) Log::Warning(line);
}

// A key goes down from the keyboard or the gamepad; it is held while either holds it.
enum Source : unsigned { kKeyboard = 1, kGamepad = 2 };

}  // namespace

struct DesktopBackend::State {
  DesktopOptions options;
  GLFWwindow* window = nullptr;
  std::unique_ptr<FramePresenter> presenter;
  std::unique_ptr<OpenAlOutput> audio;
  ScriptPlayer script;

  // What happened since the last frame, in order.
  struct KeyEvent {
    Key key;
    bool down;
    unsigned source;
  };
  std::vector<KeyEvent> keys;
  std::array<unsigned, static_cast<std::size_t>(Key::Count)> holders{};  // Source bits per key
  std::vector<Key> releaseNextFrame;
  std::vector<bool> pointerEvents;                       // true down, false up
  std::vector<glfw_platform::TouchChange> touchChanges;  // a page's fingers, in order
  std::vector<std::pair<int, Vector2>> liftNextFrame;    // touches lifted in the frame they went down
  bool pointerUpNextFrame = false;
  std::optional<bool> focus;
  std::optional<bool> iconified;
  bool toggleFullscreen = false;
  bool screenshotRequested = false;
  std::vector<std::string> scriptShots;  // files the script's `screenshot` lines asked for

  // The cursor in window coordinates; motion accumulates until the frame takes it.
  double cursorX = 0, cursorY = 0;
  bool haveCursor = false;
  double motionX = 0, motionY = 0;
  bool cursorMoved = false;  // since the last frame
  int cursorMode = GLFW_CURSOR_NORMAL;

  GamepadMapping gamepad;
  double lastFrame = 0;
  double lastDelta = 1.0 / 60.0;
  double swapCpuSeconds = 0.0;  // the latest frame's glfwSwapBuffers
  // The windowed placement to go back to from full screen.
  int windowedX = 100, windowedY = 100, windowedWidth = 1280, windowedHeight = 720;
  bool closed = false;
  bool shown = false;  // a frame has been swapped onto the screen
  bool soundOpened = false;
  bool dpiDecided = false, dpiFromPlatform = false;

  static State& Of(GLFWwindow* window) { return *static_cast<State*>(glfwGetWindowUserPointer(window)); }

  // The window's size in screen coordinates and its framebuffer's in pixels,
  // as GLFW's callbacks last told them: asking X every frame costs round trips.
  int windowWidth = 0, windowHeight = 0, framebufferWidth = 0, framebufferHeight = 0;

  // Framebuffer pixels per window coordinate (2 on a doubled high-DPI screen).
  Vector2 PixelScale() const {
    if (windowWidth <= 0 || windowHeight <= 0) return Vector2(1.0f);
    return {static_cast<float>(framebufferWidth) / static_cast<float>(windowWidth),
            static_cast<float>(framebufferHeight) / static_cast<float>(windowHeight)};
  }
  Vector2 PointerPixels() const {
    const Vector2 scale = PixelScale();
    return {static_cast<float>(cursorX) * scale.x, static_cast<float>(cursorY) * scale.y};
  }

  void ApplyKeys(InputState& input) {
    for (Key key : releaseNextFrame)
      if (holders[static_cast<std::size_t>(key)] == 0) input.ReleaseKey(key);
    releaseNextFrame.clear();
    for (const KeyEvent& event : keys) {
      unsigned& held = holders[static_cast<std::size_t>(event.key)];
      const unsigned before = held;
      held = event.down ? (held | event.source) : (held & ~event.source);
      if (before == 0 && held != 0) {
        input.PressKey(event.key);
      } else if (before != 0 && held == 0) {
        // Up in the frame it went down would hide the press from GetKey.
        if (input.GetKeyDown(event.key)) {
          releaseNextFrame.push_back(event.key);
        } else {
          input.ReleaseKey(event.key);
        }
      }
    }
    keys.clear();
  }

  void ApplyPointer(InputState& input) {
    // Only a real move or press places the pointer: a script or the built-in
    // player may have put it elsewhere, and its release must land there too.
    const bool moved = std::exchange(cursorMoved, false);
    if (!moved && pointerEvents.empty() && !pointerUpNextFrame) return;
    const Vector2 at = PointerPixels();
    input.SetPointerPosition(at);
    if (pointerUpNextFrame) {
      input.PointerUp(at);
      pointerUpNextFrame = false;
    }
    for (bool down : pointerEvents) {
      if (down) {
        input.PointerDown(at);
      } else if (input.pointerDownThisFrame()) {
        pointerUpNextFrame = true;  // a click within one frame still shows its press
      } else {
        input.PointerUp(at);
      }
    }
    pointerEvents.clear();
    const Vector2 scale = PixelScale();
    input.MoveMouse({static_cast<float>(motionX) * scale.x, static_cast<float>(motionY) * scale.y});
    motionX = motionY = 0;
  }

  // Each finger as the page reported it. A tap lifted within one frame is
  // lifted in the next, so the game sees the press first (as with the mouse).
  void ApplyTouches(InputState& input) {
    for (const auto& [id, at] : liftNextFrame) input.TouchUp(id, at);
    liftNextFrame.clear();
    using Phase = glfw_platform::TouchChange::Phase;
    for (const glfw_platform::TouchChange& change : touchChanges) {
      const Vector2 at{static_cast<float>(change.x), static_cast<float>(change.y)};
      switch (change.phase) {
        case Phase::Down: input.TouchDown(change.id, at); break;
        case Phase::Move: input.TouchMove(change.id, at); break;
        case Phase::Up:
        case Phase::Cancel:
          if (const Touch* touch = input.touch(change.id); touch && touch->down) {
            input.TouchMove(change.id, at);
            liftNextFrame.emplace_back(change.id, at);
          } else {
            input.TouchUp(change.id, at);
          }
          break;
      }
    }
    touchChanges.clear();
  }

  void ApplyGamepad(InputState& input) {
    GamepadFrame frame;
    float axes[6];
    unsigned char buttons[15];
    if (glfw_platform::ReadGamepad(axes, buttons)) frame = gamepad.Read(axes, buttons, lastDelta);
    input.SetGamepadMove(frame.move);
    input.MoveGamepadLook(frame.look);
    for (const auto& [action, down] : gamepad.TakeActionChanges(frame)) input.SetGamepadAction(action, down);
    for (const auto& [key, down] : gamepad.TakeKeyChanges(frame)) keys.push_back({key, down, kGamepad});
  }

  // The cursor as the game last asked for it.
  void FollowCursor(const ApplicationState& application) {
    int mode = GLFW_CURSOR_NORMAL;
    if (application.cursorLockState == CursorLockMode::Locked) {
      mode = GLFW_CURSOR_DISABLED;
    } else if (!application.cursorVisible) {
      mode = GLFW_CURSOR_HIDDEN;
    }
    if (mode == cursorMode) return;
    cursorMode = mode;
    glfwSetInputMode(window, GLFW_CURSOR, mode);
    glfw_platform::SetRawMotion(window, mode == GLFW_CURSOR_DISABLED);
    // Locking moves the cursor; that jump is not the player's motion.
    glfwGetCursorPos(window, &cursorX, &cursorY);
    motionX = motionY = 0;
  }

  void SetFullscreen(bool on) {
    GLFWmonitor* current = glfwGetWindowMonitor(window);
    if (on == (current != nullptr)) return;
    if (on) {
      GLFWmonitor* monitor = glfwGetPrimaryMonitor();
      const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
      if (mode == nullptr) {
        Log::Warning("No monitor to go full screen on.");
        return;
      }
      glfwGetWindowPos(window, &windowedX, &windowedY);
      glfwGetWindowSize(window, &windowedWidth, &windowedHeight);
      glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
      glfwSetWindowMonitor(window, nullptr, windowedX, windowedY, windowedWidth, windowedHeight,
                           GLFW_DONT_CARE);
    }
    glfwSwapInterval(options.vsync ? 1 : 0);
  }
};

namespace {

void OnKey(GLFWwindow* window, int glfwKey, int /*scancode*/, int action, int mods) {
  auto& state = DesktopBackend::State::Of(window);
  if (action == GLFW_REPEAT) return;
  const bool down = action == GLFW_PRESS;
  // Alt is no key of the engine's, so Alt+Enter is caught here; F11 and F12
  // are read from the frame's input, where a script can press them too.
  if (down && glfwKey == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT) != 0) state.toggleFullscreen = true;
  if (const std::optional<Key> key = KeyFromGlfw(glfwKey)) state.keys.push_back({*key, down, kKeyboard});
}

void OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  DesktopBackend::State::Of(window).pointerEvents.push_back(action == GLFW_PRESS);
}

void OnCursor(GLFWwindow* window, double x, double y) {
  auto& state = DesktopBackend::State::Of(window);
  if (state.haveCursor) {
    state.motionX += x - state.cursorX;
    state.motionY += y - state.cursorY;
  }
  state.cursorX = x;
  state.cursorY = y;
  state.haveCursor = true;
  state.cursorMoved = true;
}

void OnFocus(GLFWwindow* window, int focused) {
  DesktopBackend::State::Of(window).focus = focused == GLFW_TRUE;
}
void OnIconify(GLFWwindow* window, int iconified) {
  DesktopBackend::State::Of(window).iconified = iconified == GLFW_TRUE;
}
void OnClose(GLFWwindow* window) { DesktopBackend::State::Of(window).closed = true; }
void OnWindowSize(GLFWwindow* window, int width, int height) {
  auto& state = DesktopBackend::State::Of(window);
  state.windowWidth = width;
  state.windowHeight = height;
}
void OnFramebufferSize(GLFWwindow* window, int width, int height) {
  auto& state = DesktopBackend::State::Of(window);
  state.framebufferWidth = width;
  state.framebufferHeight = height;
}

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Create(DesktopOptions options, std::string& error) {
  glfwSetErrorCallback(OnGlfwError);
  if (glfwInit() != GLFW_TRUE) {
    error = "GLFW cannot start (is there a display?)";
    return nullptr;
  }
  glfw_platform::ContextHints();
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);

  auto state = std::make_unique<State>();
  state->options = std::move(options);
  const DesktopOptions& o = state->options;
  const std::string& title = o.title.empty() ? CurrentProduct().name : o.title;
  state->windowedWidth = o.width;
  state->windowedHeight = o.height;
  state->window = glfwCreateWindow(o.width, o.height, title.c_str(), nullptr, nullptr);
  if (state->window == nullptr) {
    error = "GLFW cannot open a window with an OpenGL 3.3 core context";
    glfwTerminate();
    return nullptr;
  }
  glfwMakeContextCurrent(state->window);
  glfwSwapInterval(o.vsync ? 1 : 0);
  glfwSetWindowUserPointer(state->window, state.get());
  glfwSetKeyCallback(state->window, OnKey);
  glfwSetMouseButtonCallback(state->window, OnMouseButton);
  glfwSetCursorPosCallback(state->window, OnCursor);
  glfwSetWindowFocusCallback(state->window, OnFocus);
  glfwSetWindowIconifyCallback(state->window, OnIconify);
  glfwSetWindowCloseCallback(state->window, OnClose);
  glfwSetWindowSizeCallback(state->window, OnWindowSize);
  glfwSetFramebufferSizeCallback(state->window, OnFramebufferSize);
  glfwGetWindowSize(state->window, &state->windowWidth, &state->windowHeight);
  glfwGetFramebufferSize(state->window, &state->framebufferWidth, &state->framebufferHeight);
  glfwGetCursorPos(state->window, &state->cursorX, &state->cursorY);
  state->haveCursor = true;
  glfw_platform::WatchTouches(&state->touchChanges);

  try {
    state->presenter = std::make_unique<FramePresenter>();
    state->presenter->AllowFadeIn(o.fadeIn);
  } catch (const std::exception& e) {
    error = e.what();
    glfwDestroyWindow(state->window);
    glfwTerminate();
    return nullptr;
  }
  Log::Info(std::string("Window open: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ".");
  if (o.fullscreen) state->SetFullscreen(true);
  state->script = ScriptPlayer(std::move(state->options.script));
  state->script.screenshot = [raw = state.get()](const std::string& file) {
    raw->scriptShots.push_back(file);
  };
  // A script gives framebuffer pixels; the window is sized in screen coordinates.
  state->script.resize = [raw = state.get()](int width, int height) {
    if (glfwGetWindowMonitor(raw->window) != nullptr) raw->SetFullscreen(false);
    const Vector2 scale = raw->PixelScale();
    glfwSetWindowSize(raw->window, static_cast<int>(std::lround(width / scale.x)),
                      static_cast<int>(std::lround(height / scale.y)));
  };
  return std::unique_ptr<DesktopBackend>(new DesktopBackend(std::move(state)));
}

DesktopBackend::DesktopBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

DesktopBackend::~DesktopBackend() {
  // GL objects go while their context is still current; sound before the window.
  state_->audio.reset();
  state_->presenter.reset();
  glfw_platform::StopWatchingTouches();
  glfwDestroyWindow(state_->window);
  glfwTerminate();
}

double DesktopBackend::BeginFrame(Engine& engine) {
  State& s = *state_;
  if (s.lastFrame == 0.0) {
    s.lastFrame = SteadySeconds();
  } else {
    const double now = SteadySeconds();
    s.lastDelta = now - s.lastFrame;
    s.lastFrame = now;
  }
  s.presenter->MarkFrameStart();
  glfwPollEvents();
  if (glfw_platform::FollowPageSize(s.framebufferWidth, s.framebufferHeight)) {
    s.windowWidth = s.framebufferWidth;
    s.windowHeight = s.framebufferHeight;
  }
  // The sound device opens once the first frame is up: opening one can take
  // longer than drawing that frame, and its sounds start a frame late.
  if (s.options.sound && s.shown && !std::exchange(s.soundOpened, true)) s.audio = OpenAlOutput::Open();

  ApplicationState& application = engine.application();
  // The page's density, unless the program was told one (--dpi).
  if (!s.dpiDecided) {
    s.dpiDecided = true;
    s.dpiFromPlatform = application.screenDpi <= 0.0f;
  }
  if (s.dpiFromPlatform) application.screenDpi = glfw_platform::ScreenDpi();
  // A minimised window has no framebuffer; the game keeps its last size.
  if (s.framebufferWidth > 0 && s.framebufferHeight > 0) {
    application.screenWidth = s.framebufferWidth;
    application.screenHeight = s.framebufferHeight;
  }
  if (s.focus) engine.SetFocus(*std::exchange(s.focus, std::nullopt));
  if (s.iconified) engine.SetPaused(*std::exchange(s.iconified, std::nullopt));

  InputState& input = engine.input();
  s.ApplyGamepad(input);
  s.ApplyKeys(input);
  s.ApplyPointer(input);
  s.ApplyTouches(input);
  s.script.BeginFrame(engine);
  if (input.GetKeyDown(Key::F11)) s.toggleFullscreen = true;
  if (input.GetKeyDown(Key::F12)) s.screenshotRequested = true;
  if (std::exchange(s.toggleFullscreen, false)) s.SetFullscreen(glfwGetWindowMonitor(s.window) == nullptr);
  return s.lastDelta;
}

void DesktopBackend::EndFrame(Engine& engine) {
  State& s = *state_;
  s.FollowCursor(engine.application());
  const int width = s.framebufferWidth, height = s.framebufferHeight;
  if (width > 0 && height > 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    s.presenter->Draw(engine, width, height);
    // The frame just drawn is in the back buffer until the swap.
    glReadBuffer(GL_BACK);
    const std::uint64_t frame = engine.clock().frameCount();
    if (!s.options.screenshotPath.empty() && frame >= s.options.screenshotFrame &&
        frame - s.options.screenshotFrame < s.options.screenshotCount)
      SaveScreenshot(ScreenshotSequencePath(s.options.screenshotPath, frame, s.options.screenshotCount),
                     width, height);
    for (const std::string& file : std::exchange(s.scriptShots, {})) SaveScreenshot(file, width, height);
    if (std::exchange(s.screenshotRequested, false)) {
      std::error_code ignored;
      std::filesystem::create_directories(s.options.screenshotFolder, ignored);
      std::string error;
      const std::string path =
          ClaimScreenshotPath(s.options.screenshotFolder, std::chrono::system_clock::now(), error);
      if (path.empty())
        Log::Warning("Screenshot not written: " + error + ".");
      else if (!SaveScreenshot(path, width, height))
        std::filesystem::remove(path, ignored);  // the empty file claimed for it
    }
  }
  if (s.audio) s.audio->Update(engine);
  const double swapStart = ThreadCpuSeconds();
  glfwSwapBuffers(s.window);
  s.shown = true;
  s.swapCpuSeconds = ThreadCpuSeconds() - swapStart;
}

bool DesktopBackend::wantsQuit() const { return state_->closed || state_->script.quit(); }
const RenderStats& DesktopBackend::stats() const { return state_->presenter->stats(); }
double DesktopBackend::swapCpuSeconds() const { return state_->swapCpuSeconds; }
std::optional<double> DesktopBackend::gpuSeconds() const { return state_->presenter->gpuSeconds(); }
bool DesktopBackend::fullscreen() const { return glfwGetWindowMonitor(state_->window) != nullptr; }
void DesktopBackend::SetFullscreen(bool on) { state_->SetFullscreen(on); }

}  // namespace engine
