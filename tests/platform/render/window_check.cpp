// The windowed backend in a real (virtual) window with software GL: what reaches the screen,
// uploads, culling and instancing counts, widget looks, overlays, screenshots and sound.
// Run under xvfb-run (see this folder's CMakeLists.txt).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "common/content_dir.h"
#include "platform/media/media.h"
#include "platform/pointer/overlay_layout.h"
#include "platform/render/backend.h"
#include "platform/render/gl_util.h"
#include "platform/render/render.h"
#include "platform/render/screenshot_taker.h"
#include "platform/sdk/ads_hub.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/services/data_folder.h"
#include "platform/services/device.h"
#include "platform/services/image_decode.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

namespace platform::render {
namespace {

// Exactly a third of the 1920 x 1080 canvas reference on both axes, so canvas units divide by 3 to
// give pixels without rounding.
constexpr int kW = 640, kH = 360;

// Signed ints let Near() subtract channels without wrapping and let Pixel() return -1 when it has
// nothing to read.
struct Rgb {
  int r, g, b;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    // A mapping of the player's own, and a folder without one.
    mappings_ = new testing_support::TempDir();
    o.padMappings = {mappings_->path() / "none" / "gamecontrollerdb.txt",
                     mappings_->Write("gamecontrollerdb.txt", std::string(kPadGuid) + kPadMapping)};
    window_ = WindowedBackend::Open(o, &openError_).release();
  }
  static constexpr const char* kPadGuid = "03000000aaaa0000bbbb000000000000";
  static constexpr const char* kPadMapping =
      ",Servicebay Test "
      "Pad,a:b0,b:b1,back:b6,start:b7,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,platform:Linux,\n";
  static inline testing_support::TempDir* mappings_ = nullptr;
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
    delete mappings_;
    mappings_ = nullptr;
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so tests can use window() without
    // a null check.
    ASSERT_TRUE(window_) << openError_;
    RegisterMediaTypes();
    RegisterUiTypes();
    RegisterRenderTypes();
    ads = std::make_unique<sdk::AdsHub>(sdk::AdsConfig{}, 3);
    sdk::AdsHub::SetCurrent(ads.get());
    layer = window_->Attach(engine, &device, ads.get());
    SceneObject* cam = engine.CreateObject("Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    // From z = -5 looking along +z, the default box of size 4 has its front face 3 units ahead.
    cam->transform().SetPosition({0, 0, -5});
  }
  void TearDown() override {
    // The layer was attached with the engine, device and hub, so it is released while all three
    // still exist. The global hub pointer is cleared next, before the member it points to is
    // destroyed.
    layer.reset();
    sdk::AdsHub::SetCurrent(nullptr);
  }

  WindowedBackend& window() { return *window_; }

  // A box straight ahead that fills the middle of the view.
  MeshRenderer* Box(std::vector<std::shared_ptr<Material>> mats, Vec3 pos = {0, 0, 0}, float size = 4,
                    std::shared_ptr<Mesh> mesh = nullptr) {
    SceneObject* o = engine.CreateObject("Box");
    o->transform().SetPosition(pos);
    // A given mesh overrides size, which is why callers that pass one also pass 0.
    o->AddComponent<MeshFilter>()->sharedMesh = mesh ? mesh : Mesh::Box({size, size, size});
    auto* r = o->AddComponent<MeshRenderer>();
    r->materials = std::move(mats);
    return r;
  }
  // The unlit default keeps the drawn colour equal to c without any light in the scene, so tests
  // can compare pixels with it directly.
  static std::shared_ptr<Material> Flat(Color c, const char* shader = "unlit") {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
  }

