/*
 * Checks how materials come out of JSON descriptions and how renderers share them. A test that
 * needs files writes them to the scratch content folder first, then loads them by their path below
 * "materials", without the extension, or passes a description inline. Named materials come back as
 * one shared object, while inline ones are separate. Loads that must fail are judged by their
 * message, or by the log when a whole scene is loaded. The last test reads the shipped content
 * folder instead.
 */
#include "media_fixture.h"
#include "platform/engine/content_dir.h"

using namespace platform;
using media_test::MediaContentTest;
using media_test::MediaTest;

namespace {

class MaterialTest : public MediaContentTest {
 protected:
  MeshRenderer* Renderer(const char* name, std::shared_ptr<Material> m) {
    auto* r = engine().CreateObject(name)->AddComponent<MeshRenderer>();
    r->materials = {std::move(m)};
    return r;
  }
};

// The file's alpha of 0 is the starting point: the later change to 0.85 must reach B and must not
// reach Own.
TEST_F(MaterialTest, SharedChangeIsSeenByEverySharerButNotByAnInstance) {
  content.Write("materials/vehicles/dirt.json", R"({"shader": "overlay", "color": [0.4, 0.3, 0.2, 0]})");
  auto* a = Renderer("A", Load<Material>("vehicles/dirt"));
  auto* b = Renderer("B", Load<Material>("vehicles/dirt"));
  auto* own = Renderer("Own", Load<Material>("vehicles/dirt"));
  ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());

  // The instance has to be taken before the shared change below. From here on the renderer's
  // sharedMaterial() gives the instance too, which is why its alpha still reads 0 at the end.
  auto instance = own->material();
  EXPECT_NE(instance, a->sharedMaterial());
  EXPECT_EQ(instance->name, "vehicles/dirt (Instance)");
  EXPECT_EQ(own->material(), instance) << "a second call must return the same instance";

  a->sharedMaterial()->SetColor("_Color", {0.4f, 0.3f, 0.2f, 0.85f});
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetColor("_Color").a, 0.85f);
  EXPECT_FLOAT_EQ(own->sharedMaterial()->GetColor("_Color").a, 0.f);
}

TEST_F(MaterialTest, NamedFileReadsEveryPropertyKind) {
  // The line starting with slashes is part of the JSON text, so this load also needs the reader to
  // accept comments.
  content.Write("materials/props/arrows.json", R"({
      // guide arrows that scroll along the ground
      "shader": "unlit", "color": "#ff8000", "texture": {"size": [8, 8], "pattern": "checker"},
      "offset": [0.25, 0], "scale": [2, 1], "colors": {"_ReflectColor": [0, 0, 0, 1]},
      "floats": {"_Glossiness": 0.5}, "renderQueue": 2500, "surface": "asphalt"})");
  auto m = Load<Material>("props/arrows");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader(), "unlit");
  // The hex pairs are divided by 255: ff gives 1, 80 gives 128 / 255 and 00 gives 0. With no alpha
  // pair, alpha is 1.
  EXPECT_EQ(m->color(), (Color{1, 128 / 255.f, 0, 1}));
  EXPECT_EQ(m->GetColor("_ReflectColor"), (Color{0, 0, 0, 1}));
  ASSERT_TRUE(m->mainTexture());
  EXPECT_EQ(m->mainTexture()->width, 8);
  EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vec2(0.25f, 0));
  EXPECT_EQ(m->GetTextureScale("_MainTex"), Vec2(2, 1));
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.5f);
  // The queue from the file is kept, and 2500 does not by itself make an unlit material
  // transparent.
  EXPECT_EQ(m->renderQueue, 2500);
  EXPECT_FALSE(m->transparent);
  EXPECT_EQ(m->surface, Surface::Asphalt);
  EXPECT_EQ(m->Clone()->surface, Surface::Asphalt);
}

TEST_F(MaterialTest, InlineDescriptionsAreNotShared) {
  Json desc = {{"shader", "overlay"}, {"color", {1, 1, 1, 0}}};
  auto a = Load<Material>(desc);
  auto b = Load<Material>(desc);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // The description sets neither of these two values; they follow from the overlay shader.
  EXPECT_TRUE(a->transparent);
  EXPECT_EQ(a->renderQueue, 3000);
}

