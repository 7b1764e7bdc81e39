// Scheduler: runs the routines and delayed method calls of components.
//
// Once per frame, after every Update, the engine calls Step(): each routine
// whose wait is over is resumed up to its next wait, then each delayed call
// that is due runs, in the order the calls were made. Routines and calls that
// start during Step wait for the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.hpp"

namespace engine {

class Clock;
class Component;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `routine` at once up to its first wait and keeps it if it did not end.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  // Ends every routine and delayed call of `owner` (done when it is destroyed).
  void StopAll(const Component& owner);
  // Ends every routine and delayed call whose owner is marked destroyed.
  void PurgeDestroyed();

  // Calls the registered method `method` of `owner` after `delaySeconds` of
  // scaled time. An unknown method is logged at error level and not scheduled.
  void Invoke(Component& owner, std::string method, float delaySeconds);

  void Step();

  std::size_t routineCount() const;
  std::size_t invokeCount() const { return invokes_.size(); }
  bool IsRunning(RoutineHandle handle) const;

 private:
  struct Task;
  struct DelayedCall {
    Component* owner;
    std::string method;
    double due;
    std::uint64_t resumeFrom;  // the first frame it may run in
  };

  void Advance(Task& task);
  bool Ready(Task& task);
  void Sweep();

  const Clock& clock_;
  std::vector<std::unique_ptr<Task>> tasks_;
  std::vector<DelayedCall> invokes_;
  std::uint64_t nextId_ = 1;
  bool stepping_ = false;
};

}  // namespace engine
