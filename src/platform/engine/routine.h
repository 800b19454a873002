// Step-wise routines as C++20 coroutines. A routine belongs to a component: it keeps running while
// the component is disabled and ends when the component's object is deactivated or destroyed.
//
//   platform::Routine Blink() {
//     co_await platform::Seconds{1};      // scaled time; holds while the time scale is 0
//     co_await platform::NextFrame{};
//     int n = co_await CountSomething();  // another routine, with its result
//   }
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

class Component;
struct RoutineState;

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame, PhysicsStep, Until, Done };

// The routine currently being resumed by the scheduler (awaitables record their wait in it).
RoutineState* CurrentRoutine();

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::coroutine_handle<> top;   // outermost frame (owned)
  std::coroutine_handle<> leaf;  // frame to resume next
  WaitKind wait = WaitKind::None;
  double wakeTime = 0;       // Seconds: scaled time to wake at
  uint64_t frame = 0;        // NextFrame: frame in which the wait began
  uint64_t physicsStep = 0;  // PhysicsStep: step count at which the wait began
  std::function<bool()> until;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

template <typename T = void>
class Task;
using Routine = Task<void>;

namespace detail {

struct PromiseBase {
  std::coroutine_handle<> continuation;  // awaiting parent, if any
  std::exception_ptr error;
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      auto& p = h.promise();
      RoutineState* s = CurrentRoutine();
      if (p.continuation) {
        if (s) s->leaf = p.continuation;
        return p.continuation;
      }
      if (s) s->finished = true;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception();  // top level: logged; nested: handed to the awaiting routine
};

template <typename T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <typename U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it inside the awaiting one and resumes with its result.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    if (RoutineState* s = CurrentRoutine()) s->leaf = h_;
    return h_;
  }
  T await_resume() {
    if (h_.promise().error) std::rethrow_exception(h_.promise().error);
    if constexpr (!std::is_void_v<T>) return std::move(*h_.promise().value);
  }

 private:
  Handle h_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// ---- waits ----------------------------------------------------------------------------------

// Waits t seconds of scaled time.
struct Seconds {
  double t;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the next frame, after the updates.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes at the end of the current frame.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes after the next fixed physics step.
struct PhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes, checked once a frame after the updates, when the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// A running routine, for stopping it. Reads as not running once it has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool running() const;
  explicit operator bool() const { return running(); }
  bool operator==(const RoutineHandle&) const = default;

 private:
  uint64_t id_ = 0;
};

}  // namespace platform
