/*
 * Checks mesh building, editing, ray hits, instancing and loading. The primitives are compared
 * with counts worked out by hand, and their normals are recalculated and compared with the known
 * shape. Edits follow a fixed order: new vertices first, then normals and bounds, which are
 * derived from them. The first suites work on bare meshes, while the MeshFilter and loading tests
 * need the fixture's engine, the latter with a scratch content folder.
 */
#include <cmath>
#include <set>

#include "media_fixture.h"

using namespace platform;
using media_test::MediaContentTest;

namespace {

void ExpectUnitOutwardNormals(const Mesh& m, const char* what) {
  // A failed ASSERT leaves only this helper, not the calling test. Checking the sizes first keeps
  // the loop from reading past the normals.
  ASSERT_EQ(m.normals.size(), m.vertices.size()) << what;
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    EXPECT_NEAR(glm::length(m.normals[i]), 1.f, 1e-4f) << what << " vertex " << i;
    // Every primitive is centred on the origin and convex, so outwards is away from it.
    EXPECT_GT(glm::dot(m.normals[i], m.vertices[i]), 0.f) << what << " vertex " << i;
  }
}

TEST(MeshPrimitives, CountsAndBounds) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    size_t vertices, triangles;
    Vec3 size;
  };
  // A box face split n times has (n + 1)^2 vertices and 2n^2 triangles: 16 and 18 for n = 3. The
  // cylinder counts 13 vertices per ring, as the seam is doubled, and 13 per cap, the centre and
  // 12 on the rim. The sphere has 9 columns by 5 rows; its pole bands need one triangle per
  // segment and the two others two, so 8 * (1 + 2 + 2 + 1) = 48.
  const Case cases[] = {
      {"box", Mesh::Box({2, 1, 4}, 1), 24, 12, {2, 1, 4}},
      {"box 3", Mesh::Box({1, 1, 1}, 3), 6 * 16, 6 * 18, {1, 1, 1}},
      {"plane", Mesh::Plane(10, 6, 4), 25, 32, {10, 0, 6}},
      {"cylinder", Mesh::Cylinder(0.5f, 2, 12), 2 * 13 + 2 * 13, 12 * 2 + 2 * 12, {1, 2, 1}},
      {"sphere", Mesh::Sphere(1, 8), 9 * 5, 2 * 8 * 3, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.mesh->vertexCount(), c.vertices) << c.name;
    EXPECT_EQ(c.mesh->triangleCount(), c.triangles) << c.name;
    EXPECT_EQ(c.mesh->uvs.size(), c.vertices) << c.name;
    EXPECT_EQ(c.mesh->Validate(), "") << c.name;
    // The round shapes use 12 and 8 segments, multiples of 4, so vertices can lie on both the x
    // and z axes and the bounds reach the full diameter. With 10 segments one axis would fall
    // short.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.mesh->bounds.size()[k], c.size[k], 1e-4f) << c.name << " axis " << k;
    for (Vec2 uv : c.mesh->uvs) {
      EXPECT_GE(uv.x, 0.f);
      EXPECT_LE(uv.x, 1.f);
      EXPECT_GE(uv.y, 0.f);
      EXPECT_LE(uv.y, 1.f);
    }
  }
}

TEST(MeshPrimitives, RecalculatedNormalsAreUnitAndPointOut) {
  for (auto& [name, mesh] :
       std::vector<std::pair<const char*, std::shared_ptr<Mesh>>>{{"box", Mesh::Box({1, 2, 3}, 2)},
                                                                  {"sphere", Mesh::Sphere(1, 16)},
                                                                  {"cylinder", Mesh::Cylinder(0.5f, 2, 16)}}) {
    // A copy, since the recalculation overwrites the normals.
    auto authored = mesh->normals;
    mesh->RecalculateNormals();
    ExpectUnitOutwardNormals(*mesh, name);
    // The name is a C string, so it is wrapped to compare the text and not the pointers. Box faces
    // share no vertices, so no normal is averaged across an edge.
    if (std::string(name) == "box") {  // flat faces: the recalculated normals are the face normals
      for (size_t i = 0; i < authored.size(); ++i) EXPECT_NEAR(glm::dot(authored[i], mesh->normals[i]), 1.f, 1e-5f);
    }
  }
  // The plane cannot go through the helper: it passes through the origin, so each normal is at
  // right angles to its vertex position and the dot product would be 0.
  auto plane = Mesh::Plane(4, 4, 2);
  plane->RecalculateNormals();
  for (Vec3 n : plane->normals) EXPECT_NEAR(n.y, 1.f, 1e-6f);
}

