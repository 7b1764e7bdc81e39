/*
 * Runs coroutines and delayed method calls for components, driven by one Step per frame. Start
 * runs a routine's first part at once; after that Ready checks its wait against the clock and
 * Advance resumes it up to the next wait. While stepping_ is set, stopping a task just marks it
 * finished, and Sweep destroys it once no routine is running.
 */
#include "engine/Scheduler.hpp"

#include <exception>
#include <utility>

#include "engine/Clock.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/LoadError.hpp"
#include "engine/Log.hpp"
#include "engine/Reflection.hpp"

namespace engine {
namespace {

// Times are sums of float deltas; this keeps a wait of exactly N frames'
// worth of seconds from slipping one frame late through rounding.
constexpr double kTimeEpsilon = 1e-6;

std::string Where(const Component& owner) {
  return owner.TypeName() + " on \"" + owner.gameObject().name() + "\"";
}

}  // namespace

// Owns the coroutine frames in its stack. The owner is a bare pointer that Step dereferences, so
// StopAll or PurgeDestroyed has to drop the task before the component is freed.
struct Scheduler::Task {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  // The routine and the sub-routines it awaits, innermost last.
  std::vector<Routine::Handle> stack;
  // The first frame it may resume in: the one after its latest step (frame 0
  // for a routine started before the first frame).
  std::uint64_t resumeFrom = 0;
  enum class Kind { NextFrame, Scaled, Real, Until } kind = Kind::NextFrame;
  double due = 0.0;
  std::function<bool()> until;
  bool finished = false;

  ~Task() {
    // Innermost first, because a sub-routine may hold references into the frame that awaits it.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
  }
};

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {}
Scheduler::~Scheduler() = default;

// An invalid routine or a destroyed owner gives an empty handle. A very short routine may be
// finished and swept by the time its handle is returned.
RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
  if (!routine.valid() || owner.destroyed()) return {};
  auto task = std::make_unique<Task>();
  task->id = nextId_++;
  task->owner = &owner;
  task->stack.push_back(routine.Release());
  // Refers to the heap object, not the slot in tasks_, so it survives the list growing when the
  // routine starts others.
  Task& ref = *task;
  const RoutineHandle handle{ref.id};
  tasks_.push_back(std::move(task));
  // The first step may stop routines, this one included: sweep only after it.
  const bool wasStepping = std::exchange(stepping_, true);
  try {
    Advance(ref);
  } catch (...) {
    stepping_ = wasStepping;
    throw;
  }
  stepping_ = wasStepping;
  if (!stepping_) Sweep();
  return handle;
}

// Resumes the innermost routine until one has to wait or the stack is empty. An exception in a
// sub-routine ends the whole task and is not passed to the routine awaiting it; a LoadError goes
// on to the caller, others are logged.
void Scheduler::Advance(Task& task) {
  // Set before resuming, so even a wait that is already over lasts until the next frame.
  task.resumeFrom = clock_.nextFrame();
  while (!task.stack.empty() && !task.finished) {
    Routine::Handle h = task.stack.back();
    h.resume();
    auto& promise = h.promise();
    if (h.done()) {
      if (promise.error) {
        task.finished = true;
        try {
          std::rethrow_exception(promise.error);
        } catch (const LoadError&) {
          throw;
        } catch (const std::exception& e) {
          Log::Error("Exception in a routine of " + Where(*task.owner) + ": " + e.what());
        } catch (...) {
          Log::Error("Unknown exception in a routine of " + Where(*task.owner) + ".");
        }
        return;
      }
      // The promise lives in the frame, so it must not be touched after this.
      h.destroy();
      task.stack.pop_back();
      continue;  // the awaiting routine goes on in the same step
    }
    if (auto* sub = std::get_if<Routine::Handle>(&promise.wait)) {
      task.stack.push_back(*sub);
      // Clears the handle, as the sub-routine's frame will be destroyed before this routine
      // resumes.
      promise.wait = NextFrame{};
      continue;  // a sub-routine starts at once
    }
    std::visit(
        [&](auto& w) {
          using W = std::decay_t<decltype(w)>;
          if constexpr (std::is_same_v<W, NextFrame>) {
            task.kind = Task::Kind::NextFrame;
          } else if constexpr (std::is_same_v<W, WaitSeconds>) {
            task.kind = Task::Kind::Scaled;
            task.due = clock_.time() + w.seconds;
          } else if constexpr (std::is_same_v<W, WaitRealSeconds>) {
            task.kind = Task::Kind::Real;
            task.due = clock_.unscaledTime() + w.seconds;
          } else if constexpr (std::is_same_v<W, WaitUntil>) {
            task.kind = Task::Kind::Until;
            task.until = std::move(w.predicate);
          }
        },
        promise.wait);
    return;
  }
  task.finished = true;
}

