/*
 * Turns JSON object descriptions into trees of SceneObjects linked through their Transforms. Build
 * is the recursive entry: it checks the depth, then hands a description with an "instance" key to
 * BuildInstance, which builds the template's object and lays the instance's changes over it, and
 * other descriptions to BuildObject, which applies keys in a fixed order and calls Build again for
 * model nodes and children. The shared ctx_ carries the file, object path and field named in error
 * messages, so these are put back or cleared after use. References queue in ctx_.pending while
 * building and are bound by ResolveRefs once their targets exist.
 */
#include "platform/engine/scene_builder.h"

#include "platform/engine/engine.h"

namespace platform {
namespace {
std::map<std::string, SceneBuilder::ObjectKeyHandler>& Handlers() {
  static std::map<std::string, SceneBuilder::ObjectKeyHandler> h;
  return h;
}

const char* kObjectKeys[] = {"name",     "tag",       "active", "layer", "transform", "components", "children",
                             "instance", "overrides", "model",  "parts", "comment",   nullptr};

SceneBuilder::ModelSource& Models() {
  static SceneBuilder::ModelSource source;
  return source;
}

// The node description at a slash path below `nodes` (a list of node descriptions), or null.
Json* NodeAt(Json& nodes, std::string_view path) {
  // Takes one segment per round: for "Body/Mesh" the first round finds "Body" and moves to its
  // "children", the second finds "Mesh" there. Of nodes with the same name the first wins. An
  // empty path skips the loop and yields null.
  Json* list = &nodes;
  Json* found = nullptr;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    found = nullptr;
    if (!list || !list->is_array()) return nullptr;
    for (Json& n : *list)
      if (n.is_object() && n.contains("name") && n["name"] == seg) {
        found = &n;
        break;
      }
    if (!found) return nullptr;
    list = found->contains("children") ? &(*found)["children"] : nullptr;
  }
  return found;
}

// Lays what a part description sets over a model node's description (see the header).
void MergePart(Json& node, const Json& part) {
  for (auto it = part.begin(); it != part.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "transform" && value.is_object() && node.contains("transform") && node["transform"].is_object()) {
      // Merged per key: a part that sets only "pos" leaves the node's "rot" and "scale" as the
      // model gave them.
      for (auto t = value.begin(); t != value.end(); ++t) node["transform"][t.key()] = t.value();
    } else if (key == "components" && value.is_array()) {
      Json& mine = node["components"];
      if (!mine.is_array()) mine = Json::array();
      for (const Json& c : value) {
        Json* same = nullptr;
        if (c.is_object() && c.contains("type"))
          for (Json& m : mine)
            if (m.is_object() && m.contains("type") && m["type"] == c["type"]) same = &m;
        // `same` is searched anew for each entry, because push_back may move the array's elements.
        // The search also sees entries pushed earlier in this loop, so a type listed twice in the
        // part becomes one merged component.
        if (!same) {
          mine.push_back(c);
          continue;
        }
        for (auto f = c.begin(); f != c.end(); ++f) (*same)[f.key()] = f.value();
      }
    } else if (key == "children" && value.is_array()) {
      Json& mine = node["children"];
      if (!mine.is_array()) mine = Json::array();
      for (const Json& c : value) mine.push_back(c);
    } else {
      node[key] = value;
    }
  }
}

bool IsObjectKey(const std::string& k) {
  for (const char** p = kObjectKeys; *p; ++p)
    if (k == *p) return true;
  return Handlers().count(k) > 0;
}

// Finds a child by name, the first match winning, or by zero-based position after '#': "#2" is the
// third child. With three children, "#12" passes 1 and gives up at 12, since more digits only make
// the index larger. A bare "#" or a non-digit gives null.
SceneObject* ChildBySegment(const std::vector<Transform*>& children, std::string_view seg) {
  if (!seg.empty() && seg[0] == '#') {
    size_t i = 0;
    if (seg.size() == 1) return nullptr;
    for (char ch : seg.substr(1)) {
      if (ch < '0' || ch > '9') return nullptr;
      i = i * 10 + size_t(ch - '0');
      if (i >= children.size()) return nullptr;  // also before a long number could wrap around
    }
    return i < children.size() ? &children[i]->gameObject() : nullptr;
  }
  for (Transform* t : children)
    if (t->gameObject().name() == seg) return &t->gameObject();
  return nullptr;
}
void ApplyLayer(SceneObject& o, const Json& layer, LoadContext& ctx) {
  try {
    o.SetLayer(IntegerFromJson<int>(layer));
  } catch (const LoadError& e) {
    ctx.field = "layer";
    ctx.Error(e.what());
    ctx.field.clear();
  }
}
}  // namespace

