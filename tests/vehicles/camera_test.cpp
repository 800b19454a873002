// The menu and painting cameras: drags against paint strokes, angle limits, the gliding SetPos,
// and the turntable.
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "platform/input/input.h"
#include "platform/packages/painting/decal_painter.h"
#include "platform/packages/painting/screen_hit_painter.h"
#include "vehicles/cam_rotate.h"
#include "vehicles/camera_orbit.h"
#include "vehicles/camera_rotate.h"

using namespace game;

using testing_support::GameFixture;

namespace {

// Exercises the camera components without a mouse or UI: tests call the drag handlers directly,
// put pointer positions or axis overrides into the shared input, then step frames so the
// components react. Nothing moves between those steps, so the order of input, handler call and
// frame is part of what is tested. An axis override stays in force over the frames that follow,
// which is why tests clear it before they let the camera settle.
class CameraTest : public GameFixture {
 protected:
  template <typename T>
  T* Make(const char* name) {
    return engine().CreateObject(name)->AddComponent<T>();
  }
  // Both components sit on one object because the camera finds the hit painter that goes with each
  // decal painter.
  platform::DecalPainter* Painter(const char* name) {
    auto* o = engine().CreateObject(name);
    o->AddComponent<platform::ScreenHitPainter>();
    return o->AddComponent<platform::DecalPainter>();
  }
  platform::Input& input() { return *platform::Input::Current(); }
};

TEST_F(CameraTest, ADragDuringAPaintStrokeDoesNotTurnTheCamera) {
  auto* cam = Make<CameraRotate>("Cam");
  auto* idle = Painter("Idle");
  auto* busy = Painter("Busy");
  // The list has to be filled before the first frame: by the end of it the camera has gathered one
  // hit painter per entry, in the same order.
  cam->p3dPaintDecal = {idle, busy};
  Frames(1);
  ASSERT_EQ(cam->p3dHitScreen.size(), 2u);
  ASSERT_EQ(cam->p3dHitScreen[1].get(), busy->gameObject().GetComponent<platform::ScreenHitPainter>());

  // One busy painter out of two is enough to refuse the drag, and a refused drag must leave
  // painting allowed.
  busy->isPainting = true;
  cam->OnBeginDrag();
  EXPECT_FALSE(cam->isDragging);
  EXPECT_TRUE(cam->p3dHitScreen[0]->canPaint);

  busy->isPainting = false;
  cam->OnBeginDrag();
  EXPECT_TRUE(cam->isDragging);
  EXPECT_FALSE(cam->p3dHitScreen[0]->canPaint);
  EXPECT_FALSE(cam->p3dHitScreen[1]->canPaint);
  // The drag flag drops at once but painting comes back only after a short delay, hence one check
  // right after the release and another 0.1 s later.
  cam->OnEndrag();
  EXPECT_FALSE(cam->isDragging);
  EXPECT_FALSE(cam->p3dHitScreen[0]->canPaint);
  Seconds(0.1);
  EXPECT_TRUE(cam->p3dHitScreen[0]->canPaint);
}

TEST_F(CameraTest, TheMenuCameraIgnoresPainters) {
  auto* cam = Make<CameraRotate>("Cam");
  cam->isMainMenu = true;
  auto* p = Painter("P");
  p->isPainting = true;
  cam->p3dPaintDecal = {p};
  Frames(1);
  cam->OnBeginDrag();
  EXPECT_TRUE(cam->isDragging);
  EXPECT_TRUE(p->gameObject().GetComponent<platform::ScreenHitPainter>()->canPaint);
}

// The order matters: 370 loses a full turn and gives 10, whereas clamping first would give 360.
// 100 is within a turn, so it goes straight to the clamp and stops at 80.
TEST(CameraRotateAngles, WrapOnceThenClamp) {
  struct Case {
    float a, lo, hi, expected;
  } cases[] = {
      {370, -360, 360, 10}, {-370, -360, 360, -10}, {100, -80, 80, 80}, {-100, -80, 80, -80}, {45, -80, 80, 45}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.a, c.lo, c.hi), c.expected) << c.a;
}