  // A canvas laid out on a 1920 x 1080 reference (a third of it on this window).
  SceneObject* Canvas() {
    SceneObject* o = engine.CreateObject("Canvas");
    // The qualifier is needed because inside this class the plain name means the helper function.
    o->AddComponent<platform::Canvas>();
    return o;
  }
  SceneObject* Panel(SceneObject* canvas, Vec2 pos, Vec2 size) {
    SceneObject* o = engine.CreateObject("Panel", &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    // With anchor and pivot both at the bottom-left, pos is the panel's lower left corner measured
    // from the canvas's, in canvas units.
    rt->SetAnchor({0, 0});
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }

  void Frame() { engine.Frame(1.0 / 60); }
  // The whole picture on screen, RGBA from the top row down, and its size.
  std::vector<uint8_t> Screen(int* width = nullptr, int* height = nullptr) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string error;
    EXPECT_TRUE(window().Capture(w, h, px, &error)) << error;
    if (width) *width = w;
    if (height) *height = h;
    return px;
  }
  // The pixel at (x, y) counted from the bottom-left, as the UI counts.
  Rgb Pixel(int x, int y) {
    int w = 0, h = 0;
    std::vector<uint8_t> px = Screen(&w, &h);
    if (px.empty()) return {-1, -1, -1};
    size_t i = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  static bool Near(Rgb a, Rgb b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }

  static WindowedBackend* window_;
  static std::string openError_;

  // Members are destroyed in reverse order, so anything that refers to the engine must be declared
  // after it.
  Engine engine;
  Device device;
  std::unique_ptr<sdk::AdsHub> ads;
  std::shared_ptr<void> layer;
  Camera* camera = nullptr;
};
WindowedBackend* WindowTest::window_ = nullptr;
std::string WindowTest::openError_;

// Hits the middle of the view for the box and a point near the top-left corner for the backdrop.
TEST_F(WindowTest, DrawsTheMaterialColourWhereTheMeshIs) {
  Box({Flat({1, 0, 0, 1})});
  Frame();
  EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 0, 0}));
  // The view's corners show the backdrop, not the box.
  EXPECT_FALSE(Near(Pixel(2, kH - 3), {255, 0, 0}));
  EXPECT_EQ(window().screenSize(), Vec2(kW, kH));
}

TEST_F(WindowTest, UploadsOnFirstUseAndAgainOnlyAfterARevision) {
  auto tex = Texture::Create(2, 2, {1, 0, 0, 1});
  tex->filter = TextureFilter::Point;
  auto mat = Flat({1, 1, 1, 1});
  mat->SetMainTexture(tex);
  MeshRenderer* box = Box({mat});
  Frame();
  // This is a copy taken after the first frame's uploads, so later counts can be compared with it.
  // The two idle frames that follow must leave both counters alone.
  auto before = window().gpuCounters();
  Frame();
  Frame();
  EXPECT_EQ(window().gpuCounters().meshUploads, before.meshUploads);
  EXPECT_EQ(window().gpuCounters().textureUploads, before.textureUploads);
  EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 0, 0}));

  tex->Fill({0, 0, 1, 1});
  tex->Touch();
  // The mesh data is the same as before, so its upload can only come from the mark. Each counter
  // must rise by exactly one, since the new revision is uploaded once.
  box->gameObject().GetComponent<MeshFilter>()->sharedMesh->MarkChanged();
  Frame();
  EXPECT_EQ(window().gpuCounters().textureUploads, before.textureUploads + 1);
  EXPECT_EQ(window().gpuCounters().meshUploads, before.meshUploads + 1);
  EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {0, 0, 255}));
}

TEST_F(WindowTest, TextureOffsetMovesThePicture) {
  auto tex = Texture::Create(2, 1, {1, 0, 0, 1});
  tex->SetPixel(1, 0, {0, 1, 0, 1});
  // Point filtering keeps a hard edge between the two texels, and repeat makes u beyond 1 start
  // over. With the half offset the left half reads u 0.5 to 1 and the right half 1 to 1.5, which
  // wraps to 0 to 0.5.
  tex->filter = TextureFilter::Point;
  tex->wrap = TextureWrap::Repeat;
  auto mat = Flat({1, 1, 1, 1});
  mat->SetMainTexture(tex);
  // A card facing the camera with u running 0..1 left to right: a half offset swaps the colours.
  auto card = std::make_shared<Mesh>();
  // The corners run bottom-left, top-left, top-right, bottom-right as the camera sees them, so
  // both triangles are wound clockwise from its side.
  card->vertices = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
  card->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  card->indices = {0, 1, 2, 0, 2, 3};
  card->RecalculateNormals();
  card->RecalculateBounds();
  Box({mat}, {0, 0, 0}, 0, card);
  Frame();
  // The samples lie 20 pixels either side of the middle, one on each texel. They are compared with
  // each other, so the test does not depend on which colour starts on the left.
  Rgb left = Pixel(kW / 2 - 20, kH / 2), right = Pixel(kW / 2 + 20, kH / 2);
  EXPECT_FALSE(Near(left, right));
  mat->SetMainTextureOffset({0.5f, 0});
  Frame();
  EXPECT_TRUE(Near(Pixel(kW / 2 - 20, kH / 2), right));
  EXPECT_TRUE(Near(Pixel(kW / 2 + 20, kH / 2), left));
}

