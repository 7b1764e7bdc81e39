// Routines: C++20 coroutines resumed by the engine once per frame.
//
//   engine::Routine Blink(Light& light) {
//     for (;;) {
//       light.SetEnabled(!light.enabled());
//       co_await engine::WaitSeconds{0.5f};   // scaled time: stops at time scale 0
//     }
//   }
//   StartRoutine(Blink(light));
//
// Waits:
//   WaitSeconds{s}      s seconds of scaled time (Time::time())
//   WaitRealSeconds{s}  s seconds of unscaled time, unaffected by the time scale
//   WaitUntil{pred}     until pred() is true, tested once per frame
//   NextFrame{}         the next frame
// A routine never resumes in the frame in which it waited, so even a wait of
// zero seconds lasts until the next frame. `co_await` of another Routine runs
// it as a sub-routine and continues when it ends.
//
// An exception escaping a routine step is logged at error level and ends that
// routine; the frame goes on.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace engine {

struct WaitSeconds {
  float seconds = 0.0f;
};
struct WaitRealSeconds {
  float seconds = 0.0f;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct NextFrame {};

// Identifies a started routine; 0 is no routine.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What the routine waits for after its latest step.
  using Wait = std::variant<NextFrame, WaitSeconds, WaitRealSeconds, WaitUntil, Handle>;

  struct promise_type {
    Wait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class W>
    std::suspend_always await_transform(W w) {
      wait = std::move(w);
      return {};
    }
    // co_await on a sub-routine: the scheduler runs it until it ends.
    std::suspend_always await_transform(Routine&& sub) {
      wait = sub.Release();
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  // Gives up ownership of the coroutine frame.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace engine
