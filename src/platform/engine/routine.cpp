/*
 * Runs coroutines step by step on behalf of the engine. Starting a routine resumes it at once up
 * to its first wait; the awaitable records in the current RoutineState what it waits for and which
 * frame to resume. RunWaits then handles one kind of wait per call, resuming the routines that are
 * ready. Stopping or finishing only marks a state, and the sweep at the end of RunWaits destroys
 * the coroutine frames.
 */
#include "platform/engine/routine.h"

#include "platform/engine/engine.h"

namespace platform {
namespace {
RoutineState*& Current() {
  static RoutineState* s = nullptr;
  return s;
}

void BeginWait(WaitKind kind) {
  RoutineState* s = CurrentRoutine();
  if (!s) return;
  s->wait = kind;
  // RunWaits compares this stamp with the frame count, so that a wait begun in this frame cannot
  // end in it.
  s->frame = Engine::Get().frameCount();
}
}  // namespace

RoutineState* CurrentRoutine() { return Current(); }

// Lets the engine say which routine it is resuming.
struct RoutineScope {
  // A routine may start another, which is resumed inside it; restoring the saved pointer lets the
  // outer one record its own next wait correctly.
  RoutineState* saved;
  explicit RoutineScope(RoutineState* s) : saved(Current()) { Current() = s; }
  ~RoutineScope() { Current() = saved; }
};

void detail::PromiseBase::unhandled_exception() {
  // A nested routine keeps the exception for Task::await_resume to rethrow in its parent. An
  // outermost one has nobody to hand it to, so it is logged and the routine ends.
  if (continuation) {
    error = std::current_exception();
    return;
  }
  RoutineState* s = CurrentRoutine();
  try {
    throw;
  } catch (const std::exception& e) {
    Engine::Get().LogException(s ? s->owner : nullptr, "routine", e.what());
  } catch (...) {
    Engine::Get().LogException(s ? s->owner : nullptr, "routine", "unknown exception");
  }
}

void Seconds::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(WaitKind::Seconds);
  if (auto* s = CurrentRoutine()) {
    // An absolute time: Seconds{1.5} begun at 10 wakes at 11.5.
    s->wakeTime = Engine::Get().time() + t;
    s->leaf = h;
  }
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(WaitKind::NextFrame);
  if (auto* s = CurrentRoutine()) s->leaf = h;
}

void EndOfFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(WaitKind::EndOfFrame);
  if (auto* s = CurrentRoutine()) s->leaf = h;
}

void PhysicsStep::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(WaitKind::PhysicsStep);
  if (auto* s = CurrentRoutine()) {
    s->physicsStep = Engine::Get().physicsStepCount();
    s->leaf = h;
  }
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
  BeginWait(WaitKind::Until);
  if (auto* s = CurrentRoutine()) {
    s->until = condition;
    s->leaf = h;
  }
}

bool RoutineHandle::running() const {
  auto* e = Engine::TryGet();
  return id_ != 0 && e && e->RoutineRunning(id_);
}

void SceneLoadOperation::await_suspend(std::coroutine_handle<> h) {
  BeginWait(WaitKind::Until);
  if (auto* s = CurrentRoutine()) {
    // Captures the operation by pointer, so it must outlive the wait.
    s->until = [this] { return done_; };
    s->leaf = h;
  }
}

// ---- scheduler (engine side) ----------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine r) {
  if (!r.valid()) return {};
  if (owner && !owner->gameObject().activeInHierarchy()) {
    Log::Warning("routine not started: {} on {} is inactive", owner->typeName(), owner->gameObject().path());
    return {};
  }
  auto st = std::make_unique<RoutineState>();
  st->id = nextRoutineId_++;
  st->owner = owner;
  // The state takes over the frame from the Task, which would otherwise destroy it on return.
  st->top = r.release();
  st->leaf = st->top;
  // Stays valid when `routines_` grows, as the vector holds pointers to the states.
  RoutineState* s = st.get();
  routines_.push_back(std::move(st));
  routineIndex_[s->id] = s;
  if (owner) ++owner->routineCount_;
  uint64_t id = s->id;
  Resume(*s);
  return RoutineHandle(id);
}