TEST(MeshPrimitives, BoxFacesUseSeparateTexels) {
  // Painting relies on every face owning its own part of the texture.
  auto box = Mesh::Box({1, 1, 1}, 1);
  std::set<std::pair<int, int>> cells;
  for (size_t f = 0; f < 6; ++f) {
    Vec2 centre(0);
    for (size_t v = 0; v < 4; ++v) centre += box->uvs[f * 4 + v] / 4.f;
    // The four corners of a face average to the middle of its texture cell, and truncation gives
    // the cell's column and row: (0.83, 0.75) becomes (2, 1). Six different cells fill the 3 x 2
    // layout.
    cells.insert({int(centre.x * 3), int(centre.y * 2)});
  }
  EXPECT_EQ(cells.size(), 6u);
}

TEST(MeshEdit, DentThenRecalculateFollowsTheNewShape) {
  auto plane = Mesh::Plane(2, 2, 2);  // 3 x 3 vertices, the middle one is index 4
  uint64_t before = plane->revision();
  // This is a copy, so the dent reaches the mesh only through SetVertices. Both recalculations
  // must come after that call, or they would work from the flat shape.
  auto v = plane->vertices;
  v[4].y = 1;
  plane->SetVertices(v);
  plane->RecalculateNormals();
  plane->RecalculateBounds();
  EXPECT_GT(plane->revision(), before);
  EXPECT_FLOAT_EQ(plane->bounds.max.y, 1.f);
  EXPECT_FLOAT_EQ(plane->bounds.min.y, 0.f);
  EXPECT_NEAR(glm::length(plane->normals[4]), 1.f, 1e-5f);
  EXPECT_NEAR(plane->normals[4].y, 1.f, 1e-5f) << "the peak's neighbours slope evenly around it";
  // The edge vertex at -x now sees a face rising towards +x, so its normal leans to -x.
  EXPECT_LT(plane->normals[3].x, 0.f);
  // The normal leans but must not flip: the surface still faces up.
  EXPECT_GT(plane->normals[3].y, 0.f);
}

TEST(MeshRaycast, HitGivesDistanceTriangleAndInterpolatedUv) {
  auto plane = Mesh::Plane(2, 2, 1);  // x, z in -1..1, uv = (x + 1) / 2, (z + 1) / 2
  float t = 0;
  Vec2 uv;
  int tri = -1;
  // The ray starts 3 above the plane, so t is 3, and (0.5, -0.5) maps to uv (1.5 / 2, 0.5 / 2) =
  // (0.75, 0.25).
  ASSERT_TRUE(plane->Raycast({0.5f, 3, -0.5f}, {0, -1, 0}, t, uv, tri));
  EXPECT_NEAR(t, 3, 1e-5f);
  EXPECT_NEAR(uv.x, 0.75f, 1e-5f);
  EXPECT_NEAR(uv.y, 0.25f, 1e-5f);
  // The plane has two triangles and the point lies on a diagonal of the square, possibly their
  // common edge, so either index is accepted.
  EXPECT_GE(tri, 0);
  EXPECT_LT(tri, 2);
  EXPECT_TRUE(plane->Raycast({0.5f, -3, -0.5f}, {0, 1, 0}, t, uv, tri)) << "triangles are hit from either side";
  EXPECT_FALSE(plane->Raycast({5, 3, 0}, {0, -1, 0}, t, uv, tri)) << "beside the plane";
  EXPECT_FALSE(plane->Raycast({0, 3, 0}, {0, 1, 0}, t, uv, tri)) << "pointing away";
}

