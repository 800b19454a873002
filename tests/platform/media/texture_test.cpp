/*
 * Checks textures and sprites from description to pixels. Most tests hand a Json description, or
 * the name of a file written through the content fixture, to Load() and then read single pixels or
 * the mean alpha. Failing descriptions go through LoadError(), whose message must contain a given
 * fragment. Loaded assets are shared by name and the image decoder is global, so one test clears
 * the assets between loads and the fixture removes the decoder afterwards. The last test loads the
 * shipped sprites instead of written ones.
 */
#include "media_fixture.h"
#include "platform/engine/content_dir.h"

using namespace platform;
using media_test::MediaContentTest;
using media_test::MediaTest;

namespace {

// Compares channel by channel; the default tolerance is one step of an 8-bit channel.
bool Near(const Color& a, const Color& b, float tol = 1.f / 255) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}

// Mean alpha over all pixels, from 0 for fully transparent to 1 for fully opaque. Half-covered rim
// pixels count for their share, so the result approximates the area drawn. The texture must have
// pixels, as the sum is divided by their number.
float Coverage(const Texture& t) {
  double sum = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) sum += t.GetPixel(x, y).a;
  return float(sum / (t.width * t.height));
}

class TextureTest : public MediaContentTest {
 protected:
  // The decoder is set on the class, not on one texture, so it would stay in place for later tests
  // if it were not removed here.
  ~TextureTest() override { Texture::SetImageDecoder(nullptr); }
};

TEST_F(TextureTest, PatternsDrawWhereExpected) {
  auto solid = Load<Texture>(Json{{"size", {4, 2}}, {"color", "#ff0000"}});
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->width, 4);
  EXPECT_EQ(solid->height, 2);
  EXPECT_TRUE(Near(solid->GetPixel(3, 1), {1, 0, 0, 1}));

  // Two cells across 4 pixels make each cell 2 pixels wide: (0, 0) and (2, 2) lie on the same
  // diagonal of cells and share the first colour, while (2, 0) is one cell to the right and takes
  // the second.
  auto checker = Load<Texture>(
      Json{{"size", {4, 4}}, {"pattern", "checker"}, {"cells", 2}, {"color", "#ffffff"}, {"color2", "#000000"}});
  ASSERT_TRUE(checker);
  EXPECT_TRUE(Near(checker->GetPixel(0, 0), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(checker->GetPixel(2, 0), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(checker->GetPixel(2, 2), {1, 1, 1, 1}));

  auto gradient =
      Load<Texture>(Json{{"size", {1, 3}}, {"pattern", "gradient"}, {"color", {0, 0, 0, 1}}, {"color2", {1, 1, 1, 1}}});
  ASSERT_TRUE(gradient);
  EXPECT_TRUE(Near(gradient->GetPixel(0, 0), {0, 0, 0, 1})) << "row 0 is the bottom";
  // 0.5 lies between 127/255 and 128/255, hence the wider tolerance for the middle row.
  EXPECT_TRUE(Near(gradient->GetPixel(0, 1), {0.5f, 0.5f, 0.5f, 1}, 2.f / 255));
  EXPECT_TRUE(Near(gradient->GetPixel(0, 2), {1, 1, 1, 1}));

  auto circle = Load<Texture>(Json{{"size", {32, 32}}, {"pattern", "circle"}});
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->GetPixel(0, 0).a, 0.f);
  EXPECT_EQ(circle->GetPixel(16, 16).a, 1.f);
  // A circle touching all four sides covers pi * 16² / 32² = pi / 4 of the square, about 0.785;
  // the margin leaves room for the pixel steps along its rim.
  EXPECT_NEAR(Coverage(*circle), 3.14159f / 4, 0.02f);

  auto rounded = Load<Texture>(Json{{"size", {40, 20}}, {"pattern", "rounded"}, {"radius", 8}});
  ASSERT_TRUE(rounded);
  EXPECT_EQ(rounded->GetPixel(0, 0).a, 0.f) << "corner cut away";
  EXPECT_EQ(rounded->GetPixel(20, 0).a, 1.f) << "edge middle filled";
}

