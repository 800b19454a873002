#include "platform/render/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"

namespace platform::render {

namespace {
// Bodies and vehicles, by the names their layers register them under; a type that is not
// registered in this build is simply never seen.
constexpr const char* kCasterTypeNames[] = {"Rigidbody", "CarController", "VehiclePhysics", "VehicleController"};
}  // namespace

// glm indexes by column first, so each r gathers one row. A clip-space point is inside when -w <=
// x <= w, and likewise for y and z. Row 3 plus row 0 dotted with the point is w + x, which gives
// the left plane; the difference gives the right one.
Frustum Frustum::FromMatrix(const Mat4& m) {
  Frustum f;
  glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : f.planes) {
    float len = glm::length(glm::vec3(p));
    // Dividing all four parts leaves the plane where it is and turns its result into a true
    // distance. A zero normal is left as it is, which avoids a division by zero.
    if (len > 0) p /= len;
  }
  return f;
}

// r is how far the box reaches along the plane normal. With n = (1, 0, 0), p.w = 5 and e.x = 1, a
// centre at x = -5.5 gives -0.5 and stays, while x = -7 gives -2, below -1, and is rejected. The
// test is conservative: a box outside near a corner of the frustum can still pass, but a visible
// one is not dropped.
bool Frustum::Intersects(const Vec3& c, const Vec3& e) const {
  for (const auto& p : planes) {
    glm::vec3 n(p);
    float r = e.x * std::fabs(n.x) + e.y * std::fabs(n.y) + e.z * std::fabs(n.z);
    if (glm::dot(n, c) + p.w < -r) return false;
  }
  return true;
}

QualitySetup QualityFor(int level) {
  QualitySetup q;
  q.level = std::clamp(level, 1, 3);
  switch (q.level) {
    case 1:
      q.shadowMap = false;
      q.shadowSize = 0;
      q.shadowTaps = 0;
      q.samples = 1;
      q.drawDistance = 160;
      break;
    case 2:
      q.shadowSize = 1024;
      q.shadowRadius = 35;
      q.shadowTaps = 1;
      q.samples = 2;
      q.drawDistance = 260;
      break;
    default:
      q.shadowSize = 2048;
      q.shadowRadius = 45;
      q.shadowTaps = 4;
      q.samples = 4;
      q.drawDistance = 400;
      break;
  }
  return q;
}

QualitySetup ForSoftwareRenderer(QualitySetup q) {
  // Measured on the software rasteriser at 1280x720 on two cores: multisampling costs more than
  // the whole rest of the frame (2x adds about 23 ms), and the lit pass is fill-bound, so the 3D
  // view is drawn smaller and scaled up instead; the shadows and the reach stay the quality's.
  // Medium draws 768x432 of a 1280x720 window (0.7, 896x504, left it about 3 ms over a 60 Hz
  // frame there), a little softer; high draws 896x504 (0.7: 0.75, 960x540, was about 26 ms there).
  q.samples = 1;
  q.renderScale = std::min(q.renderScale, q.level >= 3 ? 0.7f : 0.6f);
  // A map of 2048 texels a side costs about 4 ms more than one of 1024 there; high quality keeps
  // its four filtered taps over the coarser texels, so its edges stay soft. Medium's one tap reads
  // a map of 512 (about 14 cm a texel over its 35 m), a little softer again, for some 5 % of its
  // frame.
  q.shadowSize = std::min(q.shadowSize, q.level >= 3 ? 1024 : 512);
  return q;
}

void TransformBounds(const Mat4& m, const Bounds& b, Vec3& center, Vec3& extents) {
  Vec3 c = b.center(), e = b.extents();
  center = Vec3(m * glm::vec4(c, 1));
  glm::mat3 a(m);
  // Absolute values add up the reach of each local axis, so the result encloses the turned box. A
  // quarter turn about y takes extents (2, 1, 3) to (3, 1, 2).
  extents = {std::fabs(a[0][0]) * e.x + std::fabs(a[1][0]) * e.y + std::fabs(a[2][0]) * e.z,
             std::fabs(a[0][1]) * e.x + std::fabs(a[1][1]) * e.y + std::fabs(a[2][1]) * e.z,
             std::fabs(a[0][2]) * e.x + std::fabs(a[1][2]) * e.y + std::fabs(a[2][2]) * e.z};
}