void SceneBuilder::RegisterObjectKey(std::string key, ObjectKeyHandler h) { Handlers()[std::move(key)] = std::move(h); }

void SceneBuilder::SetModelSource(ModelSource source) { Models() = std::move(source); }

// Fetches the model's node descriptions, merges "parts" into them, then builds each one as an
// ordinary child of `o`. The descriptions are held by value, so the merges touch this object's
// nodes only.
void SceneBuilder::BuildModel(SceneObject& o, const Json& j) {
  std::string field = ctx_.field;
  struct Restore {
    std::string& field;
    std::string saved;
    ~Restore() { field = saved; }
  } restore{ctx_.field, field};
  ctx_.field = "model";
  if (!j.contains("model")) {
    ctx_.field = "parts";
    ctx_.Error("\"parts\" needs a \"model\"");
    return;
  }
  if (!j["model"].is_string()) {
    ctx_.Error("expected the name of a model file, such as \"vehicles/van0\"");
    return;
  }
  const std::string name = j["model"].get<std::string>();
  std::string error;
  Json nodes = Models() ? Models()(name, &error) : Json();
  if (!nodes.is_array()) {
    ctx_.Error(error.empty() ? "models cannot be used here" : error);
    return;
  }
  if (j.contains("parts")) {
    ctx_.field = "parts";
    const Json& parts = j["parts"];
    if (!parts.is_object()) {
      ctx_.Error("expected {\"node path\": {...}}");
    } else {
      for (auto it = parts.begin(); it != parts.end(); ++it) {
        ctx_.field = "parts." + it.key();
        // Looked up anew for each part, because an earlier merge may have added children and so
        // moved nodes in memory. A part that fails is reported and the others still apply.
        Json* node = NodeAt(nodes, it.key());
        if (!node)
          ctx_.Error("the model \"" + EchoText(name) + "\" has no node \"" + EchoText(it.key()) + "\"");
        else if (!it.value().is_object())
          ctx_.Error("a part is described by an object");
        else
          MergePart(*node, it.value());
      }
    }
  }
  ctx_.field = field;
  for (const Json& n : nodes) Build(n, &o);
}

// An empty path gives `base` itself. A leading '/' takes the first segment from `roots`, by name
// or "#n"; the rest is walked the same way in both forms. With empty `roots`, as ApplyOverride
// passes, a path starting with '/' finds nothing.
SceneObject* FindRelative(const std::vector<SceneObject*>& roots, SceneObject* base, std::string_view path) {
  SceneObject* cur = base;
  if (!path.empty() && path[0] == '/') {
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    cur = nullptr;
    if (!seg.empty() && seg[0] == '#') {
      std::vector<Transform*> ts;
      for (auto* r : roots) ts.push_back(&r->transform());
      cur = ChildBySegment(ts, seg);
    } else {
      for (auto* r : roots)
        if (r->name() == seg) {
          cur = r;
          break;
        }
    }
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  // In this loop empty and "." segments stay in place and ".." goes to the parent: from A/B,
  // "../C" leads to A/C. Climbing above a top object gives null, which ends the walk.
  while (cur && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      Transform* p = cur->transform().parent();
      cur = p ? &p->gameObject() : nullptr;
      continue;
    }
    cur = ChildBySegment(cur->transform().children(), seg);
  }
  return cur;
}

SceneObject* SceneBuilder::Build(const Json& j, SceneObject* parent) {
  // Once the object limit is hit, each later call returns here, so a runaway build ends with one
  // error for it.
  if (tooMany_) return nullptr;
  // depth_ counts the Build calls in progress, so 64 nested levels succeed and the 65th is
  // refused. Model nodes and instances pass through here too.
  if (depth_ >= kMaxObjectDepth) {
    ctx_.Error("objects nested more than " + std::to_string(kMaxObjectDepth) + " deep (templates included)");
    return nullptr;
  }
  ++depth_;
  SceneObject* o = j.is_object() && j.contains("instance") ? BuildInstance(j, parent) : BuildObject(j, parent);
  --depth_;
  if (o && !parent) roots_.push_back(o);
  return o;
}