TEST_F(WindowTest, OverlayLayerBlendsOverTheBody) {
  auto dirt = std::make_shared<Material>("overlay");
  dirt->SetColor({0, 0, 1, 0.5f});
  Box({Flat({1, 0, 0, 1}), dirt});
  Frame();
  Rgb p = Pixel(kW / 2, kH / 2);
  // Half of blue over red is about 128 in both channels; the bounds leave room around that. At
  // alpha 0 the layer must leave the red untouched.
  EXPECT_GT(p.r, 90);
  EXPECT_LT(p.r, 170);
  EXPECT_GT(p.b, 40);
  dirt->SetColor({0, 0, 1, 0});
  Frame();
  EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {255, 0, 0}));
}

TEST_F(WindowTest, CullsWhatIsBehindAndInstancesRepeats) {
  auto mat = Flat({1, 1, 1, 1});
  auto cube = Mesh::Box({0.4f, 0.4f, 0.4f});
  // Eight columns from x = -4 to 3 and five rows from y = -2 to 2, all at z = 10 and in view. They
  // share one mesh and one material.
  for (int i = 0; i < 40; ++i) Box({mat}, {float(i % 8) - 4, float(i / 8) - 2, 10}, 0, cube);
  // This box has a mesh of its own, but it lies behind the camera and so adds to the culled count,
  // not to the groups.
  Box({mat}, {0, 0, -50}, 4);
  Frame();
  const RenderStats& s = window().lastStats();
  // meshDraws counts the objects drawn, not the draw calls, so it stays at 40 although they go out
  // together.
  EXPECT_EQ(s.meshDraws, 40);
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.instancedGroups, 1);
  // Backdrop plus one instanced draw for the forty boxes; no UI here.
  EXPECT_EQ(s.drawCalls, 2);
}

// Colour and lighting travel with each instance: bodies of one mesh in different paints (lit
// and unlit) share one draw and still show their own colours.
TEST_F(WindowTest, OneMeshInManyPaintsIsOneDrawWithEachColour) {
  auto cube = Mesh::Box({1.5f, 1.5f, 1.5f});
  Box({Flat({1, 0, 0, 1})}, {-2, 0, 0}, 0, cube);
  Box({Flat({0, 0, 1, 1})}, {2, 0, 0}, 0, cube);
  // The third box sits higher so that the pixel 60 above the middle falls on it. Its shader is
  // lit, so its exact green is not fixed and the checks below only ask for green to dominate.
  Box({Flat({0, 1, 0, 1}, "standard")}, {0, 1.6f, 0}, 0, cube);
  Frame();
  EXPECT_TRUE(Near(Pixel(kW / 2 - 120, kH / 2), {255, 0, 0}));
  EXPECT_TRUE(Near(Pixel(kW / 2 + 120, kH / 2), {0, 0, 255}));
  Rgb lit = Pixel(kW / 2, kH / 2 + 60);
  EXPECT_GT(lit.g, 60);
  EXPECT_LT(lit.r, 40);
  EXPECT_LT(lit.b, 40);
  const RenderStats& s = window().lastStats();
  EXPECT_EQ(s.instancedGroups, 1);
  EXPECT_EQ(s.drawCalls, 2);  // with the backdrop
}

