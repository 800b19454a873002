/*
 * Swaps the displayed model for another and places the camera so that it fits the view. The new
 * object is built, its references are resolved and only then is it activated; after that its mesh
 * bounds are gathered to frame it.
 */
#include "platform/media/model_gallery.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/scene_builder.h"
#include "platform/media/mesh_filter.h"

namespace platform {

namespace {
// Every mesh's corners in world space, gathered into one box.
void Gather(Transform& t, Vec3& lo, Vec3& hi) {
  if (auto* f = t.gameObject().GetComponent<MeshFilter>(); f && f->sharedMesh) {
    const Bounds& b = f->sharedMesh->bounds;
    for (int k = 0; k < 8; ++k) {
      // The bits of k pick the corner: k = 5 gives max x, min y, max z.
      Vec3 corner{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
      Vec3 w = t.TransformPoint(corner);
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
  }
  for (Transform* c : t.children()) Gather(*c, lo, hi);
}
}  // namespace

void ModelGallery::Show(std::string model) {
  if (SceneObject* old = shown_.get()) Engine::Get().Destroy(old);
  shown_ = nullptr;
  LoadContext ctx;
  ctx.file = "the gallery";
  SceneBuilder b(Engine::Get(), ctx);
  SceneObject* o = b.Build(Json{{"name", model}, {"model", model}}, nullptr);
  if (o) b.ResolveRefs({o});
  if (!o || !ctx.errors.empty()) {
    for (const std::string& e : ctx.errors) Log::Error("{}", e);
    Log::Error("ModelGallery: the model \"{}\" could not be shown", model);
    SceneBuilder::Discard(o);
    return;
  }
  Engine::Get().Activate({o});
  shown_ = o;
  Transform* cam = camera.get();
  if (!cam) return;
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  Gather(o->transform(), lo, hi);
  // Without any mesh the box keeps its inverted start values, and the camera stays put.
  if (lo.x > hi.x) return;
  // Three-quarters from the front and a little above, far enough back for the bounding sphere.
  Vec3 center = (lo + hi) * 0.5f;
  float radius = std::max(glm::length(hi - lo) * 0.5f, 0.1f);
  // Radius over the sine of half the view angle just fits the sphere; 0.95 moves slightly closer.
  // Radius 2 at 40 degrees gives about 5.56.
  float distance = radius / std::sin(glm::radians(fieldOfView) * 0.5f) * 0.95f;
  Vec3 from = glm::normalize(Vec3(1.0f, 0.55f, 1.25f));
  cam->SetPosition(center + from * distance);
  cam->LookAt(center);
}

}  // namespace platform
