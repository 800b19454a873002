#include <gtest/gtest.h>

#include "painting_fixture.h"

namespace painting_test {
namespace {

TEST_F(PaintingTest, MaskCoversTheUvTrianglesWithoutGapsAlongSharedEdges) {
  EXPECT_EQ(paintable->maskPixelCount(), kBodyTexels);
  const auto& mask = paintable->mask();
  EXPECT_EQ(mask[size_t(10) * kSize + 31], 1);  // right edge of the body, on the diagonal's side
  EXPECT_EQ(mask[size_t(10) * kSize + 32], 0);
  EXPECT_EQ(counter->total(), kBodyTexels);
}

TEST(UvMaskTest, MeshWithoutUvsMasksTheWholeTexture) {
  auto mesh = LeftHalfQuad();
  mesh->uvs.clear();
  uint64_t count = 0;
  PaintableTexture::RasterizeUvMask(*mesh, 8, 4, &count);
  EXPECT_EQ(count, 32u);
}

TEST_F(PaintingTest, PaintsItsOwnCopyOnTheRenderersMaterialInstance) {
  paintable->PaintStamp({0.25f, 0.5f}, 4, kRed);

  auto* renderer = body->GetComponent<MeshRenderer>();
  EXPECT_EQ(renderer->materials[0]->mainTexture(), paintable->texture());
  EXPECT_NE(renderer->materials[0], shared);
  EXPECT_EQ(shared->mainTexture(), original);
  EXPECT_EQ(original->GetPixel(16, 32), kWhite);
  EXPECT_EQ(painted().GetPixel(16, 32), kRed);
}

TEST_F(PaintingTest, MaterialWithoutTextureGetsOneOfTheConfiguredSize) {
  auto* o = engine_->CreateObject("Plain");
  o->AddComponent<MeshFilter>()->SetMesh(LeftHalfQuad());
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
  auto* p = o->AddComponent<PaintableTexture>();
  p->width = 128;
  p->height = 32;
  p->fill = {0, 0, 1, 1};
  ASSERT_TRUE(p->texture());
  EXPECT_EQ(p->texture()->width, 128);
  EXPECT_EQ(p->texture()->GetPixel(5, 5), (Color{0, 0, 1, 1}));
  EXPECT_EQ(p->maskPixelCount(), 64u * 32u);
}

TEST_F(PaintingTest, StrokeChangesTheCountedTexelsAndNothingOutsideTheMask) {
  auto* brush = body->AddComponent<DecalPainter>();
  brush->color = kRed;
  brush->radius = 6;
  EXPECT_EQ(counter->count(), 0u);
  const uint64_t revision = painted().revision;

  // Across the whole texture, body and beyond it.
  for (int i = 0; i <= 20; ++i) brush->StrokeTo(*paintable, {i / 20.f, 0.5f});
  EXPECT_TRUE(brush->isPainting);
  brush->EndStroke();
  EXPECT_FALSE(brush->isPainting);

  const uint64_t counted = counter->count();
  EXPECT_EQ(counted, 12u * 32u);  // a band as high as the brush across the 32 body columns
  EXPECT_GT(painted().revision, revision);
  EXPECT_EQ(ChangedOutsideMask(), 0);

  // What was followed texel by texel agrees with a full count.
  counter->Recount();
  EXPECT_EQ(counter->count(), counted);
}

TEST_F(PaintingTest, StrokeJoinsNearbyPointsButNotFarApartOnes) {
  auto* brush = body->AddComponent<DecalPainter>();
  brush->color = kRed;
  brush->radius = 2;
  brush->StrokeTo(*paintable, {0.05f, 0.5f});  // texel x 3.2
  brush->StrokeTo(*paintable, {0.15f, 0.5f});  // 6.4 texels on: joined
  EXPECT_EQ(painted().GetPixel(6, 32), kRed);

  brush->StrokeTo(*paintable, {0.45f, 0.2f});  // far away: a separate dab
  EXPECT_EQ(painted().GetPixel(28, 12), kRed);
  EXPECT_EQ(painted().GetPixel(19, 22), kWhite);  // on the way, left alone
}

TEST_F(PaintingTest, CounterFollowsPixelsChangedBehindItsBack) {
  EXPECT_EQ(counter->count(), 0u);
  auto& tex = *paintable->texture();
  tex.SetPixel(3, 3, kRed);
  tex.SetPixel(40, 3, kRed);  // outside the body: not counted
  tex.Touch();
  EXPECT_EQ(counter->count(), 1u);

  // A fresh copy drops the paint, and the counter sees it.
  paintable->Rebuild();
  EXPECT_EQ(counter->count(), 0u);
}

TEST_F(PaintingTest, CounterThresholdAcceptsNearColours) {
  counter->threshold = 0.1f;
  paintable->PaintStamp({0.25f, 0.5f}, 3, {0.95f, 0.05f, 0.0f, 1});
  const uint64_t nearRed = counter->count();
  EXPECT_GT(nearRed, 0u);
  counter->threshold = 0.01f;
  EXPECT_EQ(counter->count(), 0u);
}

TEST_F(PaintingTest, StickerStampPaintsOnlyWhereTheStickerIsOpaque) {
  // A sheet of two 2 x 2 cells: the left one red, the right one (the sticker) a green column and
  // a transparent one.
  auto sheet = Texture::Create(4, 2, kRed);
  for (int y = 0; y < 2; ++y) {
    sheet->SetPixel(2, y, {0, 1, 0, 1});
    sheet->SetPixel(3, y, {0, 0, 0, 0});
  }
  auto sticker = Sprite::Create(sheet);
  sticker->rect = {2, 0, 2, 2};

  paintable->PaintStamp({0.25f, 0.5f}, 8, kWhite, sticker.get());
  EXPECT_EQ(painted().GetPixel(12, 32), (Color{0, 1, 0, 1}));
  EXPECT_EQ(painted().GetPixel(20, 32), kWhite);
  EXPECT_EQ(counter->count(), 0u);  // nothing of the red cell came through
}

TEST_F(PaintingTest, StampRadiusInUvScalesWithTheTexture) {
  const uint64_t inTexels = paintable->PaintStamp({0.25f, 0.5f}, 4, kRed);
  paintable->Rebuild();
  const uint64_t inUv = paintable->PaintStamp({0.25f, 0.5f}, 4.f / kSize, kRed, nullptr, PaintRadiusUnit::Uv);
  EXPECT_EQ(inTexels, inUv);
  EXPECT_GT(inUv, 40u);  // about pi * 4 * 4
}

}  // namespace
}  // namespace painting_test