// A box of another size draws as the first box stretched, in the same call, and looks as it does
// drawn on its own: lit and turned, so its normals and the stretch's place in the model count.
TEST_F(WindowTest, BoxOfAnotherSizeDrawsInTheSameCallAndLooksTheSame) {
  camera->transform().SetPosition({0, 3, -6});
  camera->transform().SetEulerAngles({25, 0, 0});
  auto lit = Flat({0.9f, 0.6f, 0.3f, 1}, "standard");
  MeshRenderer* cube = Box({lit}, {-1.6f, 0, 0}, 0, Mesh::Box({1, 1, 1}));
  MeshRenderer* slab = Box({lit}, {1.5f, 0, 0}, 0, Mesh::Box({1.4f, 0.5f, 2.2f}));
  cube->transform().SetEulerAngles({10, 35, 0});
  slab->transform().SetEulerAngles({0, -40, 15});
  cube->SetEnabled(false);
  Frame();
  std::vector<uint8_t> slabAlone = Screen();
  cube->SetEnabled(true);
  slab->SetEnabled(false);
  Frame();
  std::vector<uint8_t> cubeAlone = Screen();
  slab->SetEnabled(true);
  Frame();
  std::vector<uint8_t> both = Screen();
  const RenderStats& s = window().lastStats();
  EXPECT_EQ(s.instancedGroups, 1);
  EXPECT_EQ(s.drawCalls, 2);  // with the backdrop
  ASSERT_EQ(both.size(), size_t(kW) * kH * 4);
  ASSERT_EQ(slabAlone.size(), both.size());
  ASSERT_EQ(cubeAlone.size(), both.size());
  int off = 0, covered = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      size_t i = (size_t(y) * kW + x) * 4;
      const std::vector<uint8_t>& alone = x < kW / 2 ? cubeAlone : slabAlone;
      bool differs = false, body = false;
      for (int c = 0; c < 3; ++c) {
        differs = differs || std::abs(int(both[i + c]) - int(alone[i + c])) > 2;
        body = body || cubeAlone[i + c] != slabAlone[i + c];
      }
      off += differs;
      covered += body;
    }
  EXPECT_GT(covered, 2000);  // both bodies are well in view
  EXPECT_EQ(off, 0);
}

// A cylinder of the round kind draws with ends of fewer triangles, and looks as a mesh of its own
// shape that is not of that kind (one unused vertex more) does.
TEST_F(WindowTest, RoundBodyLooksAsItsOwnMesh) {
  camera->transform().SetPosition({0, 3, -5});
  camera->transform().SetEulerAngles({30, 0, 0});
  auto round = Mesh::Cylinder(1.2f, 1.5f, 16);
  auto own = round->Clone();
  own->vertices.push_back({0, 0, 0});
  own->normals.push_back({0, 1, 0});
  own->uvs.push_back({0, 0});
  MeshRenderer* body = Box({Flat({0.3f, 0.7f, 0.9f, 1}, "standard")}, {0, 0, 0}, 0, round);
  body->transform().SetEulerAngles({20, 0, 25});
  Frame();
  std::vector<uint8_t> asRound = Screen();
  EXPECT_LT(window().lastStats().triangles, 64);
  body->gameObject().GetComponent<MeshFilter>()->sharedMesh = own;
  Frame();
  EXPECT_EQ(window().lastStats().triangles, 64);
  std::vector<uint8_t> asOwn = Screen();
  ASSERT_EQ(asRound.size(), asOwn.size());
  int off = 0, covered = 0;
  for (size_t i = 0; i < asOwn.size(); i += 4) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) differs = differs || std::abs(int(asRound[i + c]) - int(asOwn[i + c])) > 2;
    off += differs;
    covered += asOwn[i + 2] > 100;
  }
  EXPECT_GT(covered, 5000);
  EXPECT_EQ(off, 0);
}