TEST_F(CameraTest, PitchHoldsAtTheUpperLimitWhileDragging) {
  auto* cam = Make<CameraRotate>("Cam");
  Frames(1);
  cam->OnBeginDrag();
  // A negative axis value raises the pitch, and -100 is far more than needed to reach the limit
  // within three frames.
  input().SetAxisOverride("Mouse Y New", -100);
  Frames(3);
  EXPECT_FLOAT_EQ(cam->yDeg, 80);
  input().ClearAxisOverride("Mouse Y New");
  cam->OnEndrag();
  Seconds(2);
  // The blend has settled on the limit: the camera looks down at 80 degrees.
  EXPECT_NEAR(cam->transform().eulerAngles().x, 80, 0.5);
}

// Degrees between two rotations, whichever of q and -q each is stored as.
float AngleBetween(platform::Quat a, platform::Quat b) {
  // The dot product is the cosine of half the angle, hence the doubling. Rounding can push it just
  // above 1, where acos returns NaN, so it is capped first.
  return glm::degrees(2 * std::acos(std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST_F(CameraTest, ADragPastAFullTurnKeepsTurningTheShortWay) {
  struct Case {
    // Twelve frames at 4 degrees take 340 to 388, which wraps to 28; the second case mirrors this
    // to -28. Both end below the 60 checked after the loop, while an unwrapped yaw would not.
    float startYaw, axis;
  } cases[] = {{340, 1}, {-340, -1}};
  for (const Case& c : cases) {
    auto* cam = Make<CameraRotate>("Cam");
    cam->xDeg = c.startYaw;
    // The rotation starts at the same yaw as the field, so the blend has no gap to close and the
    // first steps measure the drag alone.
    cam->transform().SetRotation(platform::EulerToQuat({0, c.startYaw, 0}));
    Frames(1);
    cam->OnBeginDrag();
    input().SetAxisOverride("Mouse X New", c.axis);  // 4 degrees of yaw a frame
    float wrapped = 0;
    for (int i = 0; i < 12; ++i) {
      const platform::Quat before = cam->transform().rotation();
      Frames(1);
      // The blend moves a tenth of the way each frame: a few degrees, never a swing the long way.
      EXPECT_LT(AngleBetween(before, cam->transform().rotation()), 6) << c.startYaw << " frame " << i;
      wrapped = cam->xDeg;
    }
    EXPECT_LT(std::abs(wrapped), 60) << "the yaw wrapped past the full turn";
    input().ClearAxisOverride("Mouse X New");
    cam->OnEndrag();
    Seconds(2);
    EXPECT_LT(AngleBetween(cam->transform().rotation(), platform::EulerToQuat({0, cam->xDeg, 0})), 0.5);
    engine().Destroy(&cam->gameObject());
    Frames(1);
  }
}

TEST_F(CameraTest, TheTurntableHoldsStillWhileTheCameraIsDragged) {
  auto* table = engine().CreateObject("Table");
  auto* turn = table->AddComponent<CamRotate>();
  auto* cam = Make<CameraRotate>("Cam");
  cam->isMainMenu = true;
  turn->target = &table->transform();
  turn->speed = 30;
  turn->dragCamera = cam;
  Frames(1);
  // Read after the first frame, since the idle turn may already have moved the table. From here on
  // it must hold still, including the frame where the pointer is down but the camera's drag has
  // not begun.
  const float yawBefore = table->transform().eulerAngles().y;
  const float camYawBefore = cam->xDeg;
  input().PointerDown(500, 300);
  Frames(1);
  cam->OnBeginDrag();
  // The pointer travels 200 pixels in ten moves. At a fifth of a degree per pixel the table would
  // turn 40 degrees if it took the drag as its own.
  for (int x = 520; x <= 700; x += 20) {
    input().PointerMove(float(x), 300);
    input().SetAxisOverride("Mouse X New", 1);
    Frames(1);
  }
  EXPECT_NEAR(table->transform().eulerAngles().y, yawBefore, 1e-3) << "the turntable followed the camera's drag";
  EXPECT_GT(cam->xDeg, camYawBefore + 10);
  input().ClearAxisOverride("Mouse X New");
  input().PointerUp(700, 300);
  cam->OnEndrag();
  Frames(1);
  Seconds(1);
  EXPECT_GT(std::abs(table->transform().eulerAngles().y - yawBefore), 10) << "the idle turn resumes after the drag";
}

TEST_F(CameraTest, SetPosGlidesOverTwentyFramesEvenWhenNothingMoves) {
  auto* cam = Make<CameraRotate>("Cam");
  Frames(1);
  cam->xDeg = 0;
  cam->yDeg = 10;
  // This glide's targets equal the current values, so it shows that the length is a count of
  // frames and not a matter of distance.
  auto still = cam->StartRoutine(cam->SetPos(cam->xDeg, cam->yDeg, cam->desiredDistance));
  auto glide = cam->StartRoutine(cam->SetPos(40, 30, 9));
  Frames(10);
  // Halfway through the twenty frames the values are halfway too: yaw 0 to 40 gives 20, pitch 10
  // to 30 gives 20.
  EXPECT_NEAR(cam->xDeg, 20, 1e-3);
  EXPECT_NEAR(cam->yDeg, 20, 1e-3);
  Frames(9);
  EXPECT_TRUE(still.running());
  Frames(1);
  EXPECT_FALSE(still.running());
  EXPECT_FALSE(glide.running());
  EXPECT_FLOAT_EQ(cam->xDeg, 40);
  EXPECT_FLOAT_EQ(cam->yDeg, 30);
  EXPECT_FLOAT_EQ(cam->desiredDistance, 9);
}

TEST_F(CameraTest, TheOrbitKeepsItsPitchBandFromTheStart) {
  auto* target = engine().CreateObject("Target");
  auto* orbit = Make<CameraOrbit>("Orbit");
  orbit->target = &target->transform();
  // Starts below the band with no input given, so the clamp to -65 must happen on a plain frame
  // and not just during a drag.
  orbit->xRot = -90;
  Frames(1);
  EXPECT_FLOAT_EQ(orbit->xRot, -65);
  input().PointerDown(100, 100);
  Frames(1);
  // The press gets a frame of its own so the move has a starting point. 900 pixels overshoot the
  // band and the pitch stops at its upper end, -10.
  input().PointerMove(100, 1000);
  Frames(1);
  EXPECT_FLOAT_EQ(orbit->xRot, -10);
  EXPECT_NEAR(glm::length(orbit->transform().position() - target->transform().position()), orbit->distance, 1e-3);
  input().PointerUp(100, 1000);
  Frames(1);
}

TEST_F(CameraTest, TheTurntableStandsStillAtSpeedZeroAndTurnsAFifthOfTheDrag) {
  auto* table = engine().CreateObject("Table");
  auto* pivot = engine().CreateObject("Pivot");
  // The speed is left at its default, which has to be zero for the table to stay at 0 during the
  // first second.
  auto* turn = table->AddComponent<CamRotate>();
  turn->target = &table->transform();
  turn->camObj = &pivot->transform();
  Seconds(1);
  EXPECT_NEAR(table->transform().eulerAngles().y, 0, 1e-3);
  input().PointerDown(500, 300);
  Frames(1);
  input().PointerMove(600, 300);
  Frames(1);
  input().PointerUp(600, 300);
  Frames(1);
  EXPECT_NEAR(table->transform().eulerAngles().y, 20, 1e-2);
  // The table shows the full 20 degrees (100 pixels over 5) right after the drag, while the pivot
  // is given two seconds to arrive and a wider tolerance.
  Seconds(2);
  EXPECT_NEAR(pivot->transform().eulerAngles().y, 20, 0.1);
}

}  // namespace
