// Models from glTF binary files: what is read (and how it turns into this world's frame), what is
// refused, and how an object that names a model gets its nodes and parts.
#include <tiny_gltf.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "media_fixture.h"
#include "platform/media/model.h"

using namespace platform;
using media_test::MediaContentTest;

namespace {

// A small glTF binary: a "Body" node with one triangle (coloured per corner) and a "Wheel" pivot
// at (1, 0.5, 2), turned a quarter about y, whose child "Tyre" holds the same triangle.
struct GlbFixture {
  tinygltf::Model model;
  std::function<void(tinygltf::Model&)> spoil;  // changes the model before it is written
  std::function<void(Json&)> edit;              // changes the written file's JSON chunk

  std::string Write() {
    model = {};
    model.asset.version = "2.0";
    // One triangle facing +z in glTF: (0,0,0) (1,0,0) (0,1,0), counter-clockwise seen from +z.
    const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint8_t col[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    const float uv[] = {0, 0, 1, 0, 0, 1};
    const uint16_t idx[] = {0, 1, 2};
    tinygltf::Buffer buf;
    auto put = [&](const void* data, size_t n) {
      while (buf.data.size() % 4) buf.data.push_back(0);
      tinygltf::BufferView v;
      v.buffer = 0;
      v.byteOffset = buf.data.size();
      v.byteLength = n;
      buf.data.insert(buf.data.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
      model.bufferViews.push_back(v);
      return int(model.bufferViews.size() - 1);
    };
    auto accessor = [&](int view, int type, int component, size_t count, bool normalized) {
      tinygltf::Accessor a;
      a.bufferView = view;
      a.type = type;
      a.componentType = component;
      a.count = count;
      a.normalized = normalized;
      model.accessors.push_back(a);
      return int(model.accessors.size() - 1);
    };
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] =
        accessor(put(pos, sizeof pos), TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 3, false);
    model.accessors.back().minValues = {0, 0, 0};
    model.accessors.back().maxValues = {1, 1, 0};
    prim.attributes["COLOR_0"] =
        accessor(put(col, sizeof col), TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 3, true);
    prim.attributes["TEXCOORD_0"] =
        accessor(put(uv, sizeof uv), TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, 3, false);
    prim.indices =
        accessor(put(idx, sizeof idx), TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 3, false);
    prim.material = 0;
    model.buffers.push_back(buf);
    tinygltf::Material mat;
    mat.name = "fixture/paint";  // no content material of that name: the base colour is used
    mat.pbrMetallicRoughness.baseColorFactor = {0.5, 0.25, 1, 1};
    model.materials.push_back(mat);
    tinygltf::Mesh mesh;
    mesh.name = "Triangle";
    mesh.primitives.push_back(prim);
    model.meshes.push_back(mesh);
    tinygltf::Node body, wheel, tyre;
    body.name = "Body";
    body.mesh = 0;
    wheel.name = "Wheel";
    wheel.translation = {1, 0.5, 2};
    wheel.rotation = {0, 0.70710678, 0, 0.70710678};
    wheel.children = {2};
    tyre.name = "Tyre";
    tyre.mesh = 0;
    model.nodes = {body, wheel, tyre};
    tinygltf::Scene scene;
    scene.nodes = {0, 1};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    if (spoil) spoil(model);
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    return edit ? Repack(out.str()) : out.str();
  }

  // The file again with its JSON chunk edited: header, JSON chunk (padded with blanks), the rest.
  std::string Repack(const std::string& glb) const {
    uint32_t jsonLength;
    std::memcpy(&jsonLength, glb.data() + 12, 4);
    Json j = Json::parse(glb.substr(20, jsonLength));
    edit(j);
    std::string text = j.dump();
    while (text.size() % 4) text += ' ';
    std::string rest = glb.substr(20 + jsonLength);
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    return glb.substr(0, 8) + u32(uint32_t(12 + 8 + text.size() + rest.size())) + u32(uint32_t(text.size())) + "JSON" +
           text + rest;
  }
};

class ModelTest : public MediaContentTest {
 protected:
  void Put(const std::string& name, const std::string& bytes) { content.Write("models/" + name + ".glb", bytes); }
};

TEST_F(ModelTest, NodesMeshesAndColoursComeIntoThisWorldsFrame) {
  Put("fixture", GlbFixture{}.Write());
  std::string error;
  auto m = LoadModel("fixture", &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->NodePaths(), (std::vector<std::string>{"Body", "Wheel", "Wheel/Tyre"}));
  const Model::Node* body = m->Find("Body");
  ASSERT_TRUE(body && body->mesh);
  const Mesh& mesh = *body->mesh;
  ASSERT_EQ(mesh.vertexCount(), 3u);
  // x is mirrored: the corner at glTF x = 1 lies at x = -1 here.
  EXPECT_EQ(mesh.vertices[1], Vec3(-1, 0, 0));
  EXPECT_EQ(mesh.bounds.min, Vec3(-1, 0, 0));
  // The triangle still faces +z: by its corner order and by its (computed) normals.
  Vec3 a = mesh.vertices[mesh.indices[0]], b = mesh.vertices[mesh.indices[1]], c = mesh.vertices[mesh.indices[2]];
  EXPECT_GT(glm::cross(b - a, c - a).z, 0.f);
  for (const Vec3& n : mesh.normals) EXPECT_NEAR(n.z, 1.f, 1e-6f);
  // Normalised byte colours, and v turned upwards.
  ASSERT_EQ(mesh.colors.size(), 3u);
  EXPECT_EQ(mesh.colors[0], (Color{1, 0, 0, 1}));
  EXPECT_EQ(mesh.colors[2], (Color{0, 0, 1, 1}));
  EXPECT_EQ(mesh.uvs[2], Vec2(0, 0));
  EXPECT_EQ(mesh.uvs[0], Vec2(0, 1));
  // Poses: the translation mirrored, the quarter turn about y reversed.
  const Model::Node* wheel = m->Find("Wheel");
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->position, Vec3(-1, 0.5f, 2));
  Vec3 forward = wheel->rotation * Vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, -1.f, 1e-5f);  // glTF's turn took +z to +x; here +z goes to -x
  // One mesh used by two nodes is read once.
  EXPECT_EQ(m->Find("Wheel/Tyre")->mesh, body->mesh);
  // The same name gives the same model, read once.
  EXPECT_EQ(LoadModel("fixture", nullptr), m);
}