// The frame test comes first, so a wait of 0 seconds still takes one frame. A condition that
// throws ends its task, since it would likely throw again each frame.
bool Scheduler::Ready(Task& task) {
  if (clock_.frameCount() < task.resumeFrom) return false;
  switch (task.kind) {
    case Task::Kind::NextFrame: return true;
    case Task::Kind::Scaled: return clock_.time() + kTimeEpsilon >= task.due;
    case Task::Kind::Real: return clock_.unscaledTime() + kTimeEpsilon >= task.due;
    case Task::Kind::Until: try { return !task.until || task.until();
      } catch (const std::exception& e) {
        Log::Error("Exception in a wait condition of " + Where(*task.owner) + ": " + e.what());
        task.finished = true;
        return false;
      }
  }
  return false;
}

void Scheduler::Step() {
  stepping_ = true;
  // Tasks started during the loop are appended behind n; they have had their first step in Start
  // and wait for a later frame.
  const std::size_t n = tasks_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Task& task = *tasks_[i];
    if (task.finished || task.owner->destroyed()) continue;
    if (Ready(task)) Advance(task);
  }

  const std::size_t m = invokes_.size();
  std::vector<bool> done(m, false);
  for (std::size_t i = 0; i < m; ++i) {
    DelayedCall call = invokes_[i];  // a copy: the call may schedule more
    if (call.owner->destroyed() || clock_.frameCount() < call.resumeFrom ||
        clock_.time() + kTimeEpsilon < call.due)
      continue;
    // Marked before the call, so a method that throws is logged once and not tried again.
    done[i] = true;
    try {
      TypeRegistry::Instance().Call(*call.owner, call.method, {});
    } catch (const LoadError&) {
      throw;
    } catch (const std::exception& e) {
      Log::Error("Exception in " + call.owner->TypeName() + "." + call.method + " on \"" +
                 call.owner->gameObject().name() + "\": " + e.what());
    }
  }
  // Closes the gaps in place and keeps the order: if B of A, B, C is done, C moves to slot 1 and
  // the list shrinks to 2.
  std::size_t k = 0;
  for (std::size_t i = 0; i < invokes_.size(); ++i) {
    if (i < m && done[i]) continue;
    if (k != i) invokes_[k] = std::move(invokes_[i]);  // never self-move: it empties the method name
    ++k;
  }
  invokes_.resize(k);
  stepping_ = false;
  Sweep();
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& t : tasks_)
    if (t->id == handle.id) t->finished = true;
  if (!stepping_) Sweep();
}

void Scheduler::StopAll(const Component& owner) {
  for (auto& t : tasks_)
    if (t->owner == &owner) t->finished = true;
  std::erase_if(invokes_, [&](const DelayedCall& c) { return c.owner == &owner; });
  if (!stepping_) Sweep();
}

void Scheduler::PurgeDestroyed() {
  for (auto& t : tasks_)
    if (t->owner->destroyed()) t->finished = true;
  std::erase_if(invokes_, [](const DelayedCall& c) { return c.owner->destroyed(); });
  if (!stepping_) Sweep();
}

// Destroys coroutine frames, so it must not run while a routine is executing; that is why callers
// test stepping_ first.
void Scheduler::Sweep() {
  std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return t->finished; });
}

// The method is looked up now, so a wrong name is logged where it was asked for and not when the
// delay ends. Even with no delay the call waits for the next frame.
void Scheduler::Invoke(Component& owner, std::string method, float delaySeconds) {
  const TypeInfo* type = TypeRegistry::Instance().Of(owner);
  const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
  if (info == nullptr || info->arg != ArgKind::None) {
    Log::Error("Invoke: " + owner.TypeName() + " has no method \"" + method + "\" without arguments.");
    return;
  }
  invokes_.push_back({&owner, std::move(method), clock_.time() + delaySeconds, clock_.nextFrame()});
}

std::size_t Scheduler::routineCount() const {
  std::size_t n = 0;
  // Finished tasks can still be in the list until the next Sweep, so they are not counted.
  for (const auto& t : tasks_) n += t->finished ? 0 : 1;
  return n;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& t : tasks_)
    if (t->id == handle.id) return !t->finished;
  return false;
}

}  // namespace engine
