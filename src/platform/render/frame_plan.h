// What one frame of the 3D view draws, worked out from the scene tree without touching the GPU:
// the main camera's view, the sun, the visible mesh draws (opaque ones grouped for instancing,
// transparent ones back to front), blob shadows and particle systems.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/material.h"
#include "platform/media/mesh.h"

namespace platform {
class Light;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
}  // namespace platform

namespace platform::render {

// Six planes (inside: dot(n, p) + d >= 0) of a view-projection matrix.
struct Frustum {
  std::array<Vec4, 6> planes{};
  static Frustum FromMatrix(const Mat4& viewProj);
  // Box given by a centre and half extents, in the space of the planes.
  bool Intersects(const Vec3& center, const Vec3& extents) const;
};

// World-space box of a local box under a transform.
void TransformBounds(const Mat4& m, const Bounds& local, Vec3& center, Vec3& extents);

struct ViewSetup {
  bool hasCamera = false;
  Mat4 view{1.f};
  Mat4 projection{1.f};
  Mat4 viewProjection{1.f};
  Vec3 eye{0, 0, 0};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  Color background{0.19f, 0.3f, 0.47f, 1};
  float nearPlane = 0.3f;
  float farPlane = 1000;
};

// What the graphics quality (1 low, 2 medium, 3 high) switches. Low keeps blob shadows under the
// bodies; medium and high cast a shadow map from the sun over the ground around the view.
struct QualitySetup {
  int level = 3;
  bool shadowMap = true;
  int shadowSize = 2048;     // texels a side
  float shadowRadius = 45;   // metres around the focus the map covers
  int shadowTaps = 4;        // filtered samples per pixel (each a 2x2 compare): 1, 4 or 9
  int samples = 4;           // multisampling of the 3D view (1: none)
  float drawDistance = 400;  // metres: farther draws are left out (the haze is full there)
  float renderScale = 1;     // of the window's size, for the 3D view; the UI is drawn at full size
};
QualitySetup QualityFor(int level);
// What a software rasteriser draws of a quality: no multisampling, a smaller 3D view.
QualitySetup ForSoftwareRenderer(QualitySetup q);

struct SunSetup {
  Vec3 direction{-0.3f, -0.8f, 0.5f};  // the way the light travels, unit length
  // Shade keeps about 45 % of sunlit ground's light, so that what stands in a shadow still reads.
  Vec3 color{0.88f, 0.85f, 0.8f};
  Vec3 skyAmbient{0.58f, 0.62f, 0.7f};
  Vec3 groundAmbient{0.36f, 0.34f, 0.32f};
  // World to the shadow map's texture space ([0, 1] in x and y, depth in z); meaningful when the
  // plan has a shadow map.
  Mat4 shadowMatrix{1.f};
  Mat4 shadowViewProj{1.f};  // world to the map's clip space, for drawing the casters
  float shadowTexel = 0;     // metres per shadow texel
};

struct MeshDraw {
  const std::shared_ptr<Mesh>* mesh = nullptr;
  const std::shared_ptr<Material>* material = nullptr;  // null: the default grey
  // What the draw is batched and drawn with: the first mesh of the frame with the same geometry
  // (content gives every object its own copies) and the material's main texture. The rest of
  // what a material sets travels with each instance, so bodies of any colour draw together.
  // A mesh that is the batch mesh stretched per axis (boxes, cylinders and spheres of other sizes)
  // batches with it too, and the round primitive draws as one of the builder's own copies of it
  // (coarser when small on screen): batchScale then goes into the instance's model matrix.
  const std::shared_ptr<Mesh>* batchMesh = nullptr;
  Vec3 batchScale{1, 1, 1};
  const Texture* texture = nullptr;  // null: untextured
  Mat4 model{1.f};
  Color color{0.8f, 0.8f, 0.8f, 1};
  Vec4 uvTransform{1, 1, 0, 0};  // scale, then offset
  float lighting = 1;            // 0: unlit
  Surface surface = Surface::Plain;
  float distance = 0;  // from the eye, for the transparent order
  int queue = 2000;
  uint32_t order = 0;  // scene order, so equal keys keep a stable order
  bool mirrored = false;

  const Material* materialPtr() const { return material ? material->get() : nullptr; }
  const Mesh* meshPtr() const { return mesh->get(); }
  const Mesh* batchMeshPtr() const { return batchMesh ? batchMesh->get() : meshPtr(); }
  // Draws with equal keys go in one instanced call.
  bool SameBatch(const MeshDraw& o) const {
    return batchMeshPtr() == o.batchMeshPtr() && texture == o.texture && mirrored == o.mirrored && surface == o.surface;
  }
};

// A soft dark ellipse on the surface under a body, turned with the body's heading.
struct ShadowBlob {
  Vec3 center{0, 0, 0};
  Vec3 axisX{1, 0, 0};  // half axes on the ground plane
  Vec3 axisZ{0, 0, 1};
  float alpha = 0.5f;
};

struct FramePlan {
  QualitySetup quality;
  ViewSetup view;
  SunSetup sun;
  std::vector<MeshDraw> opaque;       // grouped by texture, then batch mesh
  std::vector<MeshDraw> transparent;  // by queue, then far to near
  std::vector<ShadowBlob> shadows;    // low quality only
  std::vector<MeshDraw> casters;      // into the shadow map, grouped by batch mesh
  std::vector<const ParticleSystem*> particles;
  int culled = 0;  // mesh draws left out by the frustum test or the draw distance
};

class FrameBuilder {
 public:
  // Components whose objects get a blob shadow (any body or vehicle), by registered type name.
  FrameBuilder();
  // The graphics quality the next plans are built for (QualityFor); 3 until set.
  void SetQuality(int level) { quality_ = level; }
  // Plans for a software rasteriser (ForSoftwareRenderer): the shadow map's texels, which the
  // plan snaps to and offsets by, are then the ones it draws.
  void SetSoftwareRenderer(bool on) { software_ = on; }
  void Build(const Engine& engine, Vec2 viewportPx, FramePlan& out);

