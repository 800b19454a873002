/*
 * Prints, rather than asserts, what the type registry and a built scene hold for MeshFilter,
 * comparing the type found by name with the one found by C++ type and listing the components of a
 * child that its parent's component refers to.
 */
#include <cstdio>
#include "driving_fixture.h"
namespace driving_test {
TEST_F(DrivingTest, ZZDebugLoad) {
  const TypeDesc* mf = TypeRegistry::Find("MeshFilter");
  std::printf("find MeshFilter %p of %p name %s\n", (void*)mf, (void*)TypeRegistry::Of<MeshFilter>(), TypeRegistry::Of<MeshFilter>()->name.c_str());
  SceneObject* o = engine.CreateObject("X");
  auto* f = o->AddComponent<MeshFilter>();
  std::printf("type %p isA %d\n", (void*)f->type(), f->type()->IsA(mf));
  LoadContext ctx; ctx.file = "t"; SceneBuilder b(engine, ctx);
  Json j = Json::parse(R"({"name":"R","components":[{"type":"VehicleController","bodyMesh":{"ref":"Body","component":"MeshFilter"}}],"children":[{"name":"Body","components":[{"type":"MeshFilter","mesh":{"primitive":"box"}}]}]})");
  SceneObject* r = b.Build(j, nullptr);
  // A separate pass after Build, once "Body", which the parent's bodyMesh names, exists in the
  // tree.
  b.ResolveRefs({r});
  for (auto& e : ctx.errors) std::printf("ERR %s\n", e.c_str());
  Transform* body = r->transform().GetChild(0);
  std::printf("body comps %zu\n", body->gameObject().components().size());
  for (auto& c : body->gameObject().components()) std::printf(" comp type %p %s\n", (void*)c->type(), c->type() ? c->type()->name.c_str() : "?");
}
}