TEST(MeshRaycast, NearestFaceOfABoxWins) {
  auto box = Mesh::Box({2, 2, 2}, 2);
  float t = 0;
  Vec2 uv;
  int tri = -1;
  // The faces are met at t = 4 and t = 6. With two subdivisions the ray goes exactly through the
  // vertex in the middle of the face, so a hit on a triangle's corner has to count.
  ASSERT_TRUE(box->Raycast({0, 0, -5}, {0, 0, 1}, t, uv, tri));
  EXPECT_NEAR(t, 4, 1e-5f) << "the -z face, not the +z face behind it";
  // The -z face is cell (2, 1) of the 3 x 2 atlas; its centre maps to that cell's centre.
  EXPECT_NEAR(uv.x, 2.5f / 3, 1e-4f);
  // Row 1 of two rows has its centre at 1.5 / 2 = 0.75.
  EXPECT_NEAR(uv.y, 0.75f, 1e-4f);
}

class MeshFilterTest : public media_test::MediaTest {};

TEST_F(MeshFilterTest, MeshCopiesTheSharedMeshOnFirstUseOnly) {
  auto shared = Mesh::Box();
  shared->name = "box";
  auto* a = engine().CreateObject("A")->AddComponent<MeshFilter>();
  auto* b = engine().CreateObject("B")->AddComponent<MeshFilter>();
  a->sharedMesh = b->sharedMesh = shared;
  auto own = a->mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name, "box Instance");
  EXPECT_EQ(a->mesh(), own);
  EXPECT_TRUE(a->hasInstance());
  // Writing to the instance must leave the shared vertices alone, so the copy has to own its
  // vertex data.
  own->vertices[0] = Vec3(9);
  EXPECT_NE(shared->vertices[0], Vec3(9));
  EXPECT_EQ(b->sharedMesh, shared);
  // B never asked for mesh(), so it must still use the shared mesh and have no copy.
  EXPECT_FALSE(b->hasInstance());
}

class MeshLoadTest : public MediaContentTest {};

TEST_F(MeshLoadTest, NamesInlinePrimitivesAndRawArrays) {
  content.Write("meshes/ramp.json", R"({"vertices": [[0,0,0],[1,0,0],[0,1,1]], "indices": [0, 2, 1]})");
  auto ramp = Load<Mesh>("ramp");
  ASSERT_TRUE(ramp);
  EXPECT_EQ(ramp->name, "ramp");
  EXPECT_EQ(ramp->normals.size(), 3u) << "normals are computed when a file gives none";
  EXPECT_EQ(Load<Mesh>("ramp"), ramp) << "named meshes are shared";

  // No file of this name is written to the scratch folder, so "cube" has to be known to the loader
  // itself.
  auto cube = Load<Mesh>("cube");
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube->vertexCount(), 24u);
  auto cyl = Load<Mesh>(Json{{"primitive", "cylinder"}, {"radius", 1}, {"height", 3}, {"segments", 8}});
  ASSERT_TRUE(cyl);
  EXPECT_NEAR(cyl->bounds.size().y, 3, 1e-5f);
  // The size may be one number instead of three. Two subdivisions give 3 x 3 = 9 vertices per
  // face.
  auto box = Load<Mesh>(Json{{"primitive", "box"}, {"size", 2}, {"subdivisions", 2}});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->vertexCount(), 6u * 9);
}

TEST_F(MeshLoadTest, BadDescriptionsAreRefused) {
  struct Case {
    Json desc;
    const char* fragment;
  };
  // Keys are checked per primitive: "segments" is fine for a cylinder but refused for a box.
  // Indices count from 0, so with a single vertex only index 0 is valid.
  const Case cases[] = {
      {{{"primitive", "torus"}}, "unknown primitive \"torus\""},
      {{{"primitive", "box"}, {"segments", 4}}, "unknown box mesh key \"segments\""},
      {{{"primitive", "sphere"}, {"segments", 1}}, "\"segments\" must be between 3"},
      {{{"vertices", {{0, 0, 0}}}, {"indices", {0, 0, 1}}}, "index 1 is past the 1 vertices"},
      {"nothing", "mesh \"nothing\": no meshes/nothing.json"},
  };
  for (const Case& c : cases) {
    std::string error = LoadError<Mesh>(c.desc);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.desc.dump() << " gave: " << error;
  }
}

}  // namespace
