/*
 * Runs the scenes: it advances time, calls component hooks in a fixed order, and creates,
 * activates and destroys objects. Objects enter through Activate, which lists them and their
 * components before waking them, and leave through Destroy, which only queues them until
 * DestroyPending runs their last hooks and frees them. The frame lists cache which components may
 * run, so code that changes a list or a runnable flag must also raise runnableChanges_. Scene
 * loads build the new objects completely before the old ones go.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "platform/engine/scene_builder.h"

namespace platform {
namespace {
Engine*& CurrentEngine() {
  static Engine* e = nullptr;
  return e;
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), rng_(options_.seed) {
  CurrentEngine() = this;
  templates_.SetContentDir(options_.contentDir);
  TypeRegistry::Register<Transform>("Transform");
}

Engine::~Engine() {
  Clear();
  // A newer engine may have taken over as the current one; it must stay registered when this one
  // goes.
  if (CurrentEngine() == this) CurrentEngine() = nullptr;
}

void Engine::Clear() {
  // Silent teardown: a relaunch or a crash runs no hooks here (Quit ran them for an orderly exit).
  for (auto& s : routines_) s->top.destroy();
  routines_.clear();
  routineIndex_.clear();
  for (SceneObject* r : std::vector<SceneObject*>(roots_)) SceneBuilder::Discard(r);
  roots_.clear();
  NoteHierarchyChange();
  all_.clear();
  updaters_.items.clear();
  lateUpdaters_.items.clear();
  fixedUpdaters_.items.clear();
  // The lists' packed pointers are not cleared above. The new count makes the next pass rebuild
  // them before reading any.
  ++runnableChanges_;
  pendingStart_.clear();
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  invokes_.clear();
}

Engine& Engine::Get() {
  if (!CurrentEngine()) throw std::logic_error("no engine is running");
  return *CurrentEngine();
}
Engine* Engine::TryGet() { return CurrentEngine(); }

void Engine::RemoveService(EngineService* s) {
  services_.erase(std::remove(services_.begin(), services_.end(), s), services_.end());
}

float Engine::RandomRange(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
int Engine::RandomRange(int lo, int hiExclusive) {
  // The upper bound is left out, so (0, 3) gives 0, 1 or 2. An empty range returns lo, because the
  // distribution requires its lower bound not to exceed its upper one.
  if (hiExclusive <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(rng_);
}

void Engine::LogException(const Component* c, const char* hook, const char* what) {
  if (c)
    Log::Exception("{} in {}.{} on {}: {}", "exception", c->typeName(), hook, c->gameObject().path(), what);
  else
    Log::Exception("exception in {}: {}", hook, what);
}

// ---- frame --------------------------------------------------------------------------------------

void Engine::Frame(double dt) {
  ++frameCount_;
  unscaledDeltaTime_ = dt;
  unscaledTime_ += dt;
  // With dt 0.02 and a time scale of 0.5, time_ moves by 0.01 and unscaledTime_ by 0.02. Both
  // clocks move before any hook of the frame runs.
  deltaTime_ = dt * timeScale();
  time_ += deltaTime_;
  for (auto* s : services_) s->OnFrameBegin();

  FixedSteps();
  for (auto* s : services_) s->OnInput();
  // Starts come after the fixed steps and before Update. A component already queued here can get
  // OnStart and its first Update in this frame, but its first FixedUpdate only in a later one.
  RunStarts();

  RunFrameHook<&Component::Update>(updaters_, kHookUpdate, "Update");
  RunWaits(WaitKind::NextFrame);
  RunWaits(WaitKind::Seconds);
  RunWaits(WaitKind::Until);
  RunInvokes();
  RunFrameHook<&Component::LateUpdate>(lateUpdaters_, kHookLateUpdate, "LateUpdate");
  for (auto* s : services_) s->OnRender();
  RunWaits(WaitKind::EndOfFrame);
  // Destruction waits until the update, render and wait passes are over, so they do not meet
  // objects freed by an ordinary Destroy.
  DestroyPending();
  for (auto* s : services_) s->OnFrameEnd();

  // Loading a scene runs hooks that may request another load and so grow asyncLoads_; the copy
  // keeps this loop valid. An operation begins with one frame left, so the first visit reports 0.5
  // and the next one loads.
  for (auto& op : std::vector<std::shared_ptr<SceneLoadOperation>>(asyncLoads_)) {
    if (op->framesLeft > 0) {
      --op->framesLeft;
      op->progress_ = 0.5f;
      continue;
    }
    // A scene requested by LoadScene goes first; the asynchronous one tries again next frame.
    if (!pendingScene_.empty()) continue;
    op->failed_ = !DoLoadScene(op->scene);
    op->progress_ = 1;
    op->done_ = true;
  }
  std::erase_if(asyncLoads_, [](auto& op) { return op->done_; });
  if (!pendingScene_.empty()) {
    // The name is taken out before loading, so a LoadScene call from the new scene's creation
    // hooks is kept for the next frame instead of being wiped.
    std::string s = std::move(pendingScene_);
    pendingScene_.clear();
    DoLoadScene(s);
  }
}

// Calls one hook on the runnable components of a list. The quick pass walks a packed copy and
// stops as soon as runnableChanges_ moves; the slow pass then goes on behind the last component
// called, testing each flag. Take A, B, C, D with B idle: packed are A, C, D at 0, 2, 3. If A
// wakes B, k is 1 and next is 0 + 1, so B still runs in this pass, before C and D.
template <void (Component::*Run)()>
void Engine::RunFrameHook(FrameList& list, uint32_t hook, const char* name) {
  // Components added by a hook wait for the next pass.
  const size_t n = list.items.size();
  // The packed copy is rebuilt only after a change, so steady frames skip the idle components
  // altogether.
  if (list.seen != runnableChanges_) {
    list.runnable.clear();
    list.runnableAt.clear();
    for (size_t i = 0; i < n; ++i)
      if (list.items[i]->runnable_) {
        list.runnable.push_back(list.items[i]);
        list.runnableAt.push_back(uint32_t(i));
      }
    list.seen = runnableChanges_;
  }
  const uint64_t stamp = runnableChanges_;
  Component* const* packed = list.runnable.data();
  const size_t count = list.runnable.size();
  size_t k = 0;
  for (; k < count; ++k) {
    if (runnableChanges_ != stamp) break;
    Component* c = packed[k];
    Guard(c, name, [c] { (c->*Run)(); });
  }
  // A hook woke or stopped components (or joined new ones): the rest of the pass looks at each.
  if (k < count || runnableChanges_ != stamp) {
    const size_t next = k == 0 ? 0 : size_t(list.runnableAt[k - 1]) + 1;
    // The size is read again each time, because a hook that loads a scene at once can shrink the
    // list.
    for (size_t i = next; i < std::min(n, list.items.size()); ++i) {
      Component* c = list.items[i];
      if (c->runnable_) Guard(c, name, [c] { (c->*Run)(); });
    }
  }
  DropUnusedHooks(list, hook);
}

void Engine::DropUnusedHooks(FrameList& list, uint32_t hook) {
  // Removal waits for the end of the pass, since erasing during it would shift the positions being
  // walked. The hook's bit is cleared first, so later passes return here until another default
  // hook reports itself.
  if (!(unusedSeen_ & hook)) return;
  unusedSeen_ &= ~hook;
  std::erase_if(list.items, [hook](Component* c) { return (c->unusedHooks_ & hook) != 0; });
  ++runnableChanges_;
}

void Engine::FixedSteps() {
  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  // With a step of 0.02 and a deltaTime_ of 0.05, two steps run and 0.01 carries over. The small
  // margin lets a sum that rounding left just short still count as a whole step. Eight steps is
  // the limit: a one-second stall runs 0.16 seconds of them and discards the other 0.84.
  while (fixedAccumulator_ >= fixedDeltaTime_ - 1e-9 && steps < 8) {
    fixedAccumulator_ -= fixedDeltaTime_;
    ++steps;
    inFixedStep_ = true;
    RunFrameHook<&Component::FixedUpdate>(fixedUpdaters_, kHookFixedUpdate, "FixedUpdate");
    for (auto* s : services_) s->OnFixedStep(fixedDeltaTime_);
    inFixedStep_ = false;
    ++physicsSteps_;
    // These waits resume after each step, so a routine can advance several times in one frame, or
    // not at all.
    RunWaits(WaitKind::PhysicsStep);
  }
  if (steps == 8) fixedAccumulator_ = 0;  // after a stall, drop the backlog
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Component*> batch;
  // Swapping empties the queue first, so components enabled by an OnStart in this batch start next
  // frame.
  batch.swap(pendingStart_);
  for (Component* c : batch) {
    if (c->destroyed_ || c->startRan_) continue;
    if (!c->isActiveAndEnabled()) {
      c->started_ = false;  // queued again when it becomes active and enabled
      continue;
    }
    c->startRan_ = true;
    Guard(c, "OnStart", [c] { c->OnStart(); });
    // Runnable requires startRan_, so updates can begin only from here. The hook may also have
    // disabled or destroyed its component, which this call takes into account.
    UpdateRunnable(c);
  }
}

void Engine::Quit() {
  if (shutDown_) return;
  shutDown_ = true;
  ForEachComponent([this](Component* c) {
    // Components whose OnCreate never ran, such as those on objects that were never active, are
    // not told. Nothing is freed here; that is left to Clear.
    if (c->created_) Guard(c, "OnAppQuit", [c] { c->OnAppQuit(); });
    return true;
  });
  for (auto* s : services_) s->OnShutdown();
}

// ---- objects ------------------------------------------------------------------------------------

void Engine::UpdateRunnable(Component* c) {
  // Call this after changing any of the four inputs; the frame passes look only at the resulting
  // flag.
  SetRunnable(c, c->startRan_ && c->enabled_ && !c->destroyed_ && c->object_->activeInHierarchy_);
}

void Engine::SetRunnable(Component* c, bool runnable) {
  // Only a real change raises the counter, so repeated calls do not throw away the packed lists.
  if (c->runnable_ == runnable) return;
  c->runnable_ = runnable;
  ++runnableChanges_;
}

void Engine::ApplyOverrides(Component* c) {
  // Overrides apply in order, so a later one for the same field wins, and one for a base type
  // reaches derived types too. One that fails to load is logged and the rest still apply.
  for (auto& o : overrides_) {
    if (!c->type() || !c->type()->IsA(o.type)) continue;
    const FieldDesc* f = c->type()->FindField(o.field);
    if (!f) continue;
    LoadContext ctx;
    ctx.file = "override";
    ctx.object = &c->gameObject();
    ctx.templates = &templates_;
    // Paths can be resolved at this point because Activate puts the new roots in roots_ before any
    // component joins the frame lists.
    ctx.resolveNow = [this](const std::string& p, SceneObject* base) {
      return p.starts_with("/") ? FindPath(p) : FindRelative(roots_, base, p);
    };
    try {
      f->codec->Load(f->address(c), o.value, ctx);
    } catch (const LoadError& e) {
      Log::Error("override {}.{}: {}", o.type->name, o.field, e.what());
    }
  }
}

void Engine::JoinFrameLists(Component* c) {
  // A component of a type the registry does not know may override any hook.
  uint32_t hooks = c->type_ ? c->type_->hooks : (kHookUpdate | kHookLateUpdate | kHookFixedUpdate);
  if (hooks & kHookUpdate) updaters_.items.push_back(c);
  if (hooks & kHookLateUpdate) lateUpdaters_.items.push_back(c);
  if (hooks & kHookFixedUpdate) fixedUpdaters_.items.push_back(c);
  // Components join the lists even while idle; the runnable flag decides whether they are called.
  ++runnableChanges_;
  ApplyOverrides(c);
}

void Engine::RegisterComponent(Component* c) {
  JoinFrameLists(c);
  SceneObject* o = c->object_;
  // On an inactive object OnCreate is put off until SetActiveRecursive first switches the object
  // on.
  if (!o->activeInHierarchy_) return;
  c->created_ = true;
  Guard(c, "OnCreate", [c] { c->OnCreate(); });
  // OnCreate may have switched the object off or destroyed this component, so both are checked
  // again.
  if (o->activeInHierarchy_ && !c->destroyed_) EnableComponent(c);
}

void Engine::EnableComponent(Component* c) {
  if (!c->enabled_ || c->enabledCalled_) return;
  // Set before the hook, so enabling again from inside OnEnable does not call it twice. It also
  // pairs the hooks: OnDisable runs only after an OnEnable.
  c->enabledCalled_ = true;
  Guard(c, "OnEnable", [c] { c->OnEnable(); });
  // Queued once, not at each enabling. If OnEnable disables its own component, it is queued all
  // the same, and RunStarts clears started_ so that a later enabling queues it again.
  if (!c->started_) {
    c->started_ = true;
    pendingStart_.push_back(c);
  }
  UpdateRunnable(c);
}

void Engine::DisableComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  // Updates stop before OnDisable runs, so the hook already works on a component outside the frame
  // passes.
  SetRunnable(c, false);
  Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::OnEnabledChanged(Component* c) {
  // On an inactive object only the flag changes; activation reads it later.
  if (c->object_->activeInHierarchy_) {
    if (c->enabled_)
      EnableComponent(c);
    else
      DisableComponent(c);
  }
  UpdateRunnable(c);
}

void Engine::SetActiveRecursive(SceneObject* o, bool nowActive) {
  if (nowActive) {
    // An object switched off itself ends the walk for its whole subtree. If A is activated while
    // its child B is off, B and B's children stay inactive until B is switched on.
    if (o->activeInHierarchy_ || !o->activeSelf_) return;
    o->activeInHierarchy_ = true;
    NoteHierarchyChange();
    // Walks by index because hooks may add components, which can move the storage. One that was
    // already registered by then is visited again, but created_ and enabledCalled_ keep its hooks
    // from repeating.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (!c->created_) {
        c->created_ = true;
        Guard(c, "OnCreate", [c] { c->OnCreate(); });
      }
      if (!o->activeInHierarchy_) return;  // a hook switched the object off again
      EnableComponent(c);
      UpdateRunnable(c);
    }
    for (size_t i = 0; i < o->transform_->children_.size(); ++i) {
      if (!o->activeInHierarchy_) return;
      SetActiveRecursive(&o->transform_->children_[i]->gameObject(), true);
    }
  } else {
    if (!o->activeInHierarchy_) return;
    // The flag drops before the hooks, so OnDisable already sees the object as inactive.
    o->activeInHierarchy_ = false;
    NoteHierarchyChange();
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // Switching an object off ends its components' routines, whereas disabling a single
      // component does not stop them. Delayed calls are left in place in both cases.
      StopAllRoutines(c);
      DisableComponent(c);
      UpdateRunnable(c);
    }
    for (size_t i = 0; i < o->transform_->children_.size(); ++i)
      SetActiveRecursive(&o->transform_->children_[i]->gameObject(), false);
  }
}

void Engine::OnActiveChanged(SceneObject* o, bool nowActive) { SetActiveRecursive(o, nowActive); }

void Engine::ReparentRoot(SceneObject* o, bool isRootNow) {
  // Erasing first keeps an object from being listed twice; one that is already a root moves to the
  // end.
  std::erase(roots_, o);
  if (isRootNow) roots_.push_back(o);
  NoteHierarchyChange();
}

// New roots must be fully built and already linked to their parent, if any, because the parent
// decides both whether they persist and whether they wake now.
void Engine::Activate(const std::vector<SceneObject*>& newRoots) {
  // Every object and component joins the scene first, so that creation hooks see the whole load.
  NoteHierarchyChange();
  std::vector<Component*> comps;
  std::function<void(SceneObject*, bool)> join = [&](SceneObject* o, bool persistent) {
    o->inScene_ = true;
    o->persistent_ = persistent;
    o->engineIndex_ = all_.size();
    all_.push_back(o);
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Transform* ch : o->transform_->children_) join(&ch->gameObject(), persistent);
  };
  for (SceneObject* r : newRoots) {
    Transform* p = r->transform_->parent_;
    if (!p) roots_.push_back(r);
    join(r, p ? p->gameObject().persistent_ : false);
  }
  // All overrides are applied before the first OnCreate, so a hook that reads another new
  // component finds its final values.
  for (Component* c : comps) JoinFrameLists(c);
  for (SceneObject* r : newRoots) {
    Transform* p = r->transform_->parent_;
    // Below an inactive parent nothing wakes yet; the objects wait for that parent's own
    // activation.
    if (!p || p->gameObject().activeInHierarchy_) SetActiveRecursive(r, true);
  }
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto* o = new SceneObject(std::move(name));
  if (parent) {
    // Both sides of the link are set before Activate, which reads the parent pointer and walks the
    // child lists.
    o->transform_->SetParentPointer(parent);
    parent->children_.push_back(o->transform_.get());
  }
  Activate({o});
  return o;
}

void Engine::Destroy(SceneObject* o) {
  // Null and repeated calls are ignored. The object stays in the scene and its components keep
  // updating until DestroyPending, unlike a component destroyed by itself, which stops at once.
  if (!o || o->destroyed_) return;
  o->destroyed_ = true;
  NoteHierarchyChange();
  pendingDestroy_.push_back(o);
}

void Engine::Destroy(Component* c) {
  if (!c) return;
  // An object cannot exist without its transform, so destroying the transform destroys the object.
  if (c == &c->gameObject().transform()) {
    Destroy(&c->gameObject());
    return;
  }
  if (c->destroyed_) return;
  c->destroyed_ = true;
  NoteHierarchyChange();
  SetRunnable(c, false);
  pendingComponentDestroy_.push_back(c);
}

void Engine::DontDestroyOnLoad(SceneObject* o) {
  if (!o) return;
  // The whole tree is marked from its root, because UnloadScene looks only at roots. Objects
  // attached below it later inherit the mark in Activate.
  SceneObject* root = &o->transform().root()->gameObject();
  std::function<void(SceneObject*)> mark = [&](SceneObject* x) {
    x->persistent_ = true;
    for (Transform* ch : x->transform_->children_) mark(&ch->gameObject());
  };
  mark(root);
}

// Works in three stages: run the last hooks while the dying objects still exist, take them out of
// the engine's lists, then free the memory. Freeing earlier would leave hooks and lists with
// dangling pointers.
void Engine::DestroyPending() {
  if (pendingDestroy_.empty() && pendingComponentDestroy_.empty()) return;
  NoteHierarchyChange();
  std::vector<SceneObject*> deadObjects;
  std::vector<std::unique_ptr<Component>> deadComponents;
  std::unordered_set<const Component*> dying;

  auto tearDown = [&](Component* c) {
    c->destroyed_ = true;
    // OnDisable comes before OnDestroy, and each runs only if its counterpart, OnEnable or
    // OnCreate, ran.
    if (c->enabledCalled_) DisableComponent(c);
    SetRunnable(c, false);
    if (c->created_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    StopAllRoutines(c);
    CancelInvoke(c, {});
    dying.insert(c);
  };
  std::function<void(SceneObject*)> hooks = [&](SceneObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) tearDown(o->components_[i].get());
    for (size_t i = 0; i < o->transform_->children_.size(); ++i) hooks(&o->transform_->children_[i]->gameObject());
  };

  // Hooks may destroy more; keep going until nothing is left.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    // Both queues are moved out, so a Destroy call from a hook lands in an empty queue and is
    // handled in the next turn of the loop.
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (Component* c : comps) {
      if (dying.count(c)) continue;
      tearDown(c);
      auto& list = c->object_->components_;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          // Ownership moves here instead of ending, because routines, frame lists and delayed
          // calls still point at the component.
          deadComponents.push_back(std::move(*it));
          list.erase(it);
          break;
        }
    }
    for (SceneObject* o : objs) {
      if (std::find(deadObjects.begin(), deadObjects.end(), o) != deadObjects.end()) continue;
      bool underDead = false;
      // An ancestor's walk has already covered its descendants. If P and then its child C were
      // queued, C is skipped here and goes with P.
      for (Transform* t = o->transform_->parent_; t; t = t->parent_)
        if (std::find(deadObjects.begin(), deadObjects.end(), &t->gameObject()) != deadObjects.end()) underDead = true;
      if (underDead) continue;
      hooks(o);
      deadObjects.push_back(o);
    }
  }
  // Routines of dying components end now; their frames go before the components do.
  for (auto& s : routines_)
    if (s->owner && dying.count(s->owner)) {
      s->owner = nullptr;
      s->stopRequested = true;
      s->wait = WaitKind::Done;
      routinesDirty_ = true;
    }
  std::erase_if(routines_, [&](std::unique_ptr<RoutineState>& s) {
    // A routine may itself have caused this call, by loading a scene at once. Destroying a
    // coroutine that is not suspended is undefined, so a running one stays behind, marked Done.
    if (s->wait == WaitKind::Done && !s->running && !s->owner) {
      routineIndex_.erase(s->id);
      s->top.destroy();
      return true;
    }
    return false;
  });
  auto drop = [&](std::vector<Component*>& v) { std::erase_if(v, [&](Component* c) { return dying.count(c) > 0; }); };
  drop(updaters_.items);
  drop(lateUpdaters_.items);
  drop(fixedUpdaters_.items);
  drop(pendingStart_);
  ++runnableChanges_;
  std::erase_if(invokes_, [&](const Invocation& i) { return dying.count(i.target) > 0; });

  std::unordered_set<SceneObject*> goneObjects;
  // deadObjects holds only the tops of the dying trees, while all_ lists each object, so
  // descendants are gathered before filtering.
  std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
    goneObjects.insert(o);
    for (Transform* ch : o->transform_->children_) collect(&ch->gameObject());
  };
  for (SceneObject* o : deadObjects) collect(o);
  std::erase_if(all_, [&](SceneObject* o) { return goneObjects.count(o) > 0; });
  for (SceneObject* o : deadObjects) {
    if (o->transform_->parent_) {
      auto& sib = o->transform_->parent_->children_;
      // A surviving parent would otherwise keep a pointer to freed memory.
      std::erase(sib, o->transform_.get());
      o->transform_->SetParentPointer(nullptr);
    } else {
      std::erase(roots_, o);
    }
    SceneBuilder::Discard(o);
  }
  // Components removed from surviving objects are freed last, when no engine list names them.
  deadComponents.clear();
}

SceneObject* Engine::FindPath(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  return FindRelative(roots_, nullptr, path);
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  // Gives the first active match in the order objects joined. One destroyed earlier in the frame
  // can still be found until DestroyPending runs.
  for (SceneObject* o : all_)
    if (o->activeInHierarchy_ && o->tag() == tag) return o;
  return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : all_)
    if (o->activeInHierarchy_ && o->tag() == tag) out.push_back(o);
  return out;
}

void Engine::ForEachComponent(const std::function<bool(Component*)>& f, bool includeInactive) const {
  VisitComponents(f, includeInactive);
}

namespace {
// Sibling indices from the root down to the object; the root's own index comes first.
bool ScenePath(const std::vector<SceneObject*>& roots, const SceneObject& o, std::vector<size_t>& out) {
  out.clear();
  const Transform* t = &o.transform();
  for (const Transform* p = t->parent(); p; t = p, p = p->parent()) {
    const auto& kids = p->children();
    // Indices are gathered from the object upwards. For the second child of the third child of the
    // first root this yields 1, 2 and then 0, reversed to 0, 2, 1.
    out.push_back(size_t(std::find(kids.begin(), kids.end(), t) - kids.begin()));
  }
  auto it = std::find(roots.begin(), roots.end(), &t->gameObject());
  if (it == roots.end()) return false;
  out.push_back(size_t(it - roots.begin()));
  std::reverse(out.begin(), out.end());
  return true;
}
}  // namespace

bool Engine::Precedes(const SceneObject& a, const SceneObject& b) const {
  // Kept between calls so that repeated comparisons, as in a sort, reuse their memory.
  thread_local std::vector<size_t> pa, pb;
  if (!ScenePath(roots_, a, pa) || !ScenePath(roots_, b, pb)) return false;
  // A shorter path that begins a longer one comes first, so a parent precedes its children: 0, 2
  // is before 0, 2, 1, which is before 1. If either object is outside the scene the answer is
  // false both ways round.
  return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

bool Engine::Holds(const SceneObject& o) const {
  const Transform* t = &o.transform();
  while (t->parent()) t = t->parent();
  // An object that is built but not yet activated has a top that is not in roots_, so it is not
  // held.
  return std::find(roots_.begin(), roots_.end(), &t->gameObject()) != roots_.end();
}

Component* Engine::FindComponent(const TypeDesc* type, bool includeInactive) const {
  Component* found = nullptr;
  ForEachComponent(
      [&](Component* c) {
        // Components marked for destruction are passed over although they still exist. Returning
        // false ends the walk at the first match.
        if (!c->destroyed_ && c->type() && c->type()->IsA(type)) {
          found = c;
          return false;
        }
        return true;
      },
      includeInactive);
  return found;
}

size_t Engine::CountComponents(const TypeDesc* type) const {
  size_t n = 0;
  ForEachComponent([&](Component* c) {
    if (!c->destroyed_ && c->type() && c->type()->IsA(type)) ++n;
    return true;
  });
  return n;
}

SceneObject* Engine::BuildFromTemplate(const Template& t) {
  if (!t.valid()) {
    Log::Error("Instantiate: the template is not set");
    return nullptr;
  }
  LoadContext ctx;
  ctx.file = t.data()->file;
  ctx.templates = &templates_;
  SceneBuilder b(*this, ctx);
  // The template is wrapped as a one-entry instance description, so it goes through the same
  // builder as objects in a scene file. The result is outside the scene until the caller activates
  // it.
  SceneObject* o = b.Build(Json{{"instance", t.path()}}, nullptr);
  if (o) b.ResolveRefs({o});
  if (!o || !b.ok()) {
    for (auto& e : ctx.errors) Log::Error("{}", e);
    SceneBuilder::Discard(o);
    return nullptr;
  }
  return o;
}

void Engine::AttachBuilt(SceneObject* o, Transform* parent) {
  if (!parent) return;
  o->transform_->SetParentPointer(parent);
  parent->children_.push_back(o->transform_.get());
}

SceneObject* Engine::Instantiate(const Template& t, Transform* parent) {
  SceneObject* o = BuildFromTemplate(t);
  if (!o) return nullptr;
  // The template's own pose is taken relative to the parent.
  AttachBuilt(o, parent);
  Activate({o});
  return o;
}

SceneObject* Engine::Instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent) {
  SceneObject* o = BuildFromTemplate(t);
  if (!o) return nullptr;
  AttachBuilt(o, parent);
  // The pose is set before activation, so creation hooks already see it.
  o->transform().SetPosition(pos);
  o->transform().SetRotation(rot);
  Activate({o});
  return o;
}

// ---- delayed calls ------------------------------------------------------------------------------

void Engine::Invoke(Component* c, std::string_view method, double delay, double repeat) {
  // The name is looked up now, so an unknown method is reported at the request and nothing is
  // queued.
  const MethodDesc* m = c->type() ? c->type()->FindMethod(method) : nullptr;
  if (!m) {
    Log::Error("Invoke: {} has no method \"{}\"", c->typeName(), method);
    return;
  }
  // The due time is on the scaled clock, so a time scale of zero holds the call back.
  invokes_.push_back({c, Ref<Component>(c), std::string(method), m, time_ + delay, repeat, false});
}

void Engine::CancelInvoke(Component* c, std::string_view method) {
  for (auto& i : invokes_)
    if (i.target == c && (method.empty() || i.method == method)) i.cancelled = true;
}

bool Engine::IsInvoking(const Component* c, std::string_view method) const {
  for (auto& i : invokes_)
    if (i.target == c && !i.cancelled && (method.empty() || i.method == method)) return true;
  return false;
}

void Engine::RunInvokes() {
  // The count is fixed at the start, so calls added by these methods wait for the next frame.
  for (size_t k = 0, n = invokes_.size(); k < n; ++k) {
    if (invokes_[k].cancelled || !invokes_[k].handle || time_ < invokes_[k].when - kTimeEpsilon) continue;
    Component* c = invokes_[k].target;
    const MethodDesc* m = invokes_[k].desc;
    // Re-armed before the call, so the method can cancel its own repetition. The next time counts
    // from the due time, not from now: due at 1.0 with a rate of 0.5 and run at 1.03, it is next
    // due at 1.5. An entry runs at most once per pass, even with a rate of zero.
    if (invokes_[k].repeat >= 0)
      invokes_[k].when += std::max(invokes_[k].repeat, 1e-6);
    else
      invokes_[k].cancelled = true;
    // Copied because the method may add invocations and move the vector's storage while the name
    // is still in use.
    std::string name = invokes_[k].method;
    Guard(c, name.c_str(), [&] { m->call(c, Json()); });  // may add invocations: index stays valid
  }
  std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled || !i.handle; });
}

// ---- scenes -------------------------------------------------------------------------------------

int Engine::activeSceneIndex() const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == activeScene_) return int(i);
  return -1;
}

std::optional<std::string> Engine::SceneName(std::string_view nameOrIndex) const {
  // A whole number is a build index, however large; anything else is taken as a name.
  const char* end = nameOrIndex.data() + nameOrIndex.size();
  long long idx = 0;
  auto [p, ec] = std::from_chars(nameOrIndex.data(), end, idx);
  // "2" is an index and "2b" a name. A number too large for the type still counts as a number, so
  // it is reported as a missing index, not searched for as a scene name.
  bool number = !nameOrIndex.empty() && p == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
  if (!number) return std::string(nameOrIndex);
  if (ec != std::errc() || idx < 0 || static_cast<unsigned long long>(idx) >= buildList_.size()) {
    Log::Error("LoadScene: no scene has build index {}", nameOrIndex);
    return std::nullopt;
  }
  return buildList_[size_t(idx)];
}

void Engine::LoadScene(std::string_view nameOrIndex) {
  // Only records the request, which Frame carries out after its hooks. The last valid request in a
  // frame wins, and an invalid index leaves an earlier one standing.
  if (auto name = SceneName(nameOrIndex)) pendingScene_ = std::move(*name);
}

void Engine::LoadScene(int buildIndex) { LoadScene(std::to_string(buildIndex)); }

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<SceneLoadOperation>();
  // The name is not checked here; a bad one shows up as a failed operation once the load is tried.
  op->scene = std::string(name);
  op->framesLeft = 1;
  asyncLoads_.push_back(op);
  return op;
}

// Runs at once, unlike LoadScene: on success, the old scene's objects that do not persist are
// already freed when it returns.
bool Engine::LoadSceneNow(const std::string& name) { return DoLoadScene(name); }

void Engine::UnloadScene() {
  for (SceneObject* r : std::vector<SceneObject*>(roots_))
    if (!r->persistent_) Destroy(r);
  DestroyPending();
}

bool Engine::DoLoadScene(const std::string& nameOrIndex) {
  std::optional<std::string> resolved = SceneName(nameOrIndex);
  if (!resolved) return false;
  const std::string& name = *resolved;
  // The name becomes a file name in the scenes folder, so an empty one, a slash or ".." is
  // refused.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    Log::Error("LoadScene: bad scene name \"{}\"", name);
    return false;
  }
  auto file = options_.contentDir / "scenes" / (name + ".json");
  LoadContext ctx;
  ctx.file = file.string();
  ctx.templates = &templates_;
  SceneBuilder b(*this, ctx);
  std::vector<SceneObject*> built;
  try {
    Json j = ReadContentJson(file);
    if (!j.contains("objects") || !j["objects"].is_array())
      throw LoadError(ctx.file + ": a scene needs an \"objects\" list");
    for (auto& oj : j["objects"])
      if (SceneObject* o = b.Build(oj, nullptr)) built.push_back(o);
    // References are resolved after all objects are built, so one may point to an object further
    // down the file.
    b.ResolveRefs(built);
  } catch (const LoadError& e) {
    ctx.errors.push_back(e.what());
  }
  // Nothing built so far has joined the scene, so a failed load discards it and leaves the current
  // scene running.
  if (!ctx.errors.empty()) {
    for (auto& e : ctx.errors) Log::Error("{}", e);
    Log::Error("scene \"{}\" ({}) not loaded: {} error(s)", name, file.string(), ctx.errors.size());
    for (auto* o : built) SceneBuilder::Discard(o);
    return false;
  }
  // The old scene's OnDestroy hooks finish before the new one's OnCreate hooks begin. The scene
  // name and load time are set in between, so creation hooks read the new values.
  UnloadScene();
  activeScene_ = name;
  sceneLoadTime_ = time_;
  Activate(built);
  // Services hear of the scene after its creation and enable hooks, but before OnStart, which
  // waits for the next RunStarts.
  for (auto* s : services_) s->OnSceneLoaded();
  return true;
}

}  // namespace platform
