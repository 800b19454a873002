// Rect transform math: anchors, pivot, size, scale, and the canvas scaling to other screens.
#include <cmath>

#include "ui_fixture.h"

namespace platform::testing {
namespace {

// A match of 0 follows the width and 1 the height, both measured against 1920 x 1080.
struct ScaleCase {
  Vec2 screen;
  float match;
  float expected;
};

// The scale is (width / 1920)^(1 - match) * (height / 1080)^match. For 2560 x 1080 at 0.5 that is
// sqrt(1.3333 * 1) = 1.1547, while a plain average would give 1.1667, well outside the tolerance.
TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
  const ScaleCase cases[] = {
      {{1920, 1080}, 0.5f, 1.f},
      {{1280, 720}, 0.5f, 2.f / 3.f},
      {{3840, 2160}, 0.5f, 2.f},
      {{2560, 1080}, 0.5f, std::sqrt(2560.f / 1920.f)},  // wide screen: halfway (in log space) between 1.33 and 1
      {{2560, 1080}, 0.f, 2560.f / 1920.f},
      {{2560, 1080}, 1.f, 1.f},
  };
  Canvas canvas;
  for (auto& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactorFor(c.screen), c.expected, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // In this mode neither the screen nor the match left over from the loop counts; the factor is
  // used as given.
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(canvas.ScaleFactorFor({1280, 720}), 1.5f);
}

struct RectCase {
  const char* name;
  Json ui;
  UiRect canvasRect;  // on the 1920 x 1080 canvas, y up
};

class RectMathTest : public UiTest, public ::testing::WithParamInterface<RectCase> {};

// Lays out one box per case and checks it first on the reference screen, then on a smaller one.
// Canvas units must not change with the screen; only the pixel rect does.
TEST_P(RectMathTest, CanvasAndScreenRects) {
  Load(Json::array({CanvasWith(Json::array({{{"name", "Box"}, {"ui", GetParam().ui}}}))}));
  auto* rt = Get<RectTransform>("/Canvas/Box");
  UiRect want = GetParam().canvasRect;
  ExpectNear(rt->CanvasRect().min, want.min);
  ExpectNear(rt->CanvasRect().max, want.max);

  // The same layout on a 1280 x 720 screen is the same picture at two thirds the pixels.
  ui.SetScreenSize(1280, 720);
  ExpectNear(rt->CanvasRect().min, want.min);
  ExpectNear(rt->ScreenRect().min, want.min * (2.f / 3.f));
  ExpectNear(rt->ScreenRect().max, want.max * (2.f / 3.f));
  ExpectNear(ui.ScreenCenterOf(rt->gameObject()), want.center() * (2.f / 3.f));
}

// With both anchors at one point, min = anchor * canvas + pos - pivot * size. For top_right_corner
// that is 1920 - 90 - 60 = 1770 and 1080 - 90 - 60 = 930. When the anchors are apart, size is
// added to the span between them: stretched_with_margin is 1920 - 20 = 1900 wide, which leaves 10
// on either side.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectMathTest,
    ::testing::Values(RectCase{"centred", {{"size", {100, 100}}}, {{910, 490}, {1010, 590}}},
                      RectCase{"moved", {{"pos", {100, -40}}, {"size", {100, 100}}}, {{1010, 450}, {1110, 550}}},
                      RectCase{"top_right_corner",
                               {{"anchor", {1, 1}}, {"pos", {-90, -90}}, {"size", {120, 120}}},
                               {{1770, 930}, {1890, 1050}}},
                      RectCase{"pivot_top_left",
                               {{"anchor", {0, 1}}, {"pivot", {0, 1}}, {"pos", {10, -10}}, {"size", {100, 50}}},
                               {{10, 1020}, {110, 1070}}},
                      RectCase{"stretched_with_margin",
                               {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {-20, -20}}},
                               {{10, 10}, {1910, 1070}}},
                      RectCase{"bottom_bar",
                               {{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"size", {0, 80}}},
                               {{0, 0}, {1920, 80}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ChildRectsFollowTheParentAndItsScale) {
  Json child = {{"name", "Child"}, {"ui", {{"anchor", {1, 1}}, {"pivot", {1, 1}}, {"size", {50, 20}}}}};
  Json plain = {{"name", "Plain"}};  // no rect transform: fills its parent
  Load(Json::array({CanvasWith(Json::array({{{"name", "Panel"},
                                             {"ui", {{"pos", {0, 0}}, {"size", {400, 200}}}},
                                             {"children", Json::array({child, plain})}}}))}));
  auto* panel = Find("/Canvas/Panel");
  // The panel covers (760, 440) to (1160, 640). The child's pivot sits on the top right corner, so
  // its min is (1160 - 50, 640 - 20).
  ExpectNear(Get<RectTransform>("/Canvas/Panel/Child")->CanvasRect().min, {1110, 620});
  ExpectNear(ScreenRectOf(*Find("/Canvas/Panel/Plain")).min, {760, 440});

  panel->transform().SetLocalScale({0.5f, 0.5f, 1});  // scales about the panel's pivot, children included
  ExpectNear(Get<RectTransform>("/Canvas/Panel")->CanvasRect().min, {860, 490});
  // The halved panel ends at (1060, 590) and the child shrinks to 25 x 10, so its min is (1060 -
  // 25, 590 - 10).
  ExpectNear(Get<RectTransform>("/Canvas/Panel/Child")->CanvasRect().min, {1035, 580});
  ExpectNear(Get<RectTransform>("/Canvas/Panel/Child")->CanvasRect().max, {1060, 590});
}

TEST_F(UiTest, SetScreenPositionPutsThePivotUnderThePoint) {
  Json handle = {{"name", "Handle"}, {"ui", {{"anchor", {0, 0}}, {"pivot", {0, 0}}, {"size", {40, 40}}}}};
  Load(Json::array({CanvasWith(Json::array({{{"name", "Bar"},
                                             {"ui", {{"pos", {200, 100}}, {"size", {600, 100}}}},
                                             {"children", Json::array({handle})}}}))}));
  ui.SetScreenSize(1280, 720);
  auto* rt = Get<RectTransform>("/Canvas/Bar/Handle");
  // At two thirds scale, pixel (300, 200) is canvas point (450, 300). The bar's lower left corner
  // is at (860, 590), so the handle's anchored position has to become (-410, -290): it may leave
  // its parent and is not clamped.
  rt->SetScreenPosition({300, 200});
  ExpectNear(rt->ScreenPosition(), {300, 200});
  // The pivot is (0, 0), so the rect's lower left corner is the pivot itself.
  ExpectNear(rt->ScreenRect().min, {300, 200});
  ExpectNear(rt->anchorMin, {0, 0});  // the anchors stay; only the anchored position moves
}

TEST_F(UiTest, SetSizeKeepsTheAnchors) {
  Load(Json::array(
      {CanvasWith(Json::array({{{"name", "Bar"}, {"ui", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}}}}}))}));
  auto* rt = Get<RectTransform>("/Canvas/Bar");
  rt->SetSize({1000, 60});
  ExpectNear(rt->Size(), {1000, 60});
  // sizeDelta is the size minus the anchor span. Across, the anchors span the full 1920, giving
  // 1000 - 1920 = -920; upwards they coincide, so the delta is the height, 60.
  ExpectNear(rt->sizeDelta, {-920, 60});
}

// "anchor" fills both anchorMin and anchorMax, and keys left out keep their defaults, as the pivot
// does here.
TEST_F(UiTest, UiKeyConfiguresAnExistingRectTransformAndRejectsUnknownKeys) {
  Load(Json::array({CanvasWith(
      Json::array({{{"name", "Box"}, {"ui", {{"anchor", {1, 0}}, {"anchorMax", {1, 1}}, {"size", {10, 20}}}}}}))}));
  auto* rt = Get<RectTransform>("/Canvas/Box");
  ExpectNear(rt->anchorMin, {1, 0});
  ExpectNear(rt->anchorMax, {1, 1});  // the specific key wins over "anchor"
  ExpectNear(rt->sizeDelta, {10, 20});
  ExpectNear(rt->pivot, {0.5f, 0.5f});
  // The ui key must set up the one RectTransform the object has, not add a second.
  EXPECT_EQ(Find("/Canvas/Box")->components().size(), 1u);

  auto errors = LoadErrors(Json::array({{{"name", "Bad"}, {"ui", {{"position", {1, 2}}, {"size", {1}}}}}}));
  // Loading goes on after the first bad key, so both faults of the object are reported, in this
  // order. ASSERT guards the indexing below.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("field 'ui.position': unknown ui key"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("field 'ui.size'"), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace platform::testing
