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
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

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

// In a page the canvas is as large as its box, in device pixels; the window
// follows it, which calls the size callbacks. Nothing to do on a desktop.
inline void FollowPageSize([[maybe_unused]] GLFWwindow* window) {
#ifdef __EMSCRIPTEN__
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = static_cast<int>(std::lround(cssWidth * ratio));
  const int height = static_cast<int>(std::lround(cssHeight * ratio));
  int current = 0, currentHeight = 0;
  glfwGetWindowSize(window, &current, &currentHeight);
  if (width > 0 && height > 0 && (width != current || height != currentHeight))
    glfwSetWindowSize(window, width, height);
#endif
}

}  // namespace engine::glfw_platform