TEST_F(TextureTest, EveryIconDrawsSomethingInsideItsSquare) {
  for (const char* icon :
       {"pause",   "play",     "close",    "check",     "star",       "coin",        "cash",    "energy", "home",
        "restart", "settings", "sound_on", "sound_off", "arrow_left", "arrow_right", "lock",    "gift",   "video",
        "menu",    "heart",    "plus",     "minus",     "steering",   "tilt",        "buttons", "recover"}) {
    auto t = Load<Texture>(Json{{"size", {48, 48}}, {"icon", icon}, {"color", "#ffcc00"}});
    ASSERT_TRUE(t) << icon;
    float c = Coverage(*t);
    // The two bounds catch an icon that draws next to nothing and one that fills its whole square.
    EXPECT_GT(c, 0.05f) << icon;
    EXPECT_LT(c, 0.9f) << icon;
  }
}

// The button that puts the vehicle back on the road must not pass for the one that restarts the
// level: the two icons differ over a good part of their square.
TEST_F(TextureTest, TheVehicleResetIconIsNotTheRestartIcon) {
  auto recover = Load<Texture>(Json{{"size", {48, 48}}, {"icon", "recover"}});
  auto restart = Load<Texture>(Json{{"size", {48, 48}}, {"icon", "restart"}});
  ASSERT_TRUE(recover && restart);
  // Counts the pixels that are opaque in one icon and clear in the other; a difference of up to
  // 0.5, as between soft rims, is not counted. 48 * 48 / 5 is 460 in whole numbers, so at least
  // 461 of the 2304 pixels must differ.
  int differ = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) differ += std::abs(recover->GetPixel(x, y).a - restart->GetPixel(x, y).a) > 0.5f;
  EXPECT_GT(differ, 48 * 48 / 5);
}

TEST_F(TextureTest, LayersAndCutsCompose) {
  // Layers apply in list order: the rectangle fills the square, then the circle marked as a cut
  // takes alpha away from what is already there. Its radius is 0.25 * 20 = 5 pixels around the
  // centre, which takes in pixel (10, 10) but leaves (1, 1) blue.
  auto t = Load<Texture>(Json{{"size", {20, 20}},
                              {"layers",
                               {{{"shape", "rect"}, {"size", {1, 1}}, {"color", "#0000ff"}},
                                {{"shape", "circle"}, {"radius", 0.25}, {"cut", true}}}}});
  ASSERT_TRUE(t);
  EXPECT_TRUE(Near(t->GetPixel(1, 1), {0, 0, 1, 1}));
  EXPECT_EQ(t->GetPixel(10, 10).a, 0.f) << "the hole in the middle";
}

