/*
 * Drives the screen painter with a simulated pointer and checks the way from a screen position
 * through the camera to paint on the body. Each test sets the pointer, runs a frame, then reads
 * the brush's stroke state and the counter or the painted texels. The pointer comes from a
 * replaceable source, which one test removes to go through the input layer instead.
 */
#include <gtest/gtest.h>

#include "painting_fixture.h"
#include "platform/input/input.h"

namespace painting_test {
namespace {

// The painters' pointer, held or not, and where.
class ScreenPaintTest : public PaintingTest {
 protected:
  ScreenPaintTest() {
    // The source hands out the fixture's pointer member, so a test changes that member and the
    // next frame sees it.
    SetPaintPointerSource([this] { return pointer; });
    auto* cam = engine_->CreateObject("Camera");
    cam->SetTag("MainCamera");
    // Three units in front of the quad at z = 0; a hit distance of 2.7 leaves 0.3 from the camera
    // to the near plane.
    cam->transform().SetPosition({0, 0, -3});
    cam->AddComponent<Camera>();

    auto* painterObject = engine_->CreateObject("Painter");
    brush = painterObject->AddComponent<DecalPainter>();
    brush->color = kRed;
    brush->radius = 3;
    hitter = painterObject->AddComponent<ScreenHitPainter>();
  }

  static constexpr Vec2 kCentre{640, 360};  // the middle of the body: uv (0.25, 0.5)

  PaintPointer pointer;
  DecalPainter* brush = nullptr;
  ScreenHitPainter* hitter = nullptr;
};

TEST_F(ScreenPaintTest, HeldPointerOverTheBodyPaintsAtTheHitUv) {
  const auto hit = hitter->RaycastScreen(kCentre);
  ASSERT_EQ(hit.target, paintable);
  EXPECT_NEAR(hit.uv.x, 0.25f, 1e-4);
  EXPECT_NEAR(hit.uv.y, 0.5f, 1e-4);
  EXPECT_NEAR(hit.distance, 2.7, 1e-3);  // from the near plane

  pointer = {true, kCentre};
  Frame();
  EXPECT_TRUE(brush->isPainting);
  // uv (0.25, 0.5) on the 64 x 64 texture is texel (16, 32).
  EXPECT_EQ(painted().GetPixel(16, 32), kRed);
  EXPECT_GT(counter->count(), 0u);

  pointer.held = false;
  Frame();
  EXPECT_FALSE(brush->isPainting);
}

TEST_F(ScreenPaintTest, PointerOffTheBodyPaintsNothing) {
  pointer = {true, {5, 5}};
  Frame();
  EXPECT_FALSE(brush->isPainting);
  EXPECT_EQ(counter->count(), 0u);
}

TEST_F(ScreenPaintTest, CanPaintFalseHoldsThePainterOffAndEndsTheStroke) {
  pointer = {true, kCentre};
  Frame();
  ASSERT_TRUE(brush->isPainting);

  hitter->canPaint = false;
  // Moved because another stamp on the same spot would hit texels that are already red and leave
  // the count as it was.
  pointer.position = kCentre + Vec2(120, 0);
  const uint64_t before = counter->count();
  Frame();
  EXPECT_FALSE(brush->isPainting);
  EXPECT_EQ(counter->count(), before);
}

TEST_F(ScreenPaintTest, ListedTargetsLimitWhatIsPainted) {
  auto* elsewhere = engine_->CreateObject("Elsewhere");
  // The listed target sits on another object, so the body under the pointer is not among those
  // allowed.
  hitter->targets = {Ref<PaintableTexture>(elsewhere->AddComponent<PaintableTexture>())};
  pointer = {true, kCentre};
  Frame();
  EXPECT_FALSE(brush->isPainting);
  EXPECT_EQ(counter->count(), 0u);
}

TEST_F(ScreenPaintTest, ReadsTheInputLayersPrimaryPointerByDefault) {
  SetPaintPointerSource(nullptr);
  // Nothing is told about this object; the painter has to find its pointer by itself.
  Input input;
  input.PointerDown(kCentre.x, kCentre.y);
  Frame();
  EXPECT_TRUE(brush->isPainting);
  EXPECT_EQ(painted().GetPixel(16, 32), kRed);

  input.PointerUp(kCentre.x, kCentre.y);
  Frame();
  EXPECT_FALSE(brush->isPainting);
}

}  // namespace
}  // namespace painting_test