namespace {
constexpr int kRoundSegments = 16;
// How far a coarse outline may lie inside the fine one on screen, in pixels: well under the
// half pixel that decides whether a pixel's centre is covered.
constexpr float kCoarseStep = 0.4f;

// A cylinder whose flat ends are fans from a rim corner: two triangles fewer at each end, and the
// same picture, as an end's normal is one and its UVs follow its positions linearly. The centre
// vertex stays (unused) so that the vertex arrays are the primitive's own.
std::shared_ptr<Mesh> RoundCopy(int n) {
  auto m = Mesh::Cylinder(0.5f, 2, n);
  m->indices.resize(size_t(n) * 6);
  uint32_t side = uint32_t(2 * (n + 1));
  for (int top = 1; top >= 0; --top) {
    uint32_t rim = side + (top ? 0u : uint32_t(n + 1)) + 1;
    for (uint32_t i = 1; i + 1 < uint32_t(n); ++i) {
      if (top)
        m->indices.insert(m->indices.end(), {rim, rim + i + 1, rim + i});
      else
        m->indices.insert(m->indices.end(), {rim, rim + i, rim + i + 1});
    }
  }
  m->name = "round " + std::to_string(n);
  return m;
}
}  // namespace

FrameBuilder::FrameBuilder() : round_(Mesh::Cylinder(0.5f, 2, kRoundSegments)) {
  // An n-sided outline lies at most r (1 - cos(pi / n)) inside the circle through its corners,
  // and so inside the fine one.
  for (int n : {8, 12}) coarse_.push_back({RoundCopy(n), kCoarseStep / (1 - std::cos(glm::pi<float>() / float(n)))});
  coarse_.push_back({RoundCopy(kRoundSegments), std::numeric_limits<float>::infinity()});
}

namespace {
template <typename T>
void HashBytes(uint64_t& h, const std::vector<T>& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  for (size_t i = 0, n = v.size() * sizeof(T); i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  // Mixing in the length makes an empty array count too, and separates one array's bytes from the
  // next one's.
  h = (h ^ v.size()) * 1099511628211ull;
}

// Whether `a` is `b` stretched by *scale about the origin, and draws as `b` under that scale: the
// same indices, UVs and normals, and each normal kept in its direction by the stretch, by the same
// factor at the three corners of every triangle (so the shader's interpolated and normalised
// normal is the same as well). Rounding is what may differ.
bool StretchOf(const Mesh& a, Vec3 reachA, const Mesh& b, Vec3 reachB, Vec3* scale) {
  if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.uvs != b.uvs || a.normals != b.normals ||
      a.colors != b.colors)
    return false;
  Vec3 s{1, 1, 1};
  for (int k = 0; k < 3; ++k) {
    if (reachB[k] == 0) {
      if (reachA[k] != 0) return false;
      continue;
    }
    s[k] = reachA[k] / reachB[k];
    if (!(s[k] >= 1e-3f && s[k] <= 1e3f)) return false;
  }
  const float kClose = 4e-6f;
  for (size_t i = 0; i < a.vertices.size(); ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs(b.vertices[i][k] * s[k] - a.vertices[i][k]) > kClose * reachA[k]) return false;
  if (s == Vec3(1, 1, 1)) {
    *scale = s;
    return true;
  }
  auto same = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * std::max(x, y); };
  // The factor a normal's length changes by (its direction must not), or 0 when it would turn.
  bool hasNormals = a.normals.size() == a.vertices.size();
  auto factor = [&](uint32_t v) {
    Vec3 n = hasNormals ? a.normals[v] : Vec3(0, 1, 0);
    float f = 0;
    for (int k = 0; k < 3; ++k) {
      if (n[k] == 0) continue;
      if (f != 0 && !same(f, s[k])) return 0.f;
      f = s[k];
    }
    return f;
  };
  for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
    float f0 = factor(a.indices[t]), f1 = factor(a.indices[t + 1]), f2 = factor(a.indices[t + 2]);
    if (f0 == 0 || f1 == 0 || f2 == 0 || !same(f0, f1) || !same(f0, f2)) return false;
  }
  *scale = s;
  return true;
}

