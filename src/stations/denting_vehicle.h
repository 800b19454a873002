// The display vehicle of a Repair task. Every contact dents its body meshes around the contact
// points; while the repair control is held the vertices ease back to their rest shapes, and when
// all are back within tolerance the task is reported done (once per repair).
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/media/animator.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/particle_system.h"

namespace game {

class DentingVehicle final : public platform::Component {
 public:
  // The rest shape of one mesh, in that mesh's own space.
  struct originalMeshVerts {
    std::vector<platform::Vec3> meshVerts;
    static void Describe(platform::TypeInfo<originalMeshVerts>& t) {
      t.field("meshVerts", &originalMeshVerts::meshVerts);
    }
  };

  std::vector<originalMeshVerts> originalMeshData;
  std::vector<platform::Ref<platform::MeshFilter>> deformableMeshFilters;
  platform::Ref<platform::Animator> workerAnimator;
  bool repairNow = false;
  bool repaired = true;
  bool useDamage = true;
  float damageMultiplier = 1.0f;
  float damageRadius = 0.5f;
  float maximumDamage = 0.5f;
  float randomizeVertices = 1.0f;
  float minimumVertDistanceForDamagedMesh = 0.05f;
  platform::Vec3 localVector{0, 0, 0};
  platform::Quat rot{1, 0, 0, 0};
  platform::Ref<platform::SceneObject> damageObj;
  float speed = 0.5f;
  // The end of a repair: the current task is done.
  platform::Event onFinished = platform::LiveEvent("GameManager", "TaskCompleted");

  static void Describe(platform::TypeInfo<DentingVehicle>& t);

  // Public for the benchmark and tests: one contact's dents, and one frame of repair.
  void Dent(const std::vector<platform::Vec3>& worldPoints, platform::Vec3 normal, platform::Vec3 relativeVelocity);
  void RepairStep(float dt);

  // Seconds after creation at which the projectile rig is removed.
  static constexpr double kDamageObjLifetime = 3;

 protected:
  void OnCreate() override;
  void Update() override;
  void OnContactStart(const platform::Contact& c) override;

 private:
  void CaptureRestShapes();
  void DeformMesh(platform::MeshFilter& filter, const std::vector<platform::Vec3>& restVerts,
                  const std::vector<platform::Vec3>& worldPoints, float factor);
  platform::Routine DestroyDamageObjLater();

  // Sparks fly from the last dent while it is being repaired.
  platform::ParticleSystem* sparks_ = nullptr;
  // Puts the sparks at the dent, or over the body's top edge when the dent faces away from the view.
  void PlaceSparks();
  platform::Vec3 dentLocal_{0, 0, 0};
  platform::Vec3 dentNormalLocal_{0, 1, 0};
  bool hasDent_ = false;

 public:
  // The sparks of the repair, once a dent exists (for tests).
  const platform::ParticleSystem* sparks() const { return sparks_; }
};

}  // namespace game
