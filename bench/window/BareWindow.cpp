// vrakel-bare-window: the floor a windowed start can reach on this machine.
// It opens the window the game opens (GLFW, 1280 x 720, OpenGL 3.3 core),
// clears it once, swaps and exits, logging the first frame the way vrakel
// does, so scripts/bench-startup can set the two side by side.
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>

namespace {

const auto gProgramStart = std::chrono::steady_clock::now();

}  // namespace

int main() {
  if (!glfwInit()) {
    std::fprintf(stderr, "error: no display for a window\n");
    return 1;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  GLFWwindow* window = glfwCreateWindow(1280, 720, "Vrakel", nullptr, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "error: the window could not be opened\n");
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  glfwPollEvents();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glfwSwapBuffers(window);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProgramStart).count();
  std::fprintf(stderr, "info: First frame shown %.1f ms after start.\n", ms);
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