// The most pixels a box can reach on screen from its centre (its bounding sphere's radius at its
// depth); unbounded where the view is not a perspective one or the eye is inside the sphere.
float ScreenReach(const ViewSetup& v, Vec2 viewport, const Vec3& center, const Vec3& extents) {
  float radius = glm::length(extents);
  float depth = -(v.view * glm::vec4(center, 1)).z;
  if (v.projection[3][3] != 0 || depth <= radius) return std::numeric_limits<float>::infinity();
  return radius * std::max(v.projection[0][0] * viewport.x, v.projection[1][1] * viewport.y) * 0.5f / (depth - radius);
}

// The same object as a weak reference names, without the atomic traffic of lock().
template <typename T>
bool SameOwner(const std::weak_ptr<T>& w, const std::shared_ptr<T>& s) {
  // Neither ordered before the other means both share one control block. The weak reference keeps
  // that block from being reused, so a new object at a freed address is still told apart.
  return !w.owner_before(s) && !s.owner_before(w);
}

}  // namespace

FrameBuilder::MeshPrint& FrameBuilder::PrintOf(const std::shared_ptr<Mesh>& mesh) {
  MeshPrint& p = prints_[mesh.get()];
  if (!SameOwner(p.owner, mesh) || p.revision != mesh->revision() || p.hash == 0) {
    p = MeshPrint{};
    p.owner = mesh;
    p.revision = mesh->revision();
    for (const Vec3& v : mesh->vertices) p.reach = glm::max(p.reach, glm::abs(v));
    // The fingerprint leaves out size: positions count relative to the mesh's reach, coarsely
    // enough that stretched copies share it (StretchOf decides).
    std::vector<int32_t> shape(mesh->vertices.size() * 3);
    for (size_t i = 0; i < mesh->vertices.size(); ++i)
      for (int k = 0; k < 3; ++k)
        shape[i * 3 + k] = p.reach[k] > 0 ? int32_t(std::lround(mesh->vertices[i][k] / p.reach[k] * 4096)) : 0;
    uint64_t h = 1469598103934665603ull;
    HashBytes(h, shape);
    HashBytes(h, mesh->normals);
    HashBytes(h, mesh->uvs);
    HashBytes(h, mesh->colors);
    HashBytes(h, mesh->indices);
    p.hash = h | 1;
  }
  return p;
}

const std::shared_ptr<Mesh>* FrameBuilder::BatchMesh(const std::shared_ptr<Mesh>& mesh, float pixels, Vec3& scale) {
  scale = Vec3(1, 1, 1);
  MeshPrint& p = PrintOf(mesh);
  if (p.round < 0) {
    const MeshPrint& r = PrintOf(round_);
    p.round = StretchOf(*mesh, p.reach, *round_, r.reach, &p.roundScale) ? 1 : 0;
  }
  if (p.round)
    for (const Coarse& c : coarse_)
      if (pixels <= c.maxPixels) {
        scale = p.roundScale;
        return &c.mesh;
      }
  auto& seen = framesMeshes_[p.hash];
  for (const std::shared_ptr<Mesh>* other : seen) {
    if (other->get() == mesh.get()) return other;
    // Equal fingerprints are checked once, then remembered until either mesh changes.
    const std::shared_ptr<Mesh>& o = *other;
    if (SameOwner(p.twin, o) && p.twinRevision == o->revision()) {
      scale = p.twinScale;
      return other;
    }
    if (SameOwner(p.stranger, o) && p.strangerRevision == o->revision()) continue;
    if (StretchOf(*mesh, p.reach, *o, PrintOf(o).reach, &scale)) {
      p.twin = o;
      p.twinRevision = o->revision();
      p.twinScale = scale;
      return other;
    }
    p.stranger = o;
    p.strangerRevision = o->revision();
  }
  seen.push_back(&mesh);
  return &mesh;
}

const FrameBuilder::Look& FrameBuilder::LookOf(const std::shared_ptr<Material>& m) {
  Look& l = looks_[m.get()];
  if (SameOwner(l.owner, m) && l.revision == m->revision()) return l;
  l.owner = m;
  l.revision = m->revision();
  l.color = m->color();
  Vec2 s = m->GetTextureScale("_MainTex"), o = m->mainTextureOffset();
  l.uvTransform = {s.x, s.y, o.x, o.y};
  const std::string& shader = m->shader();
  l.lighting = shader == "unlit" || shader == "ui" ? 0.f : 1.f;
  l.texture = m->mainTexture().get();
  l.surface = m->surface;
  return l;
}

