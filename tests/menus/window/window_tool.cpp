// Helper of the windowed play test.
//   window_tool points <scene> <object path>...  where a player clicks each object in a 1280 x 720
//                                                window: "x y" from the window's top-left corner
//   window_tool check <folder>                   what each saved screen must show
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "common/content_dir.h"
#include "platform/services/device.h"
#include "platform/services/image_decode.h"
#include "platform/ui/ui_system.h"

namespace {

// The points command lays the UI out at this size, and the check command accepts only saved
// screens of exactly this size.
constexpr int kWidth = 1280, kHeight = 720;

// Runs the game on a temporary data folder and prints one line per path, in the order given. An
// unknown path ends the run with 1 after earlier points have already been printed, so callers must
// look at the exit code, not just the output.
int Points(const std::string& scene, const std::vector<std::string>& paths) {
  testing_support::TempDir data;
  app::LaunchOptions o;
  o.dataFolder = data.path();
  app::GameProcess game(o);
  game.device().SetScreenSize(kWidth, kHeight);
  if (!game.engine().LoadSceneNow(scene)) return 1;
  platform::UiSystem::Current()->SetScreenSize(kWidth, kHeight);
  // One frame runs between the resize and the first centre read below, so the scene has been
  // updated at the new size.
  game.Frame(1.0 / 60);
  for (const std::string& path : paths) {
    platform::SceneObject* obj = game.engine().FindPath(path);
    if (!obj) {
      std::cerr << "window_tool: " << path << " names nothing in " << scene << "\n";
      return 1;
    }
    const platform::Vec2 c = platform::UiSystem::Current()->ScreenCenterOf(*obj);
    // The UI counts y up from the bottom edge while the output counts down from the top, so a
    // centre at y 700 prints as 20.
    std::cout << std::lround(c.x) << " " << std::lround(kHeight - c.y) << "\n";
  }
  return 0;
}

struct Colour {
  int r, g, b;
};

// Share of the picture (sampled) within a small distance of the colour.
double Share(const platform::DecodedImage& img, Colour c) {
  // A sample is a hit when its three channel differences add up to less than 24: 8, 8 and 7 pass,
  // 8 on each channel does not.
  size_t hits = 0, seen = 0;
  // Four bytes a pixel times 7 takes every seventh pixel, about 131,658 samples of a full window.
  // The i + 3 bound keeps a cut-off last pixel from being read.
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7, ++seen)
    if (std::abs(img.rgba[i] - c.r) + std::abs(img.rgba[i + 1] - c.g) + std::abs(img.rgba[i + 2] - c.b) < 24) ++hits;
  return seen ? double(hits) / double(seen) : 0;
}

// Looks at every 31st pixel and ignores alpha, so the result can be lower than the true number of
// colours but never higher.
size_t DistinctColours(const platform::DecodedImage& img) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 31)
    colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
  return colours.size();
}

// Shares are fractions from 0 to 1, and the description is used only in the failure message.
struct Expectation {
  const char* shot;
  const char* what;
  Colour colour;
  double minShare;
};

// Goes through all the rows even after a failure, so one run reports everything that is wrong.
int Check(const std::filesystem::path& dir) {
  const Colour menuBlue{0x45, 0x7b, 0x9d}, navy{0x1d, 0x35, 0x57}, paper{0xf4, 0xf1, 0xea}, text{0xf1, 0xfa, 0xee},
      teal{0x2a, 0x9d, 0x8f};
  const Expectation expectations[] = {
      {"01_consent.png", "the consent window", paper, 0.25},
      {"01_consent.png", "its accept button", teal, 0.01},
      {"02_daily.png", "the daily-reward window", paper, 0.25},
      {"04_main.png", "the main menu's background", menuBlue, 0.4},
      {"04_main.png", "the main menu's title and labels", text, 0.004},
      {"05_mode.png", "the mode panel", navy, 0.4},
      {"05_mode.png", "the career button", teal, 0.05},
      {"06_levels.png", "the level list", navy, 0.3},
      {"06_levels.png", "the objective box", paper, 0.05},
      {"07_showroom.png", "the showroom's select button", teal, 0.01},
      {"12_result.png", "the result panel's text", Colour{0xff, 0xff, 0xff}, 0.002},
      {"13_home.png", "the main menu again", menuBlue, 0.4},
  };
  int failures = 0;
  std::set<std::string> sizeChecked;
  for (const Expectation& e : expectations) {
    // A missing file leaves the byte vector empty, so it ends up in the same failure branch as a
    // file that does not decode.
    std::ifstream in(dir / e.shot, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto img = platform::DecodeImage(bytes, nullptr);
    if (!img) {
      std::cerr << "FAIL " << e.shot << ": missing or not a PNG\n";
      ++failures;
      continue;
    }
    // The insert succeeds only for the first row that names a shot, so size and colour count are
    // tested once per picture. A failure here does not skip the share test, so one row can add two
    // failures.
    if (sizeChecked.insert(e.shot).second &&
        (img->width != kWidth || img->height != kHeight || DistinctColours(*img) < 40)) {
      std::cerr << "FAIL " << e.shot << ": " << img->width << "x" << img->height << " with " << DistinctColours(*img)
                << " colours: not a drawn window\n";
      ++failures;
    }
    const double share = Share(*img, e.colour);
    if (share < e.minShare) {
      std::cerr << "FAIL " << e.shot << ": " << e.what << " covers " << share << " of the picture, expected at least "
                << e.minShare << "\n";
      ++failures;
    }
  }
  if (failures == 0) std::cout << "screens ok\n";
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Needs at least one object path. Wrong arguments fall through to exit code 2, which keeps them
  // apart from a failed run, which returns 1.
  if (args.size() >= 3 && args[0] == "points") return Points(args[1], {args.begin() + 2, args.end()});
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  std::cerr << "usage: window_tool points <scene> <object path>... | window_tool check <folder>\n";
  return 2;
}