// Each shape's soft rim reaches a quarter pixel past its edge: the pixel there is partly covered,
// whatever kind of shape it is (on 40 pixels a quarter pixel is 0.00625 of the side).
TEST_F(TextureTest, EveryShapeKeepsItsSoftRim) {
  struct Case {
    const char* name;
    Json layer;
    int x, y;
  };
  // Each edge is placed 0.25 pixel into the tested one. The circle's radius is 0.25625 * 40 =
  // 10.25, so from the centre at 20 it ends at 30.25, inside pixel 30. Ring and arc reach the same
  // radius as 0.20625 plus half their thickness, the rectangle as half its width. The line ends at
  // 20.25 and its half thickness adds 2, giving 22.25; the polygon's tip is at 20.25. The height
  // 0.5125 is 20.5 pixels, the middle of row 20.
  const Case cases[] = {
      {"circle", {{"shape", "circle"}, {"radius", 0.25625}}, 30, 20},
      {"ring", {{"shape", "ring"}, {"radius", 0.20625}, {"thickness", 0.1}}, 30, 20},
      {"arc", {{"shape", "arc"}, {"radius", 0.20625}, {"thickness", 0.1}, {"from", -30}, {"to", 30}}, 30, 20},
      {"rect", {{"shape", "rect"}, {"size", {0.5125, 0.2}}}, 30, 20},
      {"line", {{"shape", "line"}, {"from", {0.2, 0.5125}}, {"to", {0.50625, 0.5125}}, {"thickness", 0.1}}, 22, 20},
      {"polygon", {{"shape", "polygon"}, {"points", {{0.2, 0.3}, {0.50625, 0.5125}, {0.2, 0.7}}}}, 20, 20},
  };
  for (const Case& c : cases) {
    auto t = Load<Texture>(Json{{"size", {40, 40}}, {"layers", Json::array({c.layer})}, {"color", "#ffffff"}});
    ASSERT_TRUE(t) << c.name;
    // A hard edge would give exactly 0 or 1 here, and so would a rim cut off at the shape's
    // bounds.
    float a = t->GetPixel(c.x, c.y).a;
    EXPECT_GT(a, 0.1f) << c.name;
    EXPECT_LT(a, 0.9f) << c.name;
  }
}

TEST_F(TextureTest, SpritesComeFromDescriptionsOrTexturesWithARect) {
  content.Write(
      "sprites/ui/button.json",
      R"({"size": [64, 32], "pattern": "rounded", "radius": 10, "color": "#2a9d8f", "border": [12, 12, 12, 12]})");
  content.Write("textures/atlas.json", R"({"size": [64, 64], "pattern": "checker", "cells": 2})");
  auto button = Load<Sprite>("ui/button");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->name, "ui/button");
  EXPECT_EQ(button->rect, Vec4(0, 0, 64, 32));
  EXPECT_EQ(button->border, Vec4(12, 12, 12, 12));
  EXPECT_EQ(button->texture->wrap, TextureWrap::Clamp);
  // Loading a name again must return the same sprite, not an equal second one.
  EXPECT_EQ(Load<Sprite>("ui/button"), button);

  auto corner =
      Load<Sprite>(Json{{"texture", "atlas"}, {"rect", {32, 32, 32, 32}}, {"pivot", {0, 0}}, {"pixelsPerUnit", 32}});
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->texture, Load<Texture>("atlas")) << "the named texture is shared";
  EXPECT_EQ(corner->size(), Vec2(32, 32));
  EXPECT_EQ(corner->pivot, Vec2(0, 0));
  EXPECT_FLOAT_EQ(corner->pixelsPerUnit, 32);
  // Nothing was written under textures/ui, so this load has to find the description in the sprites
  // folder.
  EXPECT_TRUE(Load<Texture>("ui/button")) << "a sprite file also serves as a texture";
}

TEST_F(TextureTest, BadDescriptionsSayWhatIsWrong) {
  // One faulty description and a part of the message it must give.
  struct Case {
    Json desc;
    const char* fragment;
  };
  content.Write("textures/small.json", R"({"size": [8, 8]})");
  // Each row is wrong in one way. The rect starting at 4 with size 8 would end at 12 in an 8-pixel
  // texture, and two borders of 5 need 10 pixels of a side of 8. The last row is a plain string,
  // so it is taken as a sprite's name, and the message has to say which file was looked for.
  const Case cases[] = {
      {{{"size", {0, 4}}}, "\"size\" must be whole pixels"},
      {{{"pattern", "stripes"}}, "unknown pattern \"stripes\""},
      {{{"icon", "rocket"}}, "unknown icon \"rocket\" ("},
      {{{"color", "#gg0000"}}, "\"color\": expected a colour"},
      {{{"layers", {{{"shape", "blob"}}}}}, "layers[0]: unknown layer shape \"blob\""},
      {{{"layers", {{{"shape", "polygon"}, {"points", {{0, 0}, {1, 1}}}}}}}, "at least three"},
      {{{"texture", "small"}, {"rect", {4, 4, 8, 8}}}, "is not inside the 8x8 texture"},
      {{{"texture", "small"}, {"icon", "play"}}, "either \"texture\" or a drawing"},
      {{{"size", {8, 8}}, {"border", {5, 0, 5, 0}}}, "\"border\" must be"},
      {"ui/nothing", "sprite \"ui/nothing\": no sprites/ui/nothing.json"},
  };
  for (const Case& c : cases) {
    std::string error = LoadError<Sprite>(c.desc);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.desc.dump() << " gave: " << error;
  }
}

