// The engine: owns the scene tree, runs the frame loop, routines and delayed calls, loads scenes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/codecs.h"
#include "platform/engine/component.h"
#include "platform/engine/content_dir.h"
#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/templates.h"
#include "platform/engine/transform.h"

namespace platform {

// A platform layer that takes part in the frame (physics, input, the store, the renderer...).
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnFrameBegin() {}
  virtual void OnFixedStep(double /*dt*/) {}  // after every FixedUpdate of the step
  virtual void OnInput() {}
  virtual void OnRender() {}
  virtual void OnFrameEnd() {}  // after destruction, before a pending scene load
  virtual void OnSceneLoaded() {}
  virtual void OnShutdown() {}
};

// An asynchronous scene load; awaitable from a routine.
class SceneLoadOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool await_ready() const { return done_; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const {}

 private:
  friend class Engine;
  std::string scene;
  int framesLeft = 0;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

// Frame times add up in binary fractions: a wait of 1 s after 60 frames of 1/60 s is due, not
// one frame late.
inline constexpr double kTimeEpsilon = 1e-7;

struct EngineOptions {
  std::filesystem::path contentDir = SB_CONTENT_DIR;
  uint32_t seed = 0;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  // ---- frame ----
  // Runs one frame that lasts `dt` seconds of unscaled time.
  void Frame(double dt);
  // Orderly exit: OnAppQuit hooks, then services shut down (the store is flushed).
  void Quit();
  // Drops every object and routine without running hooks (the end of a process state).
  void Clear();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // 0 while the platform holds the game (a full-screen ad on screen); the scale the game set last
  // applies again when the hold ends.
  double timeScale() const { return platformHold_ ? 0 : timeScale_; }
  void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  void SetPlatformHold(bool hold) { platformHold_ = hold; }
  bool platformHold() const { return platformHold_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  uint64_t frameCount() const { return frameCount_; }
  uint64_t physicsStepCount() const { return physicsSteps_; }
  bool inFixedStep() const { return inFixedStep_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int f) { targetFrameRate_ = f; }
  double timeSinceSceneLoad() const { return time_ - sceneLoadTime_; }

  std::mt19937& random() { return rng_; }
  float RandomRange(float lo, float hi);
  int RandomRange(int lo, int hiExclusive);

  void AddService(EngineService* s) { services_.push_back(s); }
  void RemoveService(EngineService* s);

  // ---- objects ----
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  void Destroy(SceneObject* o);
  void Destroy(Component* c);
  // Destroys at once what is waiting for the end of the frame (hooks run as they would then); for
  // tools that spawn and drop many objects outside the frame loop.
  void FinishDestroys() { DestroyPending(); }
  void DontDestroyOnLoad(SceneObject* o);
  // Spawns a template at its own pose, or at the given pose.
  SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
  SceneObject* Instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent = nullptr);