void FrameBuilder::Walk(const Engine& engine) {
  walked_ = &engine;
  walkedVersion_ = HierarchyVersion();
  nodes_.clear();
  nodeIndex_.clear();
  entries_.clear();
  lights_.clear();
  particleSystems_.clear();
  casters_.clear();
  casterIndex_.clear();
  casterTypes_.clear();
  for (const char* n : kCasterTypeNames)
    if (const TypeDesc* t = TypeRegistry::Find(n)) casterTypes_.push_back(t);

  std::vector<MeshRenderer*> renderers;
  const TypeDesc* rendererType = TypeRegistry::Of<MeshRenderer>();
  const TypeDesc* lightType = TypeRegistry::Of<Light>();
  const TypeDesc* particleType = TypeRegistry::Of<ParticleSystem>();
  const TypeDesc* filterType = TypeRegistry::Of<MeshFilter>();
  // The kinds looked for are final, so they are told apart by their registered type, not by
  // dynamic_cast, which compares type names as strings on every miss.
  auto visit = [&](Component* c) {
    if (!c->enabled()) return true;
    const TypeDesc* type = c->type();
    if (type == rendererType) {
      renderers.push_back(static_cast<MeshRenderer*>(c));
    } else if (type == lightType) {
      lights_.push_back(static_cast<Light*>(c));
    } else if (type == particleType) {
      particleSystems_.push_back(static_cast<ParticleSystem*>(c));
    } else if (!casterTypes_.empty() &&
               std::find(casterTypes_.begin(), casterTypes_.end(), type) != casterTypes_.end()) {
      SceneObject* o = &c->gameObject();
      if (casterIndex_.emplace(o, casters_.size()).second) casters_.push_back({o});
    }
    return true;
  };
  engine.VisitComponents(visit, false);

  for (MeshRenderer* r : renderers) {
    auto* f = static_cast<MeshFilter*>(r->gameObject().GetComponent(filterType));
    if (!f) continue;
    Entry e;
    e.renderer = r;
    e.filter = f;
    e.node = NodeOf(r->transform());
    for (Transform* t = &r->transform(); t && !casters_.empty(); t = t->parent()) {
      auto it = casterIndex_.find(&t->gameObject());
      if (it == casterIndex_.end()) continue;
      e.caster = int(it->second);
      break;
    }
    entries_.push_back(e);
  }
  for (Caster& k : casters_) {
    auto it = nodeIndex_.find(&k.object->transform());
    if (it != nodeIndex_.end()) k.node = it->second;
  }
}

int FrameBuilder::NodeOf(const Transform& t) {
  if (auto it = nodeIndex_.find(&t); it != nodeIndex_.end()) return it->second;
  int parent = t.parent() ? NodeOf(*t.parent()) : -1;
  Node n;
  n.transform = &t;
  n.parent = parent;
  nodes_.push_back(n);
  int i = int(nodes_.size()) - 1;
  nodeIndex_.emplace(&t, i);
  return i;
}

void FrameBuilder::UpdateNodes() {
  ++stamp_;
  // The versions are read in a loop of their own: the transforms are mostly out of the cache, and
  // with nothing else in the loop their loads overlap.
  versions_.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) versions_[i] = nodes_[i].transform->version();
  // Parents come first, so a parent rebuilt this update is seen by its children.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    uint64_t version = versions_[i];
    bool parentMoved = n.parent >= 0 && nodes_[size_t(n.parent)].stamp == stamp_;
    if (!parentMoved && version == n.version && n.stamp != 0) continue;
    // The same products, in the same order, as Transform::localToWorld.
    n.world = n.parent >= 0 ? nodes_[size_t(n.parent)].world * n.transform->localMatrix() : n.transform->localMatrix();
    n.version = version;
    n.stamp = stamp_;
  }
}