TEST_F(WindowTest, UiImageShowsItsColourAtItsRectAndFillsPartWay) {
  SceneObject* canvas = Canvas();
  // 1920 x 1080 units on a 640 x 360 window: (300, 300) + (600, 300) is (100, 100)-(300, 200) px.
  SceneObject* panel = Panel(canvas, {300, 300}, {600, 300});
  auto* img = panel->AddComponent<Image>();
  img->color = {0, 1, 0, 1};
  Frame();
  // After a point well inside, the checks probe close to the edges: 102 is just inside the lower
  // left corner at 100, while x = 97 and y = 203 are 3 pixels outside the rect.
  EXPECT_TRUE(Near(Pixel(200, 150), {0, 255, 0}));
  EXPECT_TRUE(Near(Pixel(102, 102), {0, 255, 0}));
  EXPECT_FALSE(Near(Pixel(97, 150), {0, 255, 0}));
  EXPECT_FALSE(Near(Pixel(200, 203), {0, 255, 0}));

  img->type = ImageType::Filled;
  img->fillMethod = ImageFillMethod::Horizontal;
  // Half of the 200 pixel width fills from x = 100 to 200, so 150 is covered and 250 is not.
  img->SetFillAmount(0.5f);
  Frame();
  EXPECT_TRUE(Near(Pixel(150, 150), {0, 255, 0}));
  EXPECT_FALSE(Near(Pixel(250, 150), {0, 255, 0}));

  img->fillMethod = ImageFillMethod::Vertical;
  // The amount is still 0.5, so only the upper half, y = 150 to 200, is filled.
  img->fillOrigin = 1;  // from the top
  Frame();
  EXPECT_TRUE(Near(Pixel(200, 190), {0, 255, 0}));
  EXPECT_FALSE(Near(Pixel(200, 110), {0, 255, 0}));
}

TEST_F(WindowTest, ImagesOfManyTexturesEachShowTheirOwnInAFewDraws) {
  SceneObject* canvas = Canvas();
  constexpr int kImages = 24;
  auto colourOf = [](int i) { return Color{float(i % 4) / 3, float(i / 4 % 3) / 2, float(i / 12), 1}; };
  for (int i = 0; i < kImages; ++i) {
    int col = i % 8, row = i / 8;
    SceneObject* panel = Panel(canvas, {60 + float(col) * 230, 120 + float(row) * 320}, {150, 150});
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Texture::Create(8, 8, colourOf(i));
    panel->AddComponent<Image>()->sprite = sprite;
    // Text between the pictures, so glyph batches come in between.
    if (i % 4 == 3) {
      auto* t = Panel(canvas, {60 + float(col) * 230, 280 + float(row) * 320}, {200, 40})->AddComponent<Text>();
      t->text = "label";
      t->fontSize = 30;
    }
  }
  Frame();
  for (int i = 0; i < kImages; ++i) {
    Color c = colourOf(i);
    int x = (60 + (i % 8) * 230 + 75) / 3, y = (120 + (i / 8) * 320 + 75) / 3;
    Rgb want{int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
    Rgb got = Pixel(x, y);
    EXPECT_TRUE(Near(got, want)) << i << ": " << got.r << "," << got.g << "," << got.b;
  }
  // Eight texture units put a few pictures in each draw, the text between them included. A
  // software renderer draws the UI with two, the atlas and one picture: a draw for each picture,
  // and the text still joins them.
  if (gl::IsSoftwareRenderer())
    EXPECT_LE(window().lastStats().uiBatches, kImages);
  else
    EXPECT_LT(window().lastStats().uiBatches, kImages / 4);
}

TEST_F(WindowTest, DisabledButtonLooksDimmed) {
  SceneObject* canvas = Canvas();
  SceneObject* on = Panel(canvas, {150, 300}, {300, 300});
  on->AddComponent<Image>()->color = {1, 1, 1, 1};
  on->AddComponent<Button>();
  SceneObject* off = Panel(canvas, {900, 300}, {300, 300});
  off->AddComponent<Image>()->color = {1, 1, 1, 1};
  off->AddComponent<Button>()->interactable = false;
  Frame();
  // Dividing by 3, the panels cover x 50 to 150 and x 300 to 400, both with y 100 to 200; these
  // are their centres. The dimmed one comes to about 0.784 * 0.5 * 255 = 100.
  Rgb normal = Pixel(100, 150), dimmed = Pixel(350, 150);
  EXPECT_TRUE(Near(normal, {255, 255, 255}));
  EXPECT_LT(dimmed.r, 160);  // 0.784 at half alpha over black
  EXPECT_GT(dimmed.r, 70);
}

TEST_F(WindowTest, TextDrawsInsideItsRect) {
  SceneObject* canvas = Canvas();
  SceneObject* label = Panel(canvas, {300, 300}, {900, 300});  // (100, 100)-(400, 200) px
  auto* t = label->AddComponent<Text>();
  // At 90 units, or 30 pixels, five groups of wide letters do not fit on one line of the 300 pixel
  // rect, so the text has to wrap between them.
  t->text = "WWWW WWWW WWWW WWWW WWWW";
  t->fontSize = 90;
  t->color = {1, 1, 1, 1};
  t->alignment = TextAnchor::MiddleCenter;
  Frame();
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(window().Capture(w, h, px, nullptr));
  int inside = 0, leftOrRight = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Red alone is enough for white text on black, and the threshold of 128 drops faint
      // antialiased edges.
      bool lit = px[(size_t(y) * w + x) * 4] > 128;
      int uy = h - 1 - y;
      // Two pixels of slack are allowed on each side. Height is treated more loosely, with a band
      // of 60 to 240 around the rect's 100 to 200, because the test is about wrapping at the
      // width.
      bool inRect = x >= 98 && x <= 402;
      if (lit && inRect && uy > 60 && uy < 240) ++inside;
      if (lit && !inRect) ++leftOrRight;
    }
  EXPECT_GT(inside, 500);
  EXPECT_EQ(leftOrRight, 0);  // wrapped at the rect's width
}

