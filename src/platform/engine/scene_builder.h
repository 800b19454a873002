// Builds object trees from scene data. Nothing built runs until the whole file has loaded
// without an error; then the engine adopts the trees into the scene.
//
// Models: an object with "model": "vehicles/van0" gets the model's nodes as its first children,
// each with the node's name, pose, mesh and material. "parts": {"Body": {...}, "WheelFL/Rim":
// {...}} adds to the node at that path what an object description would set: a component of a
// type the node already has (MeshFilter, MeshRenderer) takes the fields given, other components
// are added, transform keys, tag, active and layer replace the node's, and children are added
// after the node's own. A part path the model does not have is an error, so a template that
// names a node of its model is checked on every load.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/type_registry.h"

namespace platform {

class Engine;
class SceneObject;
class Transform;
struct TemplateData;

class SceneBuilder {
 public:
  // Objects one build may nest (template instances included) and create in all. Templates that
  // instance templates multiply; past these the build stops with one error instead of exhausting
  // the stack or the memory.
  static constexpr int kMaxObjectDepth = 64;
  static constexpr size_t kMaxObjects = 50000;

  using ObjectKeyHandler = std::function<void(SceneObject&, const Json&, LoadContext&)>;
  // Extra keys of an object description handled by a platform layer (e.g. "ui" for rect transforms).
  static void RegisterObjectKey(std::string key, ObjectKeyHandler h);

  // A model file's node tree as object descriptions, one per root node: {"name", "transform",
  // "components" (MeshFilter, MeshRenderer), "children"}. Null with *error set when the model
  // cannot be read. The media layer provides it; an object description names a model with
  // "model": "vehicles/van0" (content/models/vehicles/van0.glb).
  using ModelSource = std::function<Json(const std::string& model, std::string* error)>;
  static void SetModelSource(ModelSource source);

  SceneBuilder(Engine& engine, LoadContext& ctx) : engine_(engine), ctx_(ctx) {}

  // Builds one object description (with children and template instances). Returns the root, or
  // null when the description is unusable; smaller errors are collected in the context.
  SceneObject* Build(const Json& j, SceneObject* parent);
  // Resolves every reference collected while building; `roots` are the file's top objects.
  void ResolveRefs(const std::vector<SceneObject*>& roots);
  bool ok() const { return ctx_.errors.empty(); }

  // Destroys objects that were built but never adopted (no hooks run).
  static void Discard(SceneObject* root);

 private:
  SceneObject* BuildObject(const Json& j, SceneObject* parent);
  SceneObject* BuildInstance(const Json& j, SceneObject* parent);
  void ApplyTransform(SceneObject& o, const Json& t);
  void ApplyComponents(SceneObject& o, const Json& list);
  void ApplyObjectKeys(SceneObject& o, const Json& j);
  void ApplyOverride(SceneObject& root, const Json& ov);
  void BuildModel(SceneObject& o, const Json& j);

  Engine& engine_;
  LoadContext& ctx_;
  std::vector<const TemplateData*> templateStack_;
  std::vector<SceneObject*> roots_;
  int depth_ = 0;
  size_t objects_ = 0;
  bool tooMany_ = false;
};

// Finds an object by a path relative to `base` ("Child/Sub", "..", "./A", "#2") or from `roots`
// ("/Root/Child").
SceneObject* FindRelative(const std::vector<SceneObject*>& roots, SceneObject* base, std::string_view path);

}  // namespace platform