const Mat4& FrameBuilder::CasterInverse(Caster& k) {
  const Node& n = nodes_[size_t(k.node)];
  if (k.inverseStamp != n.stamp) {
    k.worldToLocal = glm::inverse(n.world);
    k.inverseStamp = n.stamp;
  }
  return k.worldToLocal;
}

template <typename Less>
void FrameBuilder::SortDraws(std::vector<MeshDraw>& draws, bool stable, Less less) {
  // Small keys are sorted rather than the draws themselves, which are large; the order follows
  // from the comparisons alone, so it is the same.
  keys_.clear();
  for (size_t i = 0; i < draws.size(); ++i) {
    const MeshDraw& d = draws[i];
    keys_.push_back({d.queue, d.order, uint32_t(i), d.mirrored, d.surface, d.distance, d.texture, d.batchMeshPtr(),
                     d.materialPtr(), d.meshPtr()});
  }
  if (stable)
    std::stable_sort(keys_.begin(), keys_.end(), less);
  else
    std::sort(keys_.begin(), keys_.end(), less);
  sorted_.clear();
  for (const SortKey& k : keys_) sorted_.push_back(draws[k.index]);
  draws.swap(sorted_);
}

void FrameBuilder::Build(const Engine& engine, Vec2 viewport, FramePlan& out) {
  out.opaque.clear();
  out.transparent.clear();
  out.shadows.clear();
  out.particles.clear();
  out.casters.clear();
  out.culled = 0;
  out.sun = SunSetup{};
  out.quality = software_ ? ForSoftwareRenderer(QualityFor(quality_)) : QualityFor(quality_);
  const QualitySetup& q = out.quality;

  ViewSetup& v = out.view;
  v = ViewSetup{};
  Vec3 forward = glm::normalize(Vec3(0, -3, 8));
  float aspect = viewport.y > 0 ? viewport.x / viewport.y : 16.f / 9.f;
  if (Camera* cam = Camera::main()) {
    v.hasCamera = true;
    v.view = cam->viewMatrix();
    v.projection = cam->projectionMatrix(aspect);
    v.background = cam->backgroundColor;
    v.nearPlane = cam->nearClipPlane;
    v.farPlane = cam->farClipPlane;
    const Transform& t = cam->transform();
    v.eye = t.position();
    v.right = t.right();
    v.up = t.up();
    forward = t.forward();
  } else {
    v.view = glm::lookAt(glm::vec3(0, 3, -8), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    v.projection = glm::perspective(glm::radians(60.f), aspect, 0.3f, 1000.f);
    v.eye = {0, 3, -8};
  }
  v.viewProjection = v.projection * v.view;
  Frustum frustum = Frustum::FromMatrix(v.viewProjection);

  if (walked_ != &engine || walkedVersion_ != HierarchyVersion()) Walk(engine);
  UpdateNodes();

  for (Light* l : lights_) {
    if (l->type != LightType::Directional) continue;
    out.sun.direction = glm::normalize(l->transform().forward());
    out.sun.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    break;
  }
  if (q.shadowMap) PlanShadowMap(out, forward);
  Frustum sunFrustum = Frustum::FromMatrix(out.sun.shadowViewProj);
  for (ParticleSystem* p : particleSystems_)
    if (p->particleCount() > 0) out.particles.push_back(p);
  for (Caster& k : casters_) {
    k.localMin = Vec3(1e30f);
    k.localMax = Vec3(-1e30f);
    k.any = false;
  }

  for (auto& [hash, list] : framesMeshes_) list.clear();
  if (framesMeshes_.size() > 4096) framesMeshes_.clear();
  if (prints_.size() > 4096) std::erase_if(prints_, [](const auto& kv) { return kv.second.owner.expired(); });
  if (looks_.size() > 4096) std::erase_if(looks_, [](const auto& kv) { return kv.second.owner.expired(); });

  // Renderers, filters and meshes lie all over the heap and are mostly out of the cache by the
  // time a frame is planned: asked for up front, their loads overlap instead of queueing.
  for (const Entry& e : entries_) {
    __builtin_prefetch(e.filter);
    __builtin_prefetch(e.renderer);
  }
  for (const Entry& e : entries_)
    if (const Mesh* m = e.filter->sharedMesh.get()) {
      __builtin_prefetch(&m->indices);
      __builtin_prefetch(&m->bounds);
    }
  uint32_t order = 0;
  casterBoxes_.clear();
  float lowestSeen = std::numeric_limits<float>::infinity();
  for (Entry& e : entries_) {
    const std::shared_ptr<Mesh>& mesh = e.filter->sharedMesh;
    if (!mesh || mesh->indices.empty()) continue;
    MeshRenderer* r = e.renderer;
    const Node& node = nodes_[size_t(e.node)];
    const Mat4& model = node.world;
    if (e.stamp != node.stamp || e.mesh != mesh.get() || !(e.bounds.min == mesh->bounds.min) ||
        !(e.bounds.max == mesh->bounds.max)) {
      e.stamp = node.stamp;
      e.mesh = mesh.get();
      e.bounds = mesh->bounds;
      TransformBounds(model, e.bounds, e.center, e.extents);
      e.mirrored = glm::determinant(glm::mat3(model)) < 0;
      if (e.caster >= 0) {
        Mat4 toCaster = CasterInverse(casters_[size_t(e.caster)]) * model;
        const Bounds& b = e.bounds;
        e.casterMin = Vec3(1e30f);
        e.casterMax = Vec3(-1e30f);
        for (int i = 0; i < 8; ++i) {
          Vec3 p((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
          Vec3 q = Vec3(toCaster * glm::vec4(p, 1));
          e.casterMin = glm::min(e.casterMin, q);
          e.casterMax = glm::max(e.casterMax, q);
        }
      }
    }

    // The nearest body above (or on) this renderer gathers its box for the shadow.
    if (e.caster >= 0 && r->castShadows) {
      Caster& k = casters_[size_t(e.caster)];
      k.localMin = glm::min(k.localMin, e.casterMin);
      k.localMax = glm::max(k.localMax, e.casterMax);
      k.any = true;
    }

    float dist = glm::length(e.center - v.eye);
    bool seen = frustum.Intersects(e.center, e.extents) && dist - glm::length(e.extents) <= q.drawDistance;
    // Flat things (ground, roads, markings) only receive: their shadow would lie under themselves.
    bool casts =
        q.shadowMap && r->castShadows && e.extents.y > 0.04f &&
        std::any_of(r->materials.begin(), r->materials.end(), [](const auto& m) { return m && !m->transparent; }) &&
        sunFrustum.Intersects(e.center, e.extents);
    if (seen) lowestSeen = std::min(lowestSeen, e.center.y - e.extents.y);
    if (!seen && !casts) {
      out.culled += int(std::max<size_t>(1, r->materials.size()));
      continue;
    }
    MeshDraw base;
    base.mesh = &mesh;
    base.batchMesh = BatchMesh(mesh, ScreenReach(v, viewport, e.center, e.extents), base.batchScale);
    base.model = model;
    base.distance = dist;
    base.mirrored = e.mirrored;
    if (casts) {
      out.casters.push_back(base);
      casterBoxes_.push_back({e.center, e.extents});
    }
    if (!seen) {
      out.culled += int(std::max<size_t>(1, r->materials.size()));
      continue;
    }
    if (r->materials.empty()) {
      base.order = order++;
      out.opaque.push_back(base);
      continue;
    }
    // Every material slot draws the whole mesh: extra slots are layers over the body.
    for (const auto& m : r->materials) {
      MeshDraw d = base;
      d.order = order++;
      if (m) {
        const Look& look = LookOf(m);
        d.material = &m;
        d.texture = look.texture;
        d.color = look.color;
        d.uvTransform = look.uvTransform;
        d.lighting = look.lighting;
        d.surface = look.surface;
        d.queue = m->renderQueue;
      }
      if (m && m->transparent)
        out.transparent.push_back(d);
      else
        out.opaque.push_back(d);
    }
  }

  for (const Caster& k : casters_) {
    if (!k.any || q.shadowMap) continue;
    const Mat4& m = nodes_[size_t(k.node)].world;
    Vec3 localCenter = (k.localMin + k.localMax) * 0.5f;
    Vec3 half = (k.localMax - k.localMin) * 0.5f;
    Vec3 bottom = Vec3(m * glm::vec4(localCenter.x, k.localMin.y, localCenter.z, 1));
    Vec3 ax = Vec3(m * glm::vec4(half.x * 1.15f, 0, 0, 0));
    Vec3 az = Vec3(m * glm::vec4(0, 0, half.z * 1.15f, 0));
    ax.y = 0;
    az.y = 0;
    if (glm::length(ax) < 1e-4f || glm::length(az) < 1e-4f) continue;
    Vec3 c{bottom.x, bottom.y + 0.03f, bottom.z};
    Vec3 e{std::fabs(ax.x) + std::fabs(az.x), 0.05f, std::fabs(ax.z) + std::fabs(az.z)};
    if (!frustum.Intersects(c, e)) continue;
    out.shadows.push_back({c, ax, az, 0.45f});
  }

  KeepCastersShadingTheView(out, frustum, lowestSeen);

  // Draws join the lists in scene order, so ending on the order gives what a stable sort gives.
  SortDraws(out.opaque, false, [](const SortKey& a, const SortKey& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.surface != b.surface) return a.surface < b.surface;
    if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
    if (a.batchMesh != b.batchMesh) return std::less<const Mesh*>()(a.batchMesh, b.batchMesh);
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
    if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
    return a.order < b.order;
  });
  SortDraws(out.casters, false, [](const SortKey& a, const SortKey& b) {
    if (a.batchMesh != b.batchMesh) return std::less<const Mesh*>()(a.batchMesh, b.batchMesh);
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.order < b.order;
  });
  // The distance test is not a strict order, so this one stays stable.
  SortDraws(out.transparent, true, [](const SortKey& a, const SortKey& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Layers of one body share the distance; their slot order keeps dirt under soap.
    if (std::fabs(a.distance - b.distance) > 1e-4f) return a.distance > b.distance;
    return a.order < b.order;
  });
}

void FrameBuilder::KeepCastersShadingTheView(FramePlan& out, const Frustum& view, float lowestSeen) const {
  // Every point a caster shades on something seen lies in its box swept along the sunlight down to
  // the lowest thing in view, and in the view: a caster whose sweep misses the view draws into the
  // map for nothing. A sun near the horizon sweeps too far to be worth the test.
  const Vec3 d = out.sun.direction;
  if (d.y > -0.05f) return;
  size_t kept = 0;
  for (size_t i = 0; i < out.casters.size(); ++i) {
    const CasterBox& b = casterBoxes_[i];
    float drop = std::max(0.f, b.center.y + b.extents.y - lowestSeen) / -d.y;
    Vec3 moved = b.center + d * drop;
    Vec3 lo = glm::min(b.center, moved) - b.extents, hi = glm::max(b.center, moved) + b.extents;
    if (!view.Intersects((lo + hi) * 0.5f, (hi - lo) * 0.5f)) continue;
    out.casters[kept++] = out.casters[i];
  }
  out.casters.resize(kept);
}

void FrameBuilder::PlanShadowMap(FramePlan& out, const Vec3& forward) const {
  const QualitySetup& q = out.quality;
  SunSetup& sun = out.sun;
  float r = q.shadowRadius;
  // The map covers a disc ahead of the eye on the ground (most of what the view shows near by),
  // seen from the sun. Its centre moves in whole texels, so that edges do not crawl as the view
  // moves.
  Vec3 flat{forward.x, 0, forward.z};
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0, 0, 1);
  Vec3 focus = out.view.eye + flat * (r * 0.6f);
  focus.y = 0;
  Vec3 d = sun.direction;
  Vec3 up = std::fabs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAt(glm::vec3(0), glm::vec3(d), glm::vec3(up));
  float texel = 2 * r / float(std::max(q.shadowSize, 1));
  glm::vec4 f = lightView * glm::vec4(focus, 1);
  f.x = std::floor(f.x / texel) * texel;
  f.y = std::floor(f.y / texel) * texel;
  // Depth from 4r toward the sun to 2r beyond the focus: tall things stay inside.
  Mat4 proj = glm::ortho(f.x - r, f.x + r, f.y - r, f.y + r, -f.z - 4 * r, -f.z + 2 * r);
  sun.shadowViewProj = proj * lightView;
  Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
  sun.shadowMatrix = bias * sun.shadowViewProj;
  sun.shadowTexel = texel;
}

}  // namespace platform::render
