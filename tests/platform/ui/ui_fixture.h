// A running engine with the UI types, a UI system on a 1920 x 1080 screen, a probe component whose
// methods record how they were called, and helpers to build UI trees from scene data.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"
#include "platform/ui/ui.h"

namespace platform::testing {

class UiProbe final : public Component {
 public:
  std::vector<std::string> calls;  // "Ping", "TakeInt 3", "At 960,540"...
  int i = 0;
  float f = 0;
  std::string s;
  bool b = false;
  std::vector<Vec2> positions;

  void Ping() { calls.push_back("Ping"); }
  void TakeInt(int v) {
    i = v;
    calls.push_back("TakeInt " + std::to_string(v));
  }
  void TakeFloat(float v) {
    f = v;
    calls.push_back("TakeFloat");
  }
  void TakeString(std::string v) {
    s = v;
    calls.push_back("TakeString " + v);
  }
  void TakeBool(bool v) {
    b = v;
    calls.push_back(v ? "TakeBool true" : "TakeBool false");
  }
  void Boom() { throw std::runtime_error("boom"); }
  void At() { positions.push_back(UiSystem::CurrentPointer().position); }
  void Note(std::string what) { calls.push_back(what); }

  static void Describe(TypeInfo<UiProbe>& t) {
    t.method("Ping", &UiProbe::Ping)
        .method("TakeInt", &UiProbe::TakeInt)
        .method("TakeFloat", &UiProbe::TakeFloat)
        .method("TakeString", &UiProbe::TakeString)
        .method("TakeBool", &UiProbe::TakeBool)
        .method("Boom", &UiProbe::Boom)
        .method("At", &UiProbe::At)
        .method("Note", &UiProbe::Note);
  }
};

// A canvas object holding `children`, as one scene-data object.
inline Json CanvasWith(const Json& children, int sortOrder = 0, const std::string& name = "Canvas") {
  return {{"name", name},
          {"components", Json::array({{{"type", "Canvas"}, {"sortOrder", sortOrder}}})},
          {"children", children}};
}

// A box with an image: centre anchor, given position and size.
inline Json Box(const std::string& name, Vec2 pos, Vec2 size, Json extra = Json::array(),
                Json children = Json::array()) {
  Json components = Json::array({{{"type", "Image"}}});
  for (auto& c : extra) components.push_back(c);
  return {{"name", name},
          {"ui", {{"pos", {pos.x, pos.y}}, {"size", {size.x, size.y}}}},
          {"components", components},
          {"children", children}};
}

struct UiTypes {
  UiTypes() {
    RegisterUiTypes();
    TypeRegistry::Register<UiProbe>("UiProbe");
    Log::Clear();
  }
};

class UiTest : public ::testing::Test {
 protected:
  UiTypes types_;
  Engine engine;
  UiSystem ui{engine};

  // Builds the objects of a scene-data list and brings them to life; the load must succeed.
  std::vector<SceneObject*> Load(const Json& objects) {
    std::vector<std::string> errors;
    auto roots = Build(objects, errors);
    for (auto& e : errors) ADD_FAILURE() << e;
    return roots;
  }
  // The load errors of a scene-data list (nothing is kept).
  std::vector<std::string> LoadErrors(const Json& objects) {
    std::vector<std::string> errors;
    Build(objects, errors);
    return errors;
  }

  SceneObject* Find(const std::string& path) {
    SceneObject* o = engine.FindPath(path);
    if (!o) ADD_FAILURE() << "nothing at " << path;
    return o;
  }
  template <typename T>
  T* Get(const std::string& path) {
    SceneObject* o = Find(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (o && !c) ADD_FAILURE() << path << " has no such component";
    return c;
  }

 private:
  std::vector<SceneObject*> Build(const Json& objects, std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = "test";
    SceneBuilder b(engine, ctx);
    std::vector<SceneObject*> roots;
    for (auto& o : objects)
      if (SceneObject* r = b.Build(o, nullptr)) roots.push_back(r);
    b.ResolveRefs(roots);
    errors = ctx.errors;
    if (!errors.empty()) {
      for (auto* r : roots) SceneBuilder::Discard(r);
      return {};
    }
    engine.Activate(roots);
    return roots;
  }
};

inline void ExpectNear(Vec2 got, Vec2 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

}  // namespace platform::testing