TEST_F(ModelTest, BrokenOrUnsafeFilesAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(tinygltf::Model&)> spoil;
    const char* expected;
    std::function<void(Json&)> edit = nullptr;
  };
  const Case cases[] = {
      {"a buffer in another file", nullptr, "secret.bin", [](Json& j) { j["buffers"][0]["uri"] = "../../secret.bin"; }},
      {"an image in another file", nullptr, "a model must hold all its data",
       [](Json& j) {
         j["images"] = Json::array({{{"uri", "/etc/passwd.png"}}});
       }},
      {"an index past the vertices",
       [](tinygltf::Model& m) {
         auto& data = m.buffers[0].data;
         size_t at = m.bufferViews[size_t(m.accessors[3].bufferView)].byteOffset;
         data[at] = 9;
       },
       "past the 3 vertices"},
      {"an accessor past its buffer view", [](tinygltf::Model& m) { m.accessors[0].count = 40; }, "past its buffer"},
      {"two siblings of one name", [](tinygltf::Model& m) { m.nodes[1].name = "Body"; }, "siblings need names"},
      {"a slash in a node's name", [](tinygltf::Model& m) { m.nodes[0].name = "A/B"; }, "cannot hold '/'"},
      {"a node that is its own child", [](tinygltf::Model& m) { m.nodes[2].children = {1}; }, "tree"},
  };
  for (const Case& c : cases) {
    Assets::Clear();
    GlbFixture f;
    f.spoil = c.spoil;
    f.edit = c.edit;
    Put("broken", f.Write());
    std::string error;
    EXPECT_FALSE(LoadModel("broken", &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("model \"broken\""), std::string::npos) << c.what << ": " << error;
  }
  Put("text", "not a model at all");
  std::string error;
  EXPECT_FALSE(LoadModel("text", &error));
  EXPECT_NE(error.find("not a readable glTF binary"), std::string::npos) << error;
  EXPECT_FALSE(LoadModel("../outside", &error));
  EXPECT_FALSE(LoadModel("missing", &error));
  EXPECT_NE(error.find("no models/missing.glb"), std::string::npos) << error;
}