// Sets only the keys present, so on an instance or override the template's other values stay. Each
// key has its own try: a "pos" that throws is reported before its setter runs, while "rot" and
// "scale" still apply.
void SceneBuilder::ApplyTransform(SceneObject& o, const Json& t) {
  std::string field = ctx_.field;
  if (!t.is_object()) {
    ctx_.field = "transform";
    ctx_.Error("expected {\"pos\", \"rot\", \"scale\"}");
    ctx_.field = field;
    return;
  }
  Transform& tr = o.transform();
  for (auto it = t.begin(); it != t.end(); ++it) {
    ctx_.field = "transform." + it.key();
    try {
      if (it.key() == "pos") {
        Vec3 v;
        CodecOf<Vec3>()->Load(&v, it.value(), ctx_);
        tr.SetLocalPosition(v);
      } else if (it.key() == "rot") {
        Quat q;
        CodecOf<Quat>()->Load(&q, it.value(), ctx_);
        tr.SetLocalRotation(q);
      } else if (it.key() == "scale") {
        Vec3 v;
        CodecOf<Vec3>()->Load(&v, it.value(), ctx_);
        tr.SetLocalScale(v);
      } else {
        ctx_.Error("unknown transform key (use pos, rot, scale)");
      }
    } catch (const LoadError& e) {
      ctx_.Error(e.what());
    }
  }
  ctx_.field = field;
}

void SceneBuilder::ApplyObjectKeys(SceneObject& o, const Json& j) {
  // Handlers run in the order of their key names, since the loop walks the sorted map; where the
  // keys stand in the JSON makes no difference.
  for (auto& [key, handler] : Handlers())
    if (j.contains(key)) {
      ctx_.field = key;
      try {
        handler(o, j[key], ctx_);
      } catch (const LoadError& e) {
        ctx_.Error(e.what());
      }
      ctx_.field.clear();
    }
}

void SceneBuilder::ApplyComponents(SceneObject& o, const Json& list) {
  if (!list.is_array()) {
    ctx_.field = "components";
    ctx_.Error("expected a list of components");
    ctx_.field.clear();
    return;
  }
  static const char* skip[] = {"type", "enabled", nullptr};
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& cj = list[i];
    ctx_.field = "components[" + std::to_string(i) + "]";
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      ctx_.Error("a component needs a \"type\"");
      continue;
    }
    std::string typeName = cj["type"].get<std::string>();
    const TypeDesc* t = TypeRegistry::Find(typeName);
    if (!t || !t->isComponent || !t->create) {
      ctx_.Error("unknown component type \"" + EchoText(typeName) + "\"");
      continue;
    }
    // An object owns its Transform from construction, so none is added here. AddComponent returns
    // null only for a missing type or create function, both ruled out above, so a null `c` means
    // the entry named "Transform".
    Component* c = (typeName == "Transform") ? nullptr : o.AddComponent(t);
    if (!c) {
      ctx_.Error("\"Transform\" is set with the object's \"transform\" key");
      continue;
    }
    if (cj.contains("enabled")) {
      if (!cj["enabled"].is_boolean())
        ctx_.Error("\"enabled\" must be true or false");
      else
        c->SetEnabled(cj["enabled"].get<bool>());
    }
    ctx_.field = typeName;
    std::string saved = ctx_.field;
    ctx_.field.clear();
    LoadFields(t, c, cj, ctx_, skip);
    (void)saved;
  }
  ctx_.field.clear();
}

// Creates the object first and applies the keys afterwards, so a bad key costs an error but not
// the object; null is returned only before anything was created. The result is a raw pointer:
// until the engine adopts the tree, Discard is what frees it.
SceneObject* SceneBuilder::BuildObject(const Json& j, SceneObject* parent) {
  std::string savedPath = ctx_.objectPath;
  if (!j.is_object()) {
    ctx_.Error("an object description must be a JSON object");
    return nullptr;
  }
  if (tooMany_) return nullptr;
  if (++objects_ > kMaxObjects) {
    tooMany_ = true;
    ctx_.Error("more than " + std::to_string(kMaxObjects) +
               " objects in one build; do templates instance each other too often?");
    return nullptr;
  }
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Object";
  ctx_.objectPath = savedPath + "/" + name;
  auto* o = new SceneObject(name);
  if (parent) {
    o->transform().SetParentPointer(&parent->transform());
    parent->transform().children_.push_back(&o->transform());
  }
  SceneObject* savedObject = ctx_.object;
  ctx_.object = o;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!IsObjectKey(it.key())) {
      ctx_.field = it.key();
      ctx_.Error("unknown object key");
      ctx_.field.clear();
    }
  if (j.contains("tag")) {
    if (j["tag"].is_string())
      o->SetTag(j["tag"].get<std::string>());
    else
      ctx_.Error("\"tag\" must be a string");
  }
  if (j.contains("active")) {
    if (j["active"].is_boolean())
      o->activeSelf_ = j["active"].get<bool>();
    else
      ctx_.Error("\"active\" must be true or false");
  }
  if (j.contains("layer")) ApplyLayer(*o, j["layer"], ctx_);
  if (j.contains("transform")) ApplyTransform(*o, j["transform"]);
  ApplyObjectKeys(*o, j);
  if (j.contains("components")) ApplyComponents(*o, j["components"]);
  // Comes before "children", so the model's nodes take the first positions: with a model of two
  // root nodes, the object's first own child is "#2".
  if (j.contains("model") || j.contains("parts")) BuildModel(*o, j);
  if (j.contains("children")) {
    if (!j["children"].is_array())
      ctx_.Error("\"children\" must be a list");
    else
      for (auto& ch : j["children"]) Build(ch, o);
  }
  ctx_.object = savedObject;
  ctx_.objectPath = savedPath;
  return o;
}