TEST_F(MaterialTest, BadDescriptionsSayWhatIsWrong) {
  struct Case {
    Json desc;
    const char* fragment;
  };
  content.Write("materials/broken.json", R"({"color": "red"})");
  // The braced pairs become inline JSON objects, while the last three entries are plain strings
  // and are therefore looked up as names. For "broken" the message must put the material's name
  // before the reason found inside the file.
  const Case cases[] = {
      {{{"color", "#12345"}}, "\"color\": expected a colour"},
      {{{"color", {1, 2}}}, "\"color\""},
      {{{"shader", "glass"}}, "unknown shader \"glass\""},
      {{{"surface", "gravel"}}, "unknown surface \"gravel\""},
      {{{"colour", {1, 1, 1}}}, "unknown material key \"colour\""},
      {{{"offset", {1}}}, "\"offset\" must be a list of 2 numbers"},
      {{{"texture", "nowhere"}}, "no texture \"nowhere\""},
      {"missing", "material \"missing\": "},
      {"broken", "material \"broken\": \"color\": expected a colour"},
      {"../escape", "bad asset name"},
  };
  for (const Case& c : cases) {
    std::string error = LoadError<Material>(c.desc);
    // Only a fragment is compared, so the wording around it may change.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.desc.dump() << " gave: " << error;
  }
}

TEST_F(MaterialTest, UnsetPropertiesReadAsNeutralValues) {
  Material m;
  EXPECT_EQ(m.color(), (Color{1, 1, 1, 1}));
  // Only the main colour defaults to white; another colour that was never set reads as zero, alpha
  // included.
  EXPECT_EQ(m.GetColor("_ReflectColor"), (Color{0, 0, 0, 0}));
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0, 0));
  EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
  EXPECT_EQ(m.mainTexture(), nullptr);
  uint64_t before = m.revision();
  m.SetTextureOffset("_MainTex", {0.5f, 0});
  // The test asks only that the revision grows, not by how much.
  EXPECT_GT(m.revision(), before);
}

TEST_F(MaterialTest, SceneFieldsNameMaterialsAndMeshes) {
  content.Write("materials/body.json", R"({"color": [1, 0, 0, 1]})");
  content.Write("scenes/garage.json", R"({"objects": [
      {"name": "Van", "components": [
         {"type": "MeshFilter", "mesh": {"primitive": "box", "size": [2, 1, 4]}},
         {"type": "MeshRenderer", "materials": ["body", {"shader": "overlay", "color": [1, 1, 1, 0]}],
          "castShadows": false}]},
      {"name": "Car", "components": [{"type": "MeshRenderer", "materials": ["body"]}]}]})");
  ASSERT_TRUE(engine().LoadSceneNow("garage"));
  auto* van = engine().FindPath("/Van");
  auto* car = engine().FindPath("/Car");
  ASSERT_TRUE(van && car);
  auto* r = van->GetComponent<MeshRenderer>();
  ASSERT_EQ(r->materials.size(), 2u);
  // Both objects name "body", so they must hold the same pointer, not equal copies.
  EXPECT_EQ(r->materials[0], car->GetComponent<MeshRenderer>()->sharedMaterial());
  EXPECT_EQ(r->materials[1]->shader(), "overlay");
  EXPECT_FALSE(r->castShadows);
  auto mesh = van->GetComponent<MeshFilter>()->sharedMesh;
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->bounds.size(), Vec3(2, 1, 4));
}

TEST_F(MaterialTest, ABadMaterialFieldFailsTheSceneLoadWithItsPlace) {
  content.Write("scenes/bad.json", R"({"objects": [
      {"name": "Van", "components": [{"type": "MeshRenderer", "materials": [{"color": "blue"}]}]}]})");
  EXPECT_FALSE(engine().LoadSceneNow("bad"));
  // The fixture clears the log before each test, so these words can only come from this load.
  EXPECT_TRUE(Log::Contains("/Van"));
  EXPECT_TRUE(Log::Contains("expected a colour"));
  // A failed load must not leave a half-built object in the scene.
  EXPECT_EQ(engine().FindPath("/Van"), nullptr);
}

// The shipped content must load as it stands.
TEST_F(MediaTest, EveryShippedMaterialLoads) {
  auto root = std::filesystem::path(SB_CONTENT_DIR) / "materials";
  ASSERT_TRUE(std::filesystem::exists(root));
  int count = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json") continue;
    // The name is the path below the root with forward slashes and no extension:
    // "vehicles/dirt.json" becomes "vehicles/dirt".
    std::string name = std::filesystem::relative(e.path(), root).replace_extension("").generic_string();
    EXPECT_TRUE(Load<Material>(name)) << name;
    ++count;
  }
  // Without this an empty folder would pass, as the loop would check nothing.
  EXPECT_GT(count, 0);
}

}  // namespace
