// The window's kept settings and the command line's size: what a hand-edited or damaged file
// and a mistyped --size turn into, and the frame rate the loop runs at.
#include <gtest/gtest.h>

#include "app/window_settings.h"
#include "app/windowed.h"
#include "common/content_dir.h"

namespace {

using app::WindowSettings;

// The servicebay folder is not there beforehand, so Save has to create it. A negative x is a valid
// place and has to come back as it was.
TEST(WindowSettingsTest, WhatIsSavedComesBack) {
  testing_support::TempDir config;
  WindowSettings s;
  s.width = 1600, s.height = 900, s.x = -20, s.y = 40;
  s.fullscreen = true, s.vsync = true, s.frameCap = 30;
  std::string error;
  ASSERT_TRUE(s.Save(config.path() / "servicebay", &error)) << error;
  const WindowSettings back = WindowSettings::Load(config.path() / "servicebay");
  EXPECT_EQ(back.width, 1600);
  EXPECT_EQ(back.height, 900);
  EXPECT_EQ(back.x, -20);
  EXPECT_EQ(back.y, 40);
  EXPECT_TRUE(back.fullscreen);
  EXPECT_TRUE(back.vsync);
  EXPECT_EQ(back.frameCap, 30);
  // No window.json.new may be left beside the settings once Save has succeeded.
  EXPECT_FALSE(std::filesystem::exists(config.path() / "servicebay" / "window.json.new"));
}

// Values that belong together fall back together: a width of 1600 without a height gives 1280 x
// 720, not 1600 x 720. The others stand alone, so a refused 10 x 10 size still keeps its
// fullscreen flag, and a frameCap of -5 becomes 0.
TEST(WindowSettingsTest, BadValuesFallBackOneByOne) {
  struct Case {
    const char* what;
    const char* text;
    int width, height;
    bool placed, fullscreen;
    int frameCap;
  };
  const Case cases[] = {
      {"no file's worth", "", 1280, 720, false, false, 0},
      {"not JSON", "{width: 3", 1280, 720, false, false, 0},
      {"not an object", "[1, 2]", 1280, 720, false, false, 0},
      {"a tiny window", R"({"width": 10, "height": 10, "fullscreen": true})", 1280, 720, false, true, 0},
      {"half a size", R"({"width": 1600})", 1280, 720, false, false, 0},
      {"half a place", R"({"x": 5, "frameCap": 75})", 1280, 720, false, false, 75},
      {"wrong kinds", R"({"width": "800", "height": 600.5, "fullscreen": 1, "frameCap": -5})", 1280, 720, false, false,
       0},
      {"all good", R"({"width": 800, "height": 600, "x": 1, "y": 2, "frameCap": 1000})", 800, 600, true, false, 1000},
  };
  for (const Case& c : cases) {
    testing_support::TempDir config;
    // An empty text writes no file at all, so the first case covers a missing one.
    if (*c.text) config.Write(WindowSettings::kFileName, c.text);
    const WindowSettings s = WindowSettings::Load(config.path());
    EXPECT_EQ(s.width, c.width) << c.what;
    EXPECT_EQ(s.height, c.height) << c.what;
    // A window counts as placed when both coordinates are present; x alone does not do.
    EXPECT_EQ(s.x.has_value() && s.y.has_value(), c.placed) << c.what;
    EXPECT_EQ(s.fullscreen, c.fullscreen) << c.what;
    EXPECT_EQ(s.frameCap, c.frameCap) << c.what;
  }
}

// The smallest accepted side here is 320, and 319 is refused. The separator is a lowercase x, and
// a sign, a space, a third number or an overflowing one fails the whole text.
TEST(WindowSettingsTest, SizesFromTheCommandLine) {
  struct Case {
    const char* text;
    bool ok;
    int width, height;
  };
  const Case cases[] = {
      {"1280x720", true, 1280, 720},    {"320x320", true, 320, 320}, {"16384x9000", true, 16384, 9000},
      {"319x720", false, 0, 0},         {"1280x", false, 0, 0},      {"x720", false, 0, 0},
      {"1280X720", false, 0, 0},        {"-1280x720", false, 0, 0},  {"1280x720x3", false, 0, 0},
      {"99999999999x720", false, 0, 0}, {"", false, 0, 0},           {"1280 x 720", false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(app::ParseWindowSize(c.text, w, h), c.ok) << c.text;
    // The sizes are compared for accepted texts alone; nothing is asked of w and h after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(std::pair(w, h), std::pair(c.width, c.height)) << c.text;
    }
  }
}

// The lower of the game's rate and the cap wins: 60 with a cap of 30 gives 30, and 30 with a cap
// of 144 stays 30. A cap of 0 sets no limit, and a game rate of -1 runs at 60. Without focus 60
// drops to 10, yet a cap of 5 still holds it to 5.
TEST(WindowSettingsTest, TheLoopsRateFollowsTheGameTheCapAndTheFocus) {
  struct Case {
    int game, cap;
    bool focused;
    int fps;
  };
  const Case cases[] = {
      {60, 0, true, 60},   {-1, 0, true, 60},  {60, 30, true, 30},
      {30, 144, true, 30}, {60, 0, false, 10}, {60, 5, false, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::WindowBackend::PacedFps(c.game, c.cap, c.focused), c.fps)
        << c.game << " " << c.cap << " " << c.focused;
}

}  // namespace