// Builds the template's object under `parent`, binds the template's own references, then applies
// the instance's name, keys, overrides and children on top. A failed lookup or a cycle returns
// null with an error before an object is made.
SceneObject* SceneBuilder::BuildInstance(const Json& j, SceneObject* parent) {
  std::string savedPath = ctx_.objectPath;
  std::string named = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  // Errors about the instance itself name the object that instances it.
  struct PathScope {
    std::string& path;
    std::string saved;
    ~PathScope() { path = saved; }
  } scope{ctx_.objectPath, savedPath};
  if (!named.empty()) ctx_.objectPath = savedPath + "/" + named;
  if (!j["instance"].is_string()) {
    ctx_.field = "instance";
    ctx_.Error("expected a template path");
    ctx_.field.clear();
    return nullptr;
  }
  std::string path = j["instance"].get<std::string>();
  std::string error;
  auto data = ctx_.templates ? ctx_.templates->Get(path, &error) : nullptr;
  if (!data) {
    ctx_.field = "instance";
    ctx_.Error(error.empty() ? "templates cannot be used here" : error);
    ctx_.field.clear();
    return nullptr;
  }
  // The stack holds the templates now being built, so meeting one again would never end: A holding
  // B holding A reports "A -> B -> A". Comparing pointers works because TemplateLibrary returns
  // the cached data for a repeated path.
  for (auto* t : templateStack_)
    if (t == data.get()) {
      ctx_.field = "instance";
      std::string cycle;
      for (auto* s : templateStack_) cycle += s->path + " -> ";
      ctx_.Error("template cycle: " + cycle + EchoText(path));
      ctx_.field.clear();
      return nullptr;
    }
  // The template's own data reports errors against its own file.
  templateStack_.push_back(data.get());
  std::string savedFile = ctx_.file;
  ctx_.file = data->file;
  ctx_.objectPath.clear();
  std::vector<SceneObject*> savedRoots;
  savedRoots.swap(roots_);
  // Marks where this template's references begin. With 3 already queued and 2 added by the
  // template, entries 3 and 4 are cut out and resolved alone, and the first 3 stay queued for the
  // enclosing build.
  size_t firstPending = ctx_.pending.size();
  SceneObject* o = BuildObject(data->object, parent);
  if (o) {
    // References inside a template resolve within the template ("/" is its root object).
    std::vector<PendingRef> own(ctx_.pending.begin() + long(firstPending), ctx_.pending.end());
    ctx_.pending.resize(firstPending);
    std::swap(own, ctx_.pending);
    // Runs before the instance's name is applied, so a path such as "/Van/Door" matches the root
    // name written in the template, whatever the instance is called.
    ResolveRefs({o});
    std::swap(own, ctx_.pending);
  }
  roots_.swap(savedRoots);
  ctx_.file = savedFile;
  ctx_.objectPath = savedPath;
  // Popped before the instance's own children are built: they belong to the surrounding
  // description, so one of them may use this same template without forming a cycle.
  templateStack_.pop_back();
  if (!o) return nullptr;

  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : o->name();
  o->SetName(name);
  ctx_.objectPath = savedPath + "/" + name;
  SceneObject* savedObject = ctx_.object;
  ctx_.object = o;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!IsObjectKey(it.key()) || it.key() == "components" || it.key() == "model" || it.key() == "parts") {
      ctx_.field = it.key();
      ctx_.Error(it.key() == "components" ? "an instance changes components through \"overrides\""
                 : it.key() == "model" || it.key() == "parts"
                     ? "an instance changes its model's parts through \"overrides\""
                     : "unknown object key");
      ctx_.field.clear();
    }
  if (j.contains("tag") && j["tag"].is_string()) o->SetTag(j["tag"].get<std::string>());
  if (j.contains("active") && j["active"].is_boolean()) o->activeSelf_ = j["active"].get<bool>();
  if (j.contains("layer")) ApplyLayer(*o, j["layer"], ctx_);
  if (j.contains("transform")) ApplyTransform(*o, j["transform"]);
  // The handlers may already have run on this object for the template's own keys, so a handler has
  // to cope with a second call.
  ApplyObjectKeys(*o, j);
  // Comes after the instance's own keys, so an override with path "." wins over its "transform",
  // and before its children, so "#n" in a path counts only the children the template gave.
  if (j.contains("overrides")) {
    if (!j["overrides"].is_array())
      ctx_.Error("\"overrides\" must be a list");
    else
      for (auto& ov : j["overrides"]) ApplyOverride(*o, ov);
  }
  if (j.contains("children") && j["children"].is_array())
    for (auto& ch : j["children"]) Build(ch, o);
  ctx_.object = savedObject;
  ctx_.objectPath = savedPath;
  return o;
}

