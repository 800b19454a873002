#include <gtest/gtest.h>

#include "painting_fixture.h"

namespace painting_test {
namespace {

struct PercentCase {
  uint64_t counted, total;
  int decimals;
  float meshUtilization;
  bool inverse;
  float percent;
};

class PercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentTest, ReadsAsTheCoverageRuleSays) {
  const auto& c = GetParam();
  const auto r = ChangeCounterText::Compute(c.counted, c.total, c.inverse, c.decimals, c.meshUtilization);
  EXPECT_EQ(r.percent, c.percent);
}

INSTANTIATE_TEST_SUITE_P(Cases, PercentTest,
                         ::testing::Values(
                             // Rounded to the nearest whole number, halves to the even one.
                             PercentCase{496, 1000, 1, 1, false, 50},   // 49.6
                             PercentCase{995, 1000, 1, 1, false, 100},  // 99.5
                             PercentCase{985, 1000, 1, 1, false, 98},   // 98.5
                             PercentCase{965, 1000, 1, 1, false, 96},   // 96.5
                             // The cut to the decimals comes before the division and the rounding.
                             PercentCase{4969, 10000, 0, 1, false, 49},  // 49.69 cut to 49
                             PercentCase{4969, 10000, 1, 1, false, 50},  // cut to 49.6
                             PercentCase{29, 100, 1, 1, false, 29},      // exactly 29.0, not 28.9
                             // Divided by the share of the texture the body covers, then held to 0..100.
                             PercentCase{248, 1000, 1, 0.5f, false, 50},  // 24.8 / 0.5 = 49.6
                             PercentCase{400, 1000, 0, 0.4f, false, 100},
                             PercentCase{600, 1000, 0, 0.5f, false, 100},  // 120 held to 100
                             // Inverse counts what is not matched.
                             PercentCase{300, 1000, 0, 1, true, 70}, PercentCase{1000, 1000, 0, 1, true, 0},
                             // Nothing to count reads 0, whichever way round.
                             PercentCase{0, 0, 1, 1, false, 0}, PercentCase{0, 0, 1, 0.5f, true, 0}));

TEST(CounterTextFormatTest, ReplacesEveryToken) {
  const auto r = ChangeCounterText::Compute(250, 1000, false, 0, 1);
  EXPECT_EQ(ChangeCounterText::FormatText("{COUNT} / {TOTAL} = {PERCENT}% ({PERCENT})", r), "250 / 1000 = 25% (25)");
}

TEST_F(PaintingTest, CounterTextSumsEveryCounterOfTheSceneAndWritesItsText) {
  // A second body whose counter is fully matched: white on white.
  auto* other = engine_->CreateObject("Other");
  other->AddComponent<MeshFilter>()->SetMesh(LeftHalfQuad());
  other->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
  other->AddComponent<PaintableTexture>();
  other->AddComponent<ChangeCounter>()->color = kWhite;

  auto* label = engine_->CreateObject("Coverage");
  auto* text = label->AddComponent<Text>();
  auto* coverage = label->AddComponent<ChangeCounterText>();
  coverage->format = "{COUNT}/{TOTAL} {PERCENT}%";
  Frame();
  EXPECT_EQ(coverage->percent, 50);
  EXPECT_EQ(text->text, "2048/4096 50%");

  // Listing one counter reads that one only.
  coverage->counters = {Ref<ChangeCounter>(counter)};
  coverage->inverse = true;
  Frame();
  EXPECT_EQ(coverage->percent, 100);
  EXPECT_EQ(text->text, "2048/2048 100%");
}

TEST_F(PaintingTest, CounterTextFollowsPaintingScaledByMeshUtilization) {
  auto* label = engine_->CreateObject("Coverage");
  auto* coverage = label->AddComponent<ChangeCounterText>();
  coverage->counters = {Ref<ChangeCounter>(counter)};
  coverage->meshUtilization = 0.5f;
  Frame();
  EXPECT_EQ(coverage->percent, 0);

  // The whole body painted: the total is the body's texels, so this is 100 before the division
  // and held at 100 after it.
  for (int y = 0; y < kSize; y += 4)
    for (int x = 0; x < kSize / 2; x += 4) paintable->PaintStamp({(x + 2.f) / kSize, (y + 2.f) / kSize}, 3, kRed);
  Frame();
  EXPECT_EQ(counter->count(), kBodyTexels);
  EXPECT_EQ(coverage->percent, 100);

  // A quarter of the body: 25 / 0.5 reads 50.
  paintable->Rebuild();
  for (int y = 0; y < kSize / 2; ++y)
    for (int x = 0; x < kSize / 4; ++x) paintable->texture()->SetPixel(x, y, kRed);
  paintable->texture()->Touch();
  Frame();
  EXPECT_EQ(counter->count(), kBodyTexels / 4);
  EXPECT_EQ(coverage->percent, 50);
}

}  // namespace
}  // namespace painting_test
