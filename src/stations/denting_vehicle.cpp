/*
 * Dents a vehicle's meshes where something strikes it and later eases them back to their rest
 * shape. A contact goes through Dent, which works out the blow and lets DeformMesh move the
 * vertices near each contact point. Update drives the way back: RepairStep pulls vertices towards
 * the stored rest shape while useDamage and repairNow are set, and sparks play at the last dent
 * meanwhile. The rest shapes must be captured before the first vertex moves, since both the dent
 * limit and the repair measure from them.
 */
#include "stations/denting_vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/media/camera.h"
#include "platform/media/mesh_filter.h"
#include "platform/physics/contact.h"

namespace game {

using platform::Vec3;

void DentingVehicle::Describe(platform::TypeInfo<DentingVehicle>& t) {
  t.field("originalMeshData", &DentingVehicle::originalMeshData)
      .field("deformableMeshFilters", &DentingVehicle::deformableMeshFilters)
      .field("workerAnimator", &DentingVehicle::workerAnimator)
      .field("repairNow", &DentingVehicle::repairNow)
      .field("repaired", &DentingVehicle::repaired)
      .field("useDamage", &DentingVehicle::useDamage)
      .field("damageMultiplier", &DentingVehicle::damageMultiplier)
      .field("damageRadius", &DentingVehicle::damageRadius)
      .field("maximumDamage", &DentingVehicle::maximumDamage)
      .field("randomizeVertices", &DentingVehicle::randomizeVertices)
      .field("minimumVertDistanceForDamagedMesh", &DentingVehicle::minimumVertDistanceForDamagedMesh)
      .field("localVector", &DentingVehicle::localVector)
      .field("rot", &DentingVehicle::rot)
      .field("damageObj", &DentingVehicle::damageObj)
      .field("speed", &DentingVehicle::speed)
      .field("onFinished", &DentingVehicle::onFinished);
}

namespace {
Vec3 NormalizedOrZero(const Vec3& v) {
  float len = glm::length(v);
  return len > 0 ? v / len : Vec3(0);
}

// The same vertex always gets the same jitter direction: it depends on nothing but the vertex.
// A vertex whose three sines vanish together (the mesh's origin, for one) gets none, rather than
// the NaN a normalised zero vector would put into the mesh.
Vec3 Jitter(const Vec3& x, float strength) {
  return NormalizedOrZero(Vec3(std::sin(1000 * x.y), std::sin(1000 * x.z), std::sin(100 * x.x))) * strength;
}
}  // namespace

void DentingVehicle::OnCreate() { StartRoutine(DestroyDamageObjLater()); }

platform::Routine DentingVehicle::DestroyDamageObjLater() {
  const platform::Seconds lifetime{kDamageObjLifetime};
  co_await lifetime;
  // Checked after the wait, since the object may have gone in the meantime.
  if (damageObj) platform::Destroy(damageObj.get());
}

void DentingVehicle::CaptureRestShapes() {
  // Captured once only: a second capture after a blow would make the dented shape the one that
  // repairs return to. Shapes already filled in from scene data are kept too.
  if (!originalMeshData.empty()) return;
  // One entry per filter, even for an empty reference, so both lists share the same index.
  originalMeshData.resize(deformableMeshFilters.size());
  for (size_t i = 0; i < deformableMeshFilters.size(); ++i)
    if (platform::MeshFilter* f = deformableMeshFilters[i].get()) originalMeshData[i].meshVerts = f->mesh()->vertices;
}

void DentingVehicle::OnContactStart(const platform::Contact& c) { Dent(c.points, c.normal, c.relativeVelocity); }

void DentingVehicle::Dent(const std::vector<Vec3>& worldPoints, Vec3 normal, Vec3 relativeVelocity) {
  // Without contact points the previous dent position stays, and DeformMesh has nothing to work
  // from.
  if (!worldPoints.empty()) {
    Vec3 sum{0, 0, 0};
    for (const Vec3& p : worldPoints) sum += p;
    dentLocal_ = transform().InverseTransformPoint(sum / float(worldPoints.size()));
    // Out of the body, whichever way the contact's normal was given.
    Vec3 n = glm::mat3(transform().worldToLocal()) * normal;
    // The dent's position, seen from the vehicle's origin, serves as the outward direction. For a
    // dent at (1, 0, 0) a normal of (-1, 0, 0) gives a dot product of -1 and is flipped.
    if (glm::dot(n, dentLocal_) < 0) n = -n;
    dentNormalLocal_ = glm::length(n) > 1e-4f ? glm::normalize(n) : Vec3(0, 1, 0);
    hasDent_ = true;
  }
  Vec3 v = relativeVelocity;
  Vec3 n = normal;
  Vec3 u = transform().up();
  // A blow along the vehicle's own up axis loses all its strength; one across it keeps all.
  v *= 1 - std::abs(glm::dot(u, n));
  // The cosine between the blow and the surface normal: 1 for a head-on hit, 0.5 at 60 degrees,
  // and 0 when no velocity is left.
  float factor = std::abs(glm::dot(n, NormalizedOrZero(v)));
  repaired = false;
  // DeformMesh reads this field, so it must be set before the loop. A speed of 10 with a
  // multiplier of 5 gives a push of length 1.
  localVector = transform().InverseTransformDirection(v) * (damageMultiplier / 50);
  CaptureRestShapes();
  for (size_t i = 0; i < deformableMeshFilters.size() && i < originalMeshData.size(); ++i)
    if (platform::MeshFilter* f = deformableMeshFilters[i].get())
      DeformMesh(*f, originalMeshData[i].meshVerts, worldPoints, factor);
}

void DentingVehicle::DeformMesh(platform::MeshFilter& filter, const std::vector<Vec3>& restVerts,
                                const std::vector<Vec3>& worldPoints, float factor) {
  auto mesh = filter.mesh();
  // All points work on one copy, which is uploaded once at the end. Each point sees the vertices
  // as the previous ones left them, so nearby contacts add up.
  std::vector<Vec3> verts = mesh->vertices;
  const size_t count = std::min(verts.size(), restVerts.size());
  const float jitterStrength = randomizeVertices / 500;
  for (const Vec3& worldPoint : worldPoints) {
    Vec3 p = filter.transform().InverseTransformPoint(worldPoint);
    for (size_t k = 0; k < count; ++k) {
      Vec3 x = verts[k];
      float d = glm::length(p - x);
      // This also protects the division below: with a radius of zero every vertex is skipped.
      if (d >= damageRadius) continue;
      // The push fades linearly with distance: with a radius of 0.5, a vertex 0.125 away gets
      // three quarters of it.
      Vec3 dent = localVector * ((damageRadius - d) / damageRadius) * factor;
      Vec3 moved = x + rot * (dent + Jitter(x, jitterStrength));
      const Vec3& rest = restVerts[k];
      // Measured from the rest shape, not from the last position, so repeated blows cannot add up
      // past the limit. With a limit of 0.25, a vertex 0.4 away is drawn back to 0.25 in the same
      // direction. Zero or less turns the limit off.
      if (maximumDamage > 0 && glm::length(moved - rest) > maximumDamage)
        moved = rest + glm::normalize(moved - rest) * maximumDamage;
      verts[k] = moved;
    }
  }
  mesh->SetVertices(std::move(verts));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
}

void DentingVehicle::Update() {
  // Runs before the sparks are decided, so they stop in the same frame in which the repair
  // finishes.
  if (useDamage) RepairStep(float(platform::Time::deltaTime()));
  bool working = useDamage && repairNow && !repaired && hasDent_;
  // The effect is made at the first repair and then reused; later repairs only start and stop it.
  if (working && !sparks_)
    sparks_ = platform::AddParticleEffect(transform(), platform::ParticleEffect::Sparks, "RepairSparks");
  if (!sparks_) return;
  if (working) {
    PlaceSparks();
    if (!sparks_->isEmitting()) sparks_->Play();
  } else if (sparks_->isEmitting()) {
    sparks_->Stop();
  }
}

void DentingVehicle::PlaceSparks() {
  platform::Transform& st = sparks_->transform();
  const Vec3 dent = transform().TransformPoint(dentLocal_);
  const Vec3 out = transform().TransformDirection(dentNormalLocal_);
  const platform::Camera* cam = platform::Camera::main();
  // A dent on the side facing the view shows its sparks where they fly from.
  if (!cam || glm::dot(out, cam->transform().position() - dent) >= 0) {
    st.SetLocalPosition(dentLocal_);
    // A look rotation needs an up vector that is not parallel to its direction, so a nearly
    // vertical dent normal uses Z instead of Y.
    st.SetLocalRotation(
        glm::quatLookAtLH(dentNormalLocal_, std::fabs(dentNormalLocal_.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
    return;
  }
  // One on the far side would be hidden by the body: the sparks leap up over its top edge above
  // the dent, towards the view, where the player sees the hammer's work.
  float top = dent.y;
  for (const auto& ref : deformableMeshFilters) {
    platform::MeshFilter* f = ref.get();
    if (!f || !f->mesh()) continue;
    const platform::Bounds& b = f->mesh()->bounds;
    for (int c = 0; c < 8; ++c) {
      // The three bits of c choose min or max per axis: c = 5 takes max x, min y and max z. All
      // eight are tried because a rotated mesh may have any of them highest.
      const Vec3 corner{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
      top = std::max(top, f->transform().TransformPoint(corner).y);
    }
  }
  Vec3 toView = cam->transform().position() - dent;
  toView.y = 0;
  toView = glm::length(toView) > 1e-4f ? glm::normalize(toView) : Vec3(0);
  st.SetPosition({dent.x, top + 0.1f, dent.z});
  // Half the view direction added to straight up leans the sparks about 27 degrees towards the
  // camera. With the camera directly above or below the dent, toView is zero and they go straight
  // up.
  st.SetRotation(glm::quatLookAtLH(glm::normalize(Vec3(0, 1, 0) + toView * 0.5f), Vec3(0, 0, 1)));
}

void DentingVehicle::RepairStep(float dt) {
  if (repaired || !repairNow) return;
  // Assumed finished until some vertex proves otherwise; with no meshes at all the repair
  // completes at once.
  repaired = true;
  for (size_t k = 0; k < deformableMeshFilters.size(); ++k) {
    platform::MeshFilter* f = deformableMeshFilters[k].get();
    if (!f) continue;
    auto mesh = f->mesh();
    std::vector<Vec3> verts = mesh->vertices;
    // Does nothing after a dent. If no shape was stored yet, the current one becomes the rest
    // shape and there is no distance to repair.
    CaptureRestShapes();
    // Added once per mesh and frame, and not reset here, so a repair gathers pace and the next one
    // starts from the speed reached.
    speed += 0.0001f;
    const std::vector<Vec3>& rest = originalMeshData[k].meshVerts;
    const size_t count = std::min(verts.size(), rest.size());
    const float t = dt * speed;
    const float tolerance = minimumVertDistanceForDamagedMesh;
    for (size_t i = 0; i < count; ++i) {
      // Closes a fraction of the remaining gap: with dt 0.02 and speed 5 that is a tenth, so 0.2
      // becomes 0.18. The steps shrink with the gap, so the tolerance must be above zero for the
      // repair to end.
      verts[i] += (rest[i] - verts[i]) * t;
      if (glm::length(rest[i] - verts[i]) >= tolerance) repaired = false;
    }
    mesh->SetVertices(std::move(verts));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
  }
  if (repaired) {
    // Cleared before the listeners run, so one that asks for another repair is not overruled.
    repairNow = false;
    onFinished.Invoke();
  }
}

}  // namespace game