TEST_F(ModelTest, AnObjectGetsTheModelsNodesAndItsPartsAddToThem) {
  Put("fixture", GlbFixture{}.Write());
  std::vector<std::string> errors;
  auto roots = Build(Json::parse(R"([{
      "name": "Car", "model": "fixture",
      "components": [{"type": "Animator"}],
      "parts": {
        "Body": {"components": [{"type": "MeshRenderer", "materials": [{"color": [1, 0, 0, 1]}, {"color": [0, 1, 0, 0.5]}]}]},
        "Wheel/Tyre": {"tag": "Tyre", "children": [{"name": "Valve"}]}
      },
      "children": [{"name": "Extra"}]
    }])"),
                     errors);
  ASSERT_TRUE(errors.empty()) << errors[0];
  ASSERT_EQ(roots.size(), 1u);
  Transform& car = roots[0]->transform();
  // The model's nodes first, in its order, then the object's own children.
  ASSERT_EQ(car.childCount(), 3u);
  EXPECT_EQ(car.GetChild(0)->gameObject().name(), "Body");
  EXPECT_EQ(car.GetChild(2)->gameObject().name(), "Extra");
  Transform* wheel = car.Find("Wheel");
  ASSERT_TRUE(wheel);
  EXPECT_NEAR(glm::distance(wheel->localPosition(), Vec3(-1, 0.5f, 2)), 0.f, 1e-5f);
  Transform* tyre = car.Find("Wheel/Tyre");
  ASSERT_TRUE(tyre);
  EXPECT_EQ(tyre->gameObject().tag(), "Tyre");
  EXPECT_TRUE(car.Find("Wheel/Tyre/Valve"));
  // The part's renderer replaced the node's materials; the node kept its mesh.
  auto* body = car.Find("Body");
  auto* renderer = body->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(renderer);
  ASSERT_EQ(renderer->materials.size(), 2u);
  EXPECT_EQ(renderer->materials[1]->color().a, 0.5f);
  auto* filter = body->gameObject().GetComponent<MeshFilter>();
  ASSERT_TRUE(filter && filter->sharedMesh);
  EXPECT_EQ(filter->sharedMesh->vertexCount(), 3u);
  // A node the part leaves alone draws with the model's material: its base colour.
  auto* tyreRenderer = tyre->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(tyreRenderer && tyreRenderer->sharedMaterial());
  EXPECT_EQ(tyreRenderer->sharedMaterial()->color(), (Color{0.5f, 0.25f, 1, 1}));
  // Two objects of one model share its meshes until one is changed.
  auto again = Build(Json::parse(R"([{"name": "Second", "model": "fixture"}])"), errors);
  ASSERT_EQ(again.size(), 1u);
  auto* second = again[0]->transform().Find("Body")->gameObject().GetComponent<MeshFilter>();
  EXPECT_EQ(second->sharedMesh, filter->sharedMesh);
  second->mesh()->vertices[0] = Vec3(5, 5, 5);
  EXPECT_EQ(filter->sharedMesh->vertices[0], Vec3(0, 0, 0));
}

TEST_F(ModelTest, WrongModelsAndPartsAreLoadErrors) {
  Put("fixture", GlbFixture{}.Write());
  struct Case {
    const char* object;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name": "A", "model": "fixture", "parts": {"Wheel/Rim": {}}})", "has no node \"Wheel/Rim\""},
      {R"({"name": "A", "model": "missing"})", "no models/missing.glb"},
      {R"({"name": "A", "parts": {"Body": {}}})", "\"parts\" needs a \"model\""},
      {R"({"name": "A", "model": 3})", "name of a model file"},
      {R"({"name": "A", "model": "fixture", "parts": {"Body": 5}})", "described by an object"},
      {R"({"name": "A", "components": [{"type": "MeshFilter", "mesh": {"model": "fixture", "node": "Wheel"}}]})",
       "has no mesh"},
      {R"({"name": "A", "components": [{"type": "MeshFilter", "mesh": {"model": "fixture", "node": "Rim"}}]})",
       "has no node \"Rim\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    Build(Json::array({Json::parse(c.object)}), errors);
    ASSERT_FALSE(errors.empty()) << c.object;
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.object << ": " << errors[0];
  }
  // A reference into a model's node resolves like one into any child.
  std::vector<std::string> errors;
  Build(
      Json::parse(
          R"([{"name": "A", "model": "fixture", "components": [{"type": "LimbRig", "armR": {"ref": "Wheel/Tyre"}}]}])"),
      errors);
  EXPECT_TRUE(errors.empty()) << errors[0];
}

}  // namespace