// {"path": "Body/Mesh", "type": "MeshRenderer", "fields": {...}} or {"path": "Light", "active": false}
void SceneBuilder::ApplyOverride(SceneObject& root, const Json& ov) {
  if (!ov.is_object()) {
    ctx_.Error("an override must be an object");
    return;
  }
  std::string path = ov.contains("path") && ov["path"].is_string() ? ov["path"].get<std::string>() : ".";
  SceneObject* target = FindRelative({}, &root, path);
  ctx_.field = "overrides";
  if (!target) {
    ctx_.Error("override path \"" + EchoText(path) + "\" names nothing in the template");
    ctx_.field.clear();
    return;
  }
  ctx_.field.clear();
  std::string savedPath = ctx_.objectPath;
  SceneObject* savedObject = ctx_.object;
  ctx_.objectPath = savedPath + (path == "." ? "" : "/" + path);
  ctx_.object = target;
  if (ov.contains("active") && ov["active"].is_boolean()) target->activeSelf_ = ov["active"].get<bool>();
  if (ov.contains("transform")) ApplyTransform(*target, ov["transform"]);
  if (ov.contains("tag") && ov["tag"].is_string()) target->SetTag(ov["tag"].get<std::string>());
  if (ov.contains("fields")) {
    std::string typeName = ov.contains("type") && ov["type"].is_string() ? ov["type"].get<std::string>() : "";
    const TypeDesc* t = TypeRegistry::Find(typeName);
    Component* c = t ? target->GetComponent(t) : nullptr;
    if (!c) {
      ctx_.field = "overrides";
      ctx_.Error("no component \"" + EchoText(typeName) + "\" to override");
      ctx_.field.clear();
    } else if (!ov["fields"].is_object()) {
      ctx_.Error("\"fields\" must be an object");
    } else {
      // Uses the component's actual type, not the named one: naming a base type can find a derived
      // component, whose additional fields are then accepted too.
      LoadFields(c->type(), c, ov["fields"], ctx_);
    }
  }
  if (ov.contains("components")) ApplyComponents(*target, ov["components"]);
  ctx_.objectPath = savedPath;
  ctx_.object = savedObject;
}

// Has to wait until the tree is complete, since a reference may name an object described later.
// Errors go straight into the list with the place kept in p.where, because ctx_ no longer
// describes where the reference stood.
void SceneBuilder::ResolveRefs(const std::vector<SceneObject*>& roots) {
  for (auto& p : ctx_.pending) {
    SceneObject* target = FindRelative(roots, p.base, p.path);
    if (!target) {
      ctx_.errors.push_back(p.where + ": the reference \"" + EchoText(p.path) + "\" names nothing");
      continue;
    }
    if (!p.codec->Assign(p.address, target, p.component))
      ctx_.errors.push_back(p.where + ": \"" + EchoText(p.path) + "\" has no " +
                            (p.component.empty() ? p.codec->typeName() : p.component));
  }
  ctx_.pending.clear();
}

void SceneBuilder::Discard(SceneObject* root) {
  if (!root) return;
  // Loops over a copy, because each child's Discard erases that child from this object's
  // children_.
  for (Transform* ch : std::vector<Transform*>(root->transform().children())) Discard(&ch->gameObject());
  if (Transform* p = root->transform().parent()) {
    // Without this a surviving parent would keep a pointer to the deleted transform.
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root->transform()), sib.end());
  }
  delete root;
}

}  // namespace platform
