/*
 * Checks that choosing a sticker hands its sprite and radius to the painter, and that a locked one
 * refuses. The button is given no painter here, so it has to find the brush in the scene.
 */
#include <gtest/gtest.h>

#include "painting_fixture.h"

namespace painting_test {
namespace {

class StickerTest : public PaintingTest {
 protected:
  StickerTest() {
    brush = engine_->CreateObject("Painter")->AddComponent<DecalPainter>();
    auto* o = engine_->CreateObject("Sticker");
    // Becomes child 0 of the sticker, the object whose active state the lock test reads.
    engine_->CreateObject("Lock", &o->transform());
    image = o->AddComponent<Image>();
    image->sprite = Sprite::Create(Texture::Create(4, 4, {0, 0, 1, 1}));
    button = o->AddComponent<StickerButton>();
    button->radius = 20;
  }

  DecalPainter* brush = nullptr;
  Image* image = nullptr;
  StickerButton* button = nullptr;
};

TEST_F(StickerTest, SelectingPutsTheImagesSpriteOnThePainter) {
  EXPECT_TRUE(button->Select());
  EXPECT_EQ(brush->sticker, image->sprite);
  EXPECT_EQ(brush->radius, 20);
}

TEST_F(StickerTest, LockedStickerIsNotSelectedAndShowsItsLock) {
  button->SetLocked(true);
  Frame();
  EXPECT_TRUE(button->locked());
  EXPECT_TRUE(button->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(button->Select());
  EXPECT_EQ(brush->sticker, nullptr);

  button->SetLocked(false);
  // No frame runs in between: SetLocked itself has to hide the lock.
  EXPECT_FALSE(button->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_TRUE(button->Select());
}

TEST_F(StickerTest, ClickThroughTheUiSelects) {
  // Calls the click handler directly, without a pointer or a raycast.
  button->OnPointerClick({});
  EXPECT_EQ(brush->sticker, image->sprite);
}

}  // namespace
}  // namespace painting_test