TEST_F(WindowTest, ShownAdIsAFullScreenCardAndToastsShowAtTheBottom) {
  Box({Flat({1, 0, 0, 1})});
  // The test drives the hub by hand: the ad is made ready before it is requested, a few ticks let
  // the load finish, and one more follows Show() before showing() is checked.
  ads->ForceReady(sdk::Network::AdMob, sdk::Format::Interstitial);
  sdk::InterstitialAd ad("unit");
  ad.LoadAd(sdk::AdRequest::Builder().Build());
  for (int i = 0; i < 3; ++i) ads->Tick(1.f / 60);
  ad.Show();
  ads->Tick(1.f / 60);
  ASSERT_TRUE(ads->showing());
  Frame();
  // The card hides the red box under it.
  Rgb centre = Pixel(kW / 2, kH / 2 - 60);
  EXPECT_FALSE(Near(centre, {255, 0, 0}, 40));
  // A click on the card's close button, as the window receives it, skips the ad.
  Vec2 close = LayoutOverlays({float(kW), float(kH)}, ads.get()).closeButton.center();
  // A click is a press and a release at the same place, so both events are queued before the frame
  // that handles them.
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(close.x);
    // SDL counts y from the top of the window and the overlay layout from the bottom.
    e.button.y = int(float(kH) - close.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  Frame();
  // The hub gets a tick after the click is handled, before showing() is read. The next frame then
  // draws without the card and the red box is back.
  ads->Tick(1.f / 60);
  EXPECT_FALSE(ads->showing());
  Frame();
  EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2 - 60), {255, 0, 0}));

  device.Toast("Not Enough Coins");
  Frame();
  Rgb toast = Pixel(kW / 2 - 2, int(kH * 0.12f) + 3);
  // The toast is a 0.2 grey at alpha 0.88 over the red box: red is 0.2 * 0.88 * 255 + 0.12 * 255,
  // about 75, and green and blue are about 44. The sample is taken near the toast's lower edge, at
  // y = 46.
  EXPECT_TRUE(Near(toast, {int(0.2 * 0.88 * 255 + 255 * 0.12), int(0.2 * 0.88 * 255), int(0.2 * 0.88 * 255)}, 25))
      << toast.r << "," << toast.g << "," << toast.b;
}

