// Runs a routine that ends with a value to its end and keeps that value, so that the routine
// waiting for it can read what it gave:
//
//   CoroutineWithData<bool> cd(downloadImage(i));
//   co_await cd.coroutine();
//   if (!cd.result.value_or(false)) ...
#pragma once

#include <exception>
#include <optional>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/routine.h"

namespace game {

namespace Marlix::SelfCrossPromo {

template <typename T>
class CoroutineWithData {
 public:
  explicit CoroutineWithData(platform::Task<T> target) : target_(std::move(target)) {}
  CoroutineWithData(const CoroutineWithData&) = delete;
  CoroutineWithData& operator=(const CoroutineWithData&) = delete;

  // The routine to wait for. It runs inside the waiting one, so both stop together.
  platform::Routine coroutine() { return Run(*this); }

  // The value the target ended with; empty while it runs, and when it ended by an error (logged).
  std::optional<T> result;

 private:
  static platform::Routine Run(CoroutineWithData& self) {
    try {
      platform::Task<T>& target = self.target_;
      self.result = co_await target;
    } catch (const std::exception& e) {
      platform::Log::Error("{}", e.what());
    }
  }

  platform::Task<T> target_;
};

}  // namespace Marlix::SelfCrossPromo

}  // namespace game