void Engine::Resume(RoutineState& s) {
  if (s.finished || s.stopRequested) return;
  // Cleared before resuming, because the next awaitable writes its wait during the resume.
  s.wait = WaitKind::None;
  s.until = nullptr;
  s.running = true;
  {
    RoutineScope scope(&s);
    s.leaf.resume();
  }
  s.running = false;
  if (s.top.done()) s.finished = true;
  // A routine that stops itself and then reaches another co_await has overwritten its Done mark
  // with that wait; this puts it back so the sweep finds it.
  if (s.finished || s.stopRequested) {
    s.wait = WaitKind::Done;
    routinesDirty_ = true;
  }
}

bool Engine::RoutineRunning(uint64_t id) const {
  auto it = routineIndex_.find(id);
  return it != routineIndex_.end() && !it->second->finished && !it->second->stopRequested;
}

void Engine::StopRoutine(RoutineHandle h) {
  auto it = routineIndex_.find(h.id());
  if (it == routineIndex_.end()) return;
  // The routine reads as not running from here on, though its frame lives until the sweep. It may
  // be the very routine now executing.
  it->second->stopRequested = true;
  it->second->wait = WaitKind::Done;
  routinesDirty_ = true;
}

void Engine::StopAllRoutines(Component* owner) {
  if (!owner || owner->routineCount_ == 0) return;
  for (auto& s : routines_)
    if (s->owner == owner && !s->finished) {
      s->stopRequested = true;
      s->wait = WaitKind::Done;
      routinesDirty_ = true;
    }
}

void Engine::RunWaits(WaitKind kind) {
  // Routines started during this pass wait for the next one: only those present now are visited.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // The reference survives a Resume that starts new routines, since only the vector's pointers
    // move.
    RoutineState& s = *routines_[i];
    if (s.wait != kind) continue;
    bool ready = false;
    switch (kind) {
      // Even Seconds{0} waits for a later frame. The epsilon forgives rounding in the summed time.
      case WaitKind::Seconds: ready = s.frame < frameCount_ && time_ >= s.wakeTime - kTimeEpsilon; break;
      case WaitKind::NextFrame: ready = s.frame < frameCount_; break;
      // No frame check is needed: the loop visits each index once, so waiting for the end of frame
      // again holds until the next pass.
      case WaitKind::EndOfFrame: ready = true; break;
      case WaitKind::PhysicsStep: ready = s.physicsStep < physicsSteps_; break;
      case WaitKind::Until: {
        if (s.frame >= frameCount_) break;
        try {
          ready = s.until && s.until();
        } catch (const std::exception& e) {
          // A condition that throws ends its own routine, and the pass goes on with the others.
          LogException(s.owner, "routine wait", e.what());
          s.stopRequested = true;
          s.wait = WaitKind::Done;
          routinesDirty_ = true;
        }
        break;
      }
      default: break;
    }
    if (ready) Resume(s);
  }
  if (routinesDirty_) {
    // Cleared before the frames go, so that a stop requested by a destructor in them marks the
    // list for the next sweep.
    routinesDirty_ = false;
    // Frames are destroyed outside any resume, so a routine may stop itself or others safely.
    std::vector<std::unique_ptr<RoutineState>> dead;
    // Keeps the survivors in starting order, and spares a routine still executing, whose frame
    // must not be destroyed under it.
    auto keep = std::stable_partition(routines_.begin(), routines_.end(),
                                      [](auto& s) { return !(s->wait == WaitKind::Done && !s->running); });
    for (auto it = keep; it != routines_.end(); ++it) dead.push_back(std::move(*it));
    routines_.erase(keep, routines_.end());
    for (auto& s : dead) {
      routineIndex_.erase(s->id);
      if (s->owner && s->owner->routineCount_ > 0) --s->owner->routineCount_;
      // Destroying the outermost frame also destroys the Task objects it holds, and with them the
      // nested frames.
      s->top.destroy();
    }
  }
}

}  // namespace platform