TEST_F(WindowTest, ScreenshotTakerNumbersItsFilesFromTheStore) {
  // The process id keeps runs at the same time apart, and clearing the folder first removes
  // leftovers of an earlier run that had the same id.
  auto dir = std::filesystem::temp_directory_path() / ("sb-shots-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  PrefsStore prefs;
  ASSERT_TRUE(prefs.Open(dir / "prefs.db"));
  // The stored number names the next file and is then raised: starting at 4, two shots give 4.png
  // and 5.png and leave 6 in the store.
  prefs.SetInt(ScreenshotTaker::kCounterKey, 4);
  DataFiles files(dir);
  PlatformServices services;
  services.dataFolder = dir;
  services.prefs = &prefs;
  services.files = &files;
  services.device = &device;
  SetServices(&services);

  auto* taker = engine.CreateObject("Shots")->AddComponent<ScreenshotTaker>();
  EXPECT_EQ(taker->TakeScreenshot(), "4.png");
  // TakeScreenshot() has already returned the name; a frame is run after each request before the
  // files are read back.
  Frame();
  EXPECT_EQ(taker->TakeScreenshot(), "5.png");
  Frame();
  EXPECT_EQ(prefs.GetInt(ScreenshotTaker::kCounterKey), 6);
  for (const char* name : {"4.png", "5.png"}) {
    auto bytes = files.ReadBytes(name);
    ASSERT_TRUE(bytes) << name;
    auto img = DecodeImage(*bytes, nullptr);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, kW);
    EXPECT_EQ(img->height, kH);
  }
  // The services are locals of this test, so the global pointer to them is dropped before they go
  // out of scope. The store is closed before its folder is deleted.
  SetServices(nullptr);
  prefs.Close();
  std::filesystem::remove_all(dir);
}

// Without the numbering component, F12 shots are named by the second they were taken in: shots of
// one second once overwrote each other.
TEST_F(WindowTest, F12ShotsOfOneSecondEachKeepTheirOwnFile) {
  auto dir = std::filesystem::temp_directory_path() / ("sb-f12-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  PlatformServices services;
  services.dataFolder = dir;
  services.device = &device;
  SetServices(&services);
  const auto shots = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().starts_with("screenshot-") && e.path().extension() == ".png") ++n;
    return n;
  };
  // Three presses in one frame, then two more in the next: all within a second or two.
  for (int press : {3, 2}) {
    for (int i = 0; i < press; ++i) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.state = SDL_PRESSED;
      e.key.keysym.sym = SDLK_F12;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    Frame();
  }
  Frame();
  EXPECT_EQ(shots(), 5);
  SetServices(nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(WindowTest, ScreenshotWritesThePictureOnScreen) {
  Box({Flat({0, 0, 1, 1})});
  Frame();
  auto file = std::filesystem::temp_directory_path() / ("sb-shot-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(window().Screenshot(file, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = DecodeImage(bytes, nullptr);
  ASSERT_TRUE(img);
  size_t i = (size_t(kH / 2) * kW + kW / 2) * 4;  // rows from the top
  // The box is pure blue and unlit, so blue must be exactly 255, and the saved picture must be
  // opaque.
  EXPECT_EQ(img->rgba[i + 2], 255);
  EXPECT_EQ(img->rgba[i + 3], 255);
  std::filesystem::remove(file);
  // A path that cannot be written returns false and names the path in the error.
  EXPECT_FALSE(window().Screenshot("/nonexistent-folder/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

// With SDL's file-writing sound driver, what the mixer plays ends up in a file.
TEST_F(WindowTest, MixerIsHeardThroughTheSoundDevice) {
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  if (!file || !window().audioOpen()) GTEST_SKIP() << "needs SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE";
  std::vector<float> tone(AudioClip::kSampleRate);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * float(std::sin(double(i) * 0.06));
  auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = AudioClip::Create("tone", tone);
  Frame();
  source->Play();
  // The device's thread writes the file when it gets to run: wait for the tone, within a
  // generous limit, rather than for a fixed time.
  const auto loudSamples = [&] {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t loud = 0;
    for (size_t i = 0; i + sizeof(float) <= raw.size(); i += sizeof(float)) {
      float v;
      std::memcpy(&v, &raw[i], sizeof v);
      if (std::fabs(v) > 0.1f) ++loud;
    }
    return loud;
  };
  size_t loud = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((loud = loudSamples()) <= 1000u && std::chrono::steady_clock::now() < until) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(loud, 1000u);
}

TEST_F(WindowTest, GamepadMappingsComeFromTheGivenFiles) {
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kPadGuid));
  ASSERT_TRUE(mapping);
  EXPECT_NE(std::string(mapping).find("Servicebay Test Pad"), std::string::npos) << mapping;
  SDL_free(mapping);
}

}  // namespace
}  // namespace platform::render
