/*
 * Loads a paint set-up from scene JSON and checks that the fields and the references between
 * objects arrive in the live components. The scene text goes into a temporary content folder, an
 * engine opens that folder and loads it, and one frame runs before the results are read.
 * References are checked by comparing pointers, so a target, counter or painter has to be the very
 * component found by path.
 */
#include <gtest/gtest.h>

#include "common/content_dir.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "platform/packages/painting/painting.h"
#include "platform/ui/ui.h"

namespace {

using namespace platform;

// A paint set-up as level content writes it: body, brush with its screen painter, coverage
// label and a sticker choice, wired together by references.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Body",
    "components": [
      { "type": "MeshFilter", "mesh": "plane" },
      { "type": "MeshRenderer", "materials": [ { "shader": "standard" } ] },
      { "type": "PaintableTexture", "width": 32, "height": 16 },
      { "type": "ChangeCounter", "color": [1, 0, 0, 1], "threshold": 0.2 } ] },
  { "name": "Brush",
    "components": [
      { "type": "DecalPainter", "color": [1, 0, 0, 1], "radius": 0.1, "radiusUnit": "Uv" },
      { "type": "ScreenHitPainter", "canPaint": false, "targets": [ { "ref": "/Body", "component": "PaintableTexture" } ] } ] },
  { "name": "Coverage",
    "components": [
      { "type": "Text" },
      { "type": "ChangeCounterText", "counters": [ { "ref": "/Body", "component": "ChangeCounter" } ],
        "inverse": true, "decimalPlaces": 1, "format": "{PERCENT}%", "meshUtilization": 0.8 } ] },
  { "name": "Sticker",
    "components": [ { "type": "StickerButton", "enabled": false, "painter": { "ref": "/Brush", "component": "DecalPainter" }, "radius": 24 } ] }
] })";

TEST(PaintingSceneDataTest, SetUpLoadsAndWiresTogether) {
  ProcessStaticBase::ResetAll();
  RegisterMediaTypes();
  RegisterUiTypes();
  RegisterPaintingTypes();
  testing_support::TempDir content;
  content.Write("scenes/paint.json", kScene);
  // content is declared before engine, so it is destroyed after it and the folder outlasts the
  // engine that reads from it.
  Engine engine(EngineOptions{content.path()});
  ASSERT_TRUE(engine.LoadSceneNow("paint"));
  // The coverage label gets its percent and text during a frame, so both are read after this one.
  engine.Frame(1.0 / 60);

  auto* body = engine.FindPath("/Body");
  auto* paintable = body->GetComponent<PaintableTexture>();
  EXPECT_EQ(paintable->texture()->width, 32);
  auto* counter = body->GetComponent<ChangeCounter>();
  EXPECT_EQ(counter->threshold, 0.2f);

  auto* brush = engine.FindPath("/Brush")->GetComponent<DecalPainter>();
  EXPECT_EQ(brush->radiusUnit, PaintRadiusUnit::Uv);
  auto* hitter = engine.FindPath("/Brush")->GetComponent<ScreenHitPainter>();
  EXPECT_FALSE(hitter->canPaint);
  ASSERT_EQ(hitter->targets.size(), 1u);
  EXPECT_EQ(hitter->targets[0].get(), paintable);

  auto* coverage = engine.FindPath("/Coverage")->GetComponent<ChangeCounterText>();
  ASSERT_EQ(coverage->counters.size(), 1u);
  EXPECT_EQ(coverage->counters[0].get(), counter);
  // The scene also sets meshUtilization to 0.8; 100 / 0.8 would be 125, yet the label has to stay
  // at 100.
  EXPECT_EQ(coverage->percent, 100);  // nothing red yet, counted the other way round
  EXPECT_EQ(engine.FindPath("/Coverage")->GetComponent<Text>()->text, "100%");

  auto* sticker = engine.FindPath("/Sticker")->GetComponent<StickerButton>();
  // The scene's "enabled": false on the StickerButton is what reads as locked here.
  EXPECT_TRUE(sticker->locked());
  EXPECT_EQ(sticker->targetPainter(), brush);
}

}  // namespace
