/*
 * Checks that registration makes the physics types findable by name, with the listed fields, a
 * factory, a method and a base type.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST(PhysicsTypes, AreRegisteredUnderTheirSceneNames) {
  RegisterPhysicsTypes();
  struct Want {
    const char* type;
    std::vector<const char*> fields;
  };
  for (const Want& w :
       {Want{"Rigidbody", {"mass", "isKinematic", "useGravity", "drag", "freezeRotationY"}},
        Want{"BoxCollider", {"size", "isTrigger", "center"}}, Want{"SphereCollider", {"radius", "isTrigger"}},
        Want{"CapsuleCollider", {"radius", "height", "direction", "center"}},
        Want{"MeshCollider", {"convex", "isTrigger"}}}) {
    const TypeDesc* t = TypeRegistry::Find(w.type);
    // Stops the test on a missing type, so the lookups below and the unguarded ones after the loop
    // don't dereference null.
    ASSERT_NE(t, nullptr) << w.type;
    EXPECT_TRUE(t->create) << w.type;
    for (const char* f : w.fields) EXPECT_NE(t->FindField(f), nullptr) << w.type << "." << f;
  }
  EXPECT_NE(TypeRegistry::Find("Rigidbody")->FindMethod("WakeUp"), nullptr);
  EXPECT_TRUE(TypeRegistry::Find("SphereCollider")->IsA(TypeRegistry::Find("Collider")));
}

}  // namespace
}  // namespace physics_test
