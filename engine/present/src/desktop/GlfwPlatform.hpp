// GlfwPlatform: what the window backend does differently where GLFW is
// Emscripten's (the GLFW 3.2 API over a page's canvas) rather than the
// desktop's GLFW 3.3. Everything else in DesktopBackend is the same code on
// both.
//
//   desktop                          browser
//   GLFW 3.3 context hints           WebGL 2 (OpenGL ES 3.0) from the canvas
//   scale-to-monitor hint            the page's devicePixelRatio
//   glfwGetGamepadState              the Gamepad API's "standard" layout
//   raw mouse motion                 pointer lock's own movement deltas
//   the window's own size            the canvas follows its box in the page
//   (no touch)                       the page's touch events, each finger
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include <cmath>
#include <string_view>
#endif

namespace engine::glfw_platform {

inline void ContextHints() {
#ifdef __EMSCRIPTEN__
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#else
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
}

// The first gamepad with a known layout, in GLFW's gamepad order (axes: left
// x, y, right x, y, left and right trigger from -1 to 1; buttons: A B X Y,
// bumpers, back, start, guide, thumbs, d-pad up right down left).
inline bool ReadGamepad(float axes[6], unsigned char buttons[15]) {
#ifdef __EMSCRIPTEN__
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
    if (std::string_view(pad.mapping) != "standard" || pad.numAxes < 4 || pad.numButtons < 16) continue;
    for (int a = 0; a < 4; ++a) axes[a] = static_cast<float>(pad.axis[a]);
    axes[4] = static_cast<float>(pad.analogButton[6] * 2.0 - 1.0);
    axes[5] = static_cast<float>(pad.analogButton[7] * 2.0 - 1.0);
    // The standard layout's button numbers for each of GLFW's.
    static constexpr int kFrom[15] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14};
    for (int b = 0; b < 15; ++b)
      buttons[b] = kFrom[b] < pad.numButtons && pad.digitalButton[kFrom[b]] ? GLFW_PRESS : GLFW_RELEASE;
    return true;
  }
  return false;
#else
  for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
    GLFWgamepadstate state;
    if (glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state)) {
      for (int a = 0; a < 6; ++a) axes[a] = state.axes[a];
      for (int b = 0; b < 15; ++b) buttons[b] = state.buttons[b];
      return true;
    }
  }
  return false;
#endif
}

inline void SetRawMotion([[maybe_unused]] GLFWwindow* window, [[maybe_unused]] bool on) {
#ifndef __EMSCRIPTEN__
  if (glfwRawMouseMotionSupported())
    glfwSetInputMode(window, GLFW_RAW_MOUSE_MOTION, on ? GLFW_TRUE : GLFW_FALSE);
#endif
}

// In a page the canvas's pixels follow its box: its CSS size times the
// device pixel ratio, so a phone's screen is drawn sharp. The canvas is
// sized here directly, never through glfwSetWindowSize: Emscripten's GLFW
// turns a size equal to the screen's into requestFullscreen() (refused
// outside a gesture, and asked again every frame) and any other size into
// exitFullscreen(). Only a player's gesture takes the page to full screen
// (the host script's first tap). True when the size changed; `width` and
// `height` are then the new size in pixels. Nothing to do on a desktop.
inline bool FollowPageSize([[maybe_unused]] int& width, [[maybe_unused]] int& height) {
#ifdef __EMSCRIPTEN__
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
    return false;
  const double ratio = emscripten_get_device_pixel_ratio();
  const int wanted = static_cast<int>(std::lround(cssWidth * ratio));
  const int wantedHeight = static_cast<int>(std::lround(cssHeight * ratio));
  int current = 0, currentHeight = 0;
  emscripten_get_canvas_element_size("#canvas", &current, &currentHeight);
  if (wanted <= 0 || wantedHeight <= 0) return false;
  if (wanted == current && wantedHeight == currentHeight && wanted == width && wantedHeight == height)
    return false;
  if (wanted != current || wantedHeight != currentHeight)
    emscripten_set_canvas_element_size("#canvas", wanted, wantedHeight);
  width = wanted;
  height = wantedHeight;
  return true;
#else
  return false;
#endif
}

// The screen's pixels per inch as the page knows it: a CSS pixel is a phone's
// density-independent pixel (1/160 inch), times the device pixel ratio.
// 0 (not known) on a desktop.
inline float ScreenDpi() {
#ifdef __EMSCRIPTEN__
  return static_cast<float>(160.0 * emscripten_get_device_pixel_ratio());
#else
  return 0.0f;
#endif
}

// A finger on the page's canvas went down, moved or was lifted (or the
// browser took the gesture away: cancelled), in the canvas's pixels.
struct TouchChange {
  enum class Phase { Down, Move, Up, Cancel } phase;
  int id;
  double x, y;
};

#ifdef __EMSCRIPTEN__
// clang-format off
// Emscripten's GLFW reads a touch as a mouse press at the place the cursor
// was last moved to, not where the finger is: a tap pressed whatever the
// previous tap had left under the cursor (on the menu, Quit). Touches come
// through the page's touch events instead (WatchTouches), each finger on
// its own, and GLFW hears none of them.
EM_JS(void, DropGlfwTouchListeners, (), {
  const canvas = Module["canvas"];
  if (typeof GLFW === "undefined" || !canvas) return;
  canvas.removeEventListener("touchmove", GLFW.onMousemove, true);
  canvas.removeEventListener("touchstart", GLFW.onMouseButtonDown, true);
  canvas.removeEventListener("touchcancel", GLFW.onMouseButtonUp, true);
  canvas.removeEventListener("touchend", GLFW.onMouseButtonUp, true);
});
// clang-format on

inline EM_BOOL OnPageTouch(int type, const EmscriptenTouchEvent* event, void* data) {
  auto& changes = *static_cast<std::vector<TouchChange>*>(data);
  const TouchChange::Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchChange::Phase::Down
                                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchChange::Phase::Move
                                   : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchChange::Phase::Up
                                                                        : TouchChange::Phase::Cancel;
  double cssWidth = 0, cssHeight = 0;
  int width = 0, height = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  emscripten_get_canvas_element_size("#canvas", &width, &height);
  const double sx = cssWidth > 0 ? width / cssWidth : 1.0, sy = cssHeight > 0 ? height / cssHeight : 1.0;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    changes.push_back({phase, static_cast<int>(t.identifier), static_cast<double>(t.targetX) * sx,
                       static_cast<double>(t.targetY) * sy});
  }
  // The game owns every gesture on its canvas (no mouse events made up from
  // the touch, no scrolling, no pinch zoom), but the host page cancels them:
  // only it can tell a cancelable event from one the browser would warn of.
  return EM_FALSE;
}
#endif

// Collects the canvas's touches into `changes` from now on (a page only).
inline void WatchTouches([[maybe_unused]] std::vector<TouchChange>* changes) {
#ifdef __EMSCRIPTEN__
  DropGlfwTouchListeners();
  emscripten_set_touchstart_callback("#canvas", changes, EM_TRUE, OnPageTouch);
  emscripten_set_touchmove_callback("#canvas", changes, EM_TRUE, OnPageTouch);
  emscripten_set_touchend_callback("#canvas", changes, EM_TRUE, OnPageTouch);
  emscripten_set_touchcancel_callback("#canvas", changes, EM_TRUE, OnPageTouch);
#endif
}

inline void StopWatchingTouches() {
#ifdef __EMSCRIPTEN__
  emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, nullptr);
#endif
}

}  // namespace engine::glfw_platform