 private:
  // The last walk of the scene is kept while nothing changed what a walk finds (HierarchyVersion):
  // most frames move a few things and add or remove none. The transforms above the renderers are
  // kept once each, parents first, with their world matrices rebuilt only when a pose above
  // changed; what follows from a renderer's matrix and its mesh's box is rebuilt with them.
  struct Node {
    const Transform* transform = nullptr;
    int parent = -1;
    uint64_t version = 0;  // of the transform, when `world` was made
    uint64_t stamp = 0;    // the update that last made `world`
    Mat4 world{1.f};
  };
  struct Caster {
    SceneObject* object = nullptr;
    int node = -1;  // -1: no renderer below it
    uint64_t inverseStamp = 0;
    Mat4 worldToLocal{1.f};
    Vec3 localMin{0}, localMax{0};
    bool any = false;
  };
  struct Entry {
    MeshRenderer* renderer = nullptr;
    MeshFilter* filter = nullptr;
    int node = 0;
    int caster = -1;     // the nearest body at or above it
    uint64_t stamp = 0;  // the node's stamp the fields below were made at
    const Mesh* mesh = nullptr;
    Bounds bounds;
    Vec3 center{0}, extents{0};
    Vec3 casterMin{0}, casterMax{0};  // the mesh's box in the caster's space
    bool mirrored = false;
  };
  struct SortKey {
    int queue;
    uint32_t order, index;
    bool mirrored;
    Surface surface;
    float distance;
    const Texture* texture;
    const Mesh* batchMesh;
    const Material* material;
    const Mesh* mesh;
  };
  template <typename Less>
  void SortDraws(std::vector<MeshDraw>& draws, bool stable, Less less);
  void Walk(const Engine& engine);
  int NodeOf(const Transform& t);
  void UpdateNodes();
  const Mat4& CasterInverse(Caster& k);
  // Geometry fingerprints, kept while the mesh lives and keeps its revision.
  struct MeshPrint {
    std::weak_ptr<Mesh> owner;
    uint64_t revision = 0;
    uint64_t hash = 0;
    Vec3 reach{0, 0, 0};       // largest |coordinate| per axis
    std::weak_ptr<Mesh> twin;  // a mesh this one was found to be (a stretch of), at these revisions
    uint64_t twinRevision = 0;
    Vec3 twinScale{1, 1, 1};
    std::weak_ptr<Mesh> stranger;  // one that shares the fingerprint but is not
    uint64_t strangerRevision = 0;
    int round = -1;  // a stretch of the round primitive (1) or not (0), -1 not yet known
    Vec3 roundScale{1, 1, 1};
  };
  // Copies of the round primitive (a 16-sided cylinder) drawn instead of it: coarser ones where
  // its whole box spans at most maxPixels of radius on screen, the last with all its sides.
  struct Coarse {
    std::shared_ptr<Mesh> mesh;
    float maxPixels;
  };
  // What the lit pass reads of a material, kept while the material lives and keeps its revision.
  struct Look {
    std::weak_ptr<Material> owner;
    uint64_t revision = 0;
    Color color{0, 0, 0, 0};
    Vec4 uvTransform{1, 1, 0, 0};
    float lighting = 1;
    const Texture* texture = nullptr;
    Surface surface = Surface::Plain;
  };
  // pixels: how far the mesh's bounds reach on screen from their centre, at most.
  const std::shared_ptr<Mesh>* BatchMesh(const std::shared_ptr<Mesh>& mesh, float pixels, Vec3& scale);
  const Look& LookOf(const std::shared_ptr<Material>& m);
  MeshPrint& PrintOf(const std::shared_ptr<Mesh>& mesh);

  void PlanShadowMap(FramePlan& out, const Vec3& forward) const;

  int quality_ = 3;
  bool software_ = false;
  const Engine* walked_ = nullptr;
  uint64_t walkedVersion_ = 0;
  uint64_t stamp_ = 0;
  std::vector<Node> nodes_;
  std::vector<uint64_t> versions_;  // by node, this update
  std::unordered_map<const Transform*, int> nodeIndex_;
  std::vector<Entry> entries_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<const TypeDesc*> casterTypes_;
  std::vector<Caster> casters_;
  std::unordered_map<const SceneObject*, size_t> casterIndex_;
  std::vector<SortKey> keys_;
  // The world box of each caster of the plan being built, in the order of its casters.
  struct CasterBox {
    Vec3 center, extents;
  };
  std::vector<CasterBox> casterBoxes_;
  // Leaves out the casters whose shadow cannot fall on anything the view shows (lowestSeen: the
  // lowest point of what is seen).
  void KeepCastersShadingTheView(FramePlan& out, const Frustum& view, float lowestSeen) const;
  std::vector<MeshDraw> sorted_;
  std::unordered_map<const Mesh*, MeshPrint> prints_;
  std::unordered_map<uint64_t, std::vector<const std::shared_ptr<Mesh>*>> framesMeshes_;
  std::unordered_map<const Material*, Look> looks_;
  std::shared_ptr<Mesh> round_;
  std::vector<Coarse> coarse_;  // coarsest first
};

}  // namespace platform::render