  const std::vector<SceneObject*>& roots() const { return roots_; }
  // Object by a "/A/B/#2" path from the roots (surviving objects included).
  SceneObject* FindPath(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  // Depth-first scene order of two objects of this engine (a parent comes before its children);
  // false when either is not in this engine's tree.
  bool Precedes(const SceneObject& a, const SceneObject& b) const;
  // The object is in this engine's tree (under one of its roots).
  bool Holds(const SceneObject& o) const;
  // Live components in scene order (depth first from the roots); `f` returns false to stop.
  void ForEachComponent(const std::function<bool(Component*)>& f, bool includeInactive = true) const;
  template <typename F>
  void VisitComponents(F&& f, bool includeInactive = true) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  Component* FindComponent(const TypeDesc* type, bool includeInactive = false) const;
  size_t CountComponents(const TypeDesc* type) const;

  // ---- routines and delayed calls ----
  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines(Component* owner);
  bool RoutineRunning(uint64_t id) const;
  void Invoke(Component* c, std::string_view method, double delay, double repeat);
  void CancelInvoke(Component* c, std::string_view method);  // empty: all of the component's
  bool IsInvoking(const Component* c, std::string_view method) const;
  void Resume(RoutineState& s);  // used by the scheduler phases and tests

  // ---- scenes ----
  const std::vector<std::string>& buildList() const { return buildList_; }
  void SetBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
  // Loads at the end of the current frame, like the game's own scene loads.
  void LoadScene(std::string_view nameOrIndex);
  void LoadScene(int buildIndex);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  // Replaces the scene now (between frames; the driver and tests use this). False and logged on error.
  bool LoadSceneNow(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  int activeSceneIndex() const;
  TemplateLibrary& templates() { return templates_; }
  const std::filesystem::path& contentDir() const { return options_.contentDir; }

  // Field values applied to every component of a type created from now on (after scene data,
  // before OnCreate).
  struct FieldOverride {
    const TypeDesc* type;
    std::string field;
    Json value;
  };
  void AddFieldOverride(FieldOverride o) { overrides_.push_back(std::move(o)); }
  void ApplyOverrides(Component* c);

  // Brings freshly built objects to life: OnCreate and OnEnable, OnStart queued.
  void Activate(const std::vector<SceneObject*>& newRoots);

  // Internal: hierarchy changes.
  void OnActiveChanged(SceneObject* o, bool nowActive);
  void OnEnabledChanged(Component* c);
  void RegisterComponent(Component* c);
  void ReparentRoot(SceneObject* o, bool isRootNow);

  // Runs a hook inside the engine's guard: an exception is logged with the component and hook.
  template <typename F>
  void Guard(Component* c, const char* hook, F&& f);
  void LogException(const Component* c, const char* hook, const char* what);

 private:
  struct Invocation {
    Component* target;
    Ref<Component> handle;
    std::string method;
    const MethodDesc* desc;
    double when;
    double repeat;  // <0: once
    bool cancelled;
  };

  template <typename F>
  static bool VisitObject(SceneObject* o, F& f, bool includeInactive);
  SceneObject* BuildFromTemplate(const Template& t);
  void AttachBuilt(SceneObject* o, Transform* parent);
  void FixedSteps();
  void RunStarts();
  void RunWaits(WaitKind kind);
  void RunInvokes();
  void DestroyPending();
  void UnloadScene();
  bool DoLoadScene(const std::string& nameOrIndex);
  // The scene a name or a build index stands for; an index outside the build list is logged.
  std::optional<std::string> SceneName(std::string_view nameOrIndex) const;
  void SetActiveRecursive(SceneObject* o, bool parentActive);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void UpdateRunnable(Component* c);
  void SetRunnable(Component* c, bool runnable);
  void JoinFrameLists(Component* c);
  // The components that take one hook, in the order they joined. Most of a scene stands inactive,
  // so a pass walks a packed copy of those that were runnable when last looked, taken again only
  // after some component's runnable state or the list changed. While nothing changes, every entry
  // of the copy is still runnable and still alive, so the pass is a plain loop of calls.
  struct FrameList {
    std::vector<Component*> items;
    std::vector<Component*> runnable;
    std::vector<uint32_t> runnableAt;  // each runnable entry's position in `items`
    uint64_t seen = ~0ull;             // runnableChanges_ when `runnable` was filled
  };
  template <void (Component::*Run)()>
  void RunFrameHook(FrameList& list, uint32_t hook, const char* name);
  void DropUnusedHooks(FrameList& list, uint32_t hook);

 public:
  // A default hook ran: its component leaves that hook's list at the end of the pass.
  void NoteUnusedHook(uint32_t hook) { unusedSeen_ |= hook; }

 private:
  EngineOptions options_;
  std::vector<EngineService*> services_;
  std::vector<std::string> buildList_{"splash", "home", "game"};

  // time
  double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0;
  bool platformHold_ = false;
  double timeScale_ = 1, fixedDeltaTime_ = 0.02, fixedAccumulator_ = 0, sceneLoadTime_ = 0;
  uint64_t frameCount_ = 0, physicsSteps_ = 0;
  int targetFrameRate_ = 60;
  bool inFixedStep_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  std::mt19937 rng_;

  // objects
  std::vector<SceneObject*> all_;
  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  FrameList updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Component*> pendingStart_;
  uint64_t runnableChanges_ = 0;
  bool listsDirty_ = false;
  uint32_t unusedSeen_ = 0;

  // routines
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::unordered_map<uint64_t, RoutineState*> routineIndex_;
  uint64_t nextRoutineId_ = 1;
  bool routinesDirty_ = false;
  std::vector<Invocation> invokes_;

  // scenes
  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
  TemplateLibrary templates_;
  std::vector<FieldOverride> overrides_;
};

// Short forms for game code.
struct Time {
  static double time() { return Engine::Get().time(); }
  static double unscaledTime() { return Engine::Get().unscaledTime(); }
  static double deltaTime() { return Engine::Get().deltaTime(); }
  static double unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
  static double timeScale() { return Engine::Get().timeScale(); }
  static void SetTimeScale(double s) { Engine::Get().SetTimeScale(s); }
  static double fixedDeltaTime() { return Engine::Get().fixedDeltaTime(); }
  static uint64_t frameCount() { return Engine::Get().frameCount(); }
  static double timeSinceLevelLoad() { return Engine::Get().timeSinceSceneLoad(); }
};

inline void Destroy(SceneObject* o) { Engine::Get().Destroy(o); }
inline void Destroy(Component* c) { Engine::Get().Destroy(c); }

// ---- templates over the engine --------------------------------------------------------------

template <typename F>
void Engine::Guard(Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogException(c, hook, e.what());
  } catch (...) {
    LogException(c, hook, "unknown exception");
  }
}

template <typename F>
bool Engine::VisitObject(SceneObject* o, F& f, bool includeInactive) {
  // Indices, not iterators: a visit may add components or children.
  if (!includeInactive && !o->activeInHierarchy_) return true;
  for (size_t i = 0; i < o->components_.size(); ++i)
    if (!f(o->components_[i].get())) return false;
  for (size_t i = 0; i < o->transform_->children_.size(); ++i)
    if (!VisitObject(&o->transform_->children_[i]->gameObject(), f, includeInactive)) return false;
  return true;
}

template <typename F>
void Engine::VisitComponents(F&& f, bool includeInactive) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (!VisitObject(roots_[i], f, includeInactive)) return;
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  VisitComponents(
      [&](Component* c) {
        found = ComponentAs<T>(c);
        return found == nullptr;
      },
      includeInactive);
  return found;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  VisitComponents(
      [&](Component* c) {
        if (auto* t = ComponentAs<T>(c)) out.push_back(t);
        return true;
      },
      includeInactive);
  return out;
}

template <typename T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  auto* c = Attach(std::make_unique<T>(), TypeRegistry::Of<T>());
  return static_cast<T*>(c);
}

}  // namespace platform
