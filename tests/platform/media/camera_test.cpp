/*
 * Checks the camera's geometry and how the main camera is chosen. Rays from screen points,
 * projection back to the screen and the two matrices are held against positions worked out by
 * hand, all in a world where an unrotated camera looks along +z. The remaining tests switch
 * cameras on and off to see which one main() returns, and look up component types by name.
 */
#include "media_fixture.h"

using namespace platform;

namespace {

class CameraTest : public media_test::MediaTest {
 protected:
  Camera* MakeCamera(const char* name, const char* tag = "Untagged") {
    auto* o = engine().CreateObject(name);
    o->SetTag(tag);
    return o->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, ScreenCentreLooksAlongForwardFromTheNearPlane) {
  Camera* cam = MakeCamera("Cam");
  cam->transform().SetPosition({1, 2, 3});
  cam->transform().SetEulerAngles({0, 90, 0});  // forward is +x
  auto ray = cam->ScreenPointToRay({640, 360}, {1280, 720});
  EXPECT_NEAR(ray.direction.x, 1, 1e-5f);
  EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
  // The ray starts on the near plane, 0.3 ahead of the camera along +x, not at the camera itself.
  EXPECT_NEAR(glm::distance(ray.origin, Vec3(1.3f, 2, 3)), 0, 1e-5f);
}

TEST_F(CameraTest, ScreenEdgesMatchTheFieldOfView) {
  Camera* cam = MakeCamera("Cam");
  cam->fieldOfView = 90;
  // Screen y grows upwards, so y = 100 is the top edge, and half of the 90 degree view is 45.
  auto top = cam->ScreenPointToRay({50, 100}, {100, 100});
  EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 45, 1e-3f);
  auto right = cam->ScreenPointToRay({100, 50}, {100, 100});
  EXPECT_GT(right.direction.x, 0) << "screen right is world right (+x) for a camera looking along +z";
}

TEST_F(CameraTest, WorldToScreenInvertsScreenPointToRay) {
  Camera* cam = MakeCamera("Cam");
  cam->transform().SetPosition({0, 5, -10});
  cam->transform().SetEulerAngles({20, 30, 0});
  Vec2 screen{1920, 1080};
  for (Vec2 px : {Vec2(0, 0), Vec2(1920, 1080), Vec2(300, 900), Vec2(960, 540)}) {
    auto ray = cam->ScreenPointToRay(px, screen);
    // Any distance along the ray must land on the same pixel; 7 is just one in front of the
    // camera.
    Vec3 p = cam->WorldToScreenPoint(ray.GetPoint(7), screen);
    EXPECT_NEAR(p.x, px.x, 1e-2f);
    EXPECT_NEAR(p.y, px.y, 1e-2f);
    EXPECT_GT(p.z, 0);
  }
  EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward(), screen).z, 0)
      << "behind the camera";
}

TEST_F(CameraTest, ViewMatrixPutsWhatTheCameraSeesOnNegativeZ) {
  Camera* cam = MakeCamera("Cam");
  cam->transform().SetPosition({0, 1, 0});
  Vec4 ahead = cam->viewMatrix() * Vec4(0, 1, 5, 1);
  // The view matrix flips z only: 5 ahead becomes -5, while x = 2 in the next check stays 2.
  EXPECT_NEAR(ahead.z, -5, 1e-5f);
  Vec4 right = cam->viewMatrix() * Vec4(2, 1, 5, 1);
  EXPECT_NEAR(right.x, 2, 1e-5f);
  Vec4 clip = cam->projectionMatrix(16.f / 9) * ahead;
  EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
  // After the division by w, a depth between -1 and 1 lies between the near and far planes.
  EXPECT_GT(clip.z / clip.w, -1);
  EXPECT_LT(clip.z / clip.w, 1);
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* menu = MakeCamera("MenuCamera");
  EXPECT_EQ(Camera::main(), menu) << "an untagged camera serves when none is tagged";
  Camera* game = MakeCamera("GameCamera", "MainCamera");
  EXPECT_EQ(Camera::main(), game);
  game->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), menu);
  // Made active again first, so the next check depends on the disabled component alone.
  game->gameObject().SetActive(true);
  game->SetEnabled(false);
  EXPECT_EQ(Camera::main(), menu);
}

TEST_F(CameraTest, SceneDataNamesTheRenderComponents) {
  for (const char* type :
       {"MeshFilter", "MeshRenderer", "Camera", "Light", "AudioSource", "Animator", "ParticleSystem"}) {
    // Looked up by text, as scene data does, so renaming a registered type fails here.
    const TypeDesc* t = TypeRegistry::Find(type);
    ASSERT_TRUE(t) << type;
    EXPECT_TRUE(t->isComponent) << type;
  }
  EXPECT_TRUE(TypeRegistry::Find("Light")->FindField("intensity"));
  EXPECT_TRUE(TypeRegistry::Find("AudioSource")->FindMethod("Play"));
}

}  // namespace
