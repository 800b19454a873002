// Process-wide state (singleton `instance` fields, counters and flags that live for one run of the
// application). Every such value is a ProcessStatic, so that a relaunch inside the automation
// driver can put all of them back to their first value at once.
#pragma once

#include <utility>

namespace platform {

class ProcessStaticBase {
 public:
  ProcessStaticBase();
  ProcessStaticBase(const ProcessStaticBase&) = delete;
  ProcessStaticBase& operator=(const ProcessStaticBase&) = delete;
  virtual void Reset() = 0;

  // Puts every ProcessStatic of the program back to its initial value.
  static void ResetAll();

 protected:
  ~ProcessStaticBase() = default;
};

template <typename T>
class ProcessStatic final : public ProcessStaticBase {
 public:
  ProcessStatic() = default;
  explicit ProcessStatic(T initial) : initial_(initial), value_(std::move(initial)) {}

  void Reset() override { value_ = initial_; }

  T& get() { return value_; }
  const T& get() const { return value_; }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  template <typename U>
  ProcessStatic& operator=(U&& v) {
    value_ = std::forward<U>(v);
    return *this;
  }
  auto operator->() { return &*value_; }
  auto& operator*() { return *value_; }
  explicit operator bool() const { return static_cast<bool>(value_); }

 private:
  T initial_{};
  T value_{};
};

}  // namespace platform