TEST_F(TextureTest, ImageFilesNeedTheInstalledDecoderAndAreFlippedBottomUp) {
  content.Write("sprites/promo/icon.png", "PNG!");
  std::string error = LoadError<Sprite>("promo/icon");
  EXPECT_NE(error.find("no image decoder"), std::string::npos) << error;

  Texture::SetImageDecoder(
      [](std::span<const uint8_t> bytes, int& w, int& h, std::vector<uint8_t>& rgba, std::string*) {
        // Refusing other lengths lets the 19 bytes of garbage.png further down count as an
        // unreadable image.
        if (bytes.size() != 4) return false;
        w = 1, h = 2;
        rgba = {255, 0, 0, 255, /* bottom row: */ 0, 0, 255, 255};
        return true;
      });
  // The same name has already been loaded once and failed; clearing makes the next load start
  // afresh, now with the decoder in place.
  Assets::Clear();
  auto s = Load<Sprite>("promo/icon");
  ASSERT_TRUE(s);
  EXPECT_TRUE(Near(s->texture->GetPixel(0, 1), {1, 0, 0, 1})) << "the file's first row is the top";
  EXPECT_TRUE(Near(s->texture->GetPixel(0, 0), {0, 0, 1, 1}));

  content.Write("textures/garbage.png", "not an image at all");
  error = LoadError<Texture>("garbage");
  EXPECT_NE(error.find("not a readable image"), std::string::npos) << error;
}

TEST(TexturePixels, AccessOutsideTheImageIsHarmlessAndSamplingWraps) {
  auto t = Texture::Create(2, 2, {0, 0, 0, 1});
  t->SetPixel(1, 0, {1, 1, 1, 1});
  // This write lies outside the 2x2 image and must be dropped; reads outside return transparent
  // black instead of the nearest pixel.
  t->SetPixel(5, 5, {1, 0, 0, 1});
  EXPECT_EQ(t->GetPixel(-1, 0), (Color{0, 0, 0, 0}));
  // On 2 pixels, u 0.75 and v 0.25 are the middle of pixel (1, 0), the white one. With repeat,
  // 1.75 and -0.75 wrap to the same point; with clamp, u 3 is held at the right edge.
  EXPECT_EQ(t->Sample({0.75f, 0.25f}), (Color{1, 1, 1, 1}));
  EXPECT_EQ(t->Sample({1.75f, -0.75f}), (Color{1, 1, 1, 1})) << "repeat";
  t->wrap = TextureWrap::Clamp;
  EXPECT_EQ(t->Sample({3.f, 0.f}), (Color{1, 1, 1, 1})) << "clamped to the right column";
}

TEST_F(MediaTest, EveryShippedSpriteLoads) {
  auto root = std::filesystem::path(SB_CONTENT_DIR) / "sprites";
  ASSERT_TRUE(std::filesystem::exists(root));
  int count = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json") continue;
    // The asset name is the path below the sprites folder without its extension. generic_string()
    // gives forward slashes on Windows too, as names such as "ui/button" use.
    std::string name = std::filesystem::relative(e.path(), root).replace_extension("").generic_string();
    auto s = Load<Sprite>(name);
    ASSERT_TRUE(s) << name;
    EXPECT_GT(Coverage(*s->texture), 0.f) << name;
    ++count;
  }
  // Without this, an empty folder would pass, since the loop would check nothing.
  EXPECT_GT(count, 0);
}

}  // namespace
