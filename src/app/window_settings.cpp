/*
 * Reads and writes the window settings file and parses the WIDTHxHEIGHT text. Load starts from the
 * defaults and overwrites a field only when the file holds a value of the right type and range, so
 * a bad entry costs only itself or its pair. Save writes the fields as they are, and their limits
 * are applied at the next Load. The parser and Load share the same size limits.
 */
#include "app/window_settings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/engine/log.h"

namespace app {

namespace {
constexpr int kMinSide = 320, kMaxSide = 16384;
constexpr int kMaxFrameCap = 1000;
constexpr int kMaxPosition = 1 << 16;
}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  // from_chars skips no blanks and takes no plus sign, and p == e refuses leftovers, so
  // "1280x720p" and "1280x720x2" both fail.
  auto whole = [](const char* b, const char* e, int& out) {
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && b != e;
  };
  // Parsed into locals first, so the caller's width and height stay untouched when the answer is
  // false.
  int w = 0, h = 0;
  const char* s = text.data();
  if (!whole(s, s + x, w) || !whole(s + x + 1, s + text.size(), h)) return false;
  if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return false;
  width = w;
  height = h;
  return true;
}

WindowSettings WindowSettings::Load(const std::filesystem::path& configFolder) {
  WindowSettings s;
  const auto file = configFolder / kFileName;
  std::ifstream in(file, std::ios::binary);
  if (!in) return s;
  // With exceptions off, broken syntax gives a discarded value, which is no object and so takes
  // the same path as a valid file holding, say, a list.
  nlohmann::json j =
      nlohmann::json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), nullptr, false);
  if (!j.is_object()) {
    platform::Log::Warning("window settings: {} is not a JSON object; using the defaults", file.string());
    return s;
  }
  auto integer = [&](const char* key, int lo, int hi) -> std::optional<int> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Compared as long long before narrowing: 4294968576 cut to 32 bits would pass as 1280.
    const auto v = it->get<long long>();
    if (v < lo || v > hi) return std::nullopt;
    return int(v);
  };
  auto flag = [&](const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
  };
  // Sizes count only as a pair: width 1920 with height 100 leaves 1280x720. The position below
  // follows the same rule.
  auto w = integer("width", kMinSide, kMaxSide), h = integer("height", kMinSide, kMaxSide);
  if (w && h) s.width = *w, s.height = *h;
  auto x = integer("x", -kMaxPosition, kMaxPosition), y = integer("y", -kMaxPosition, kMaxPosition);
  if (x && y) s.x = x, s.y = y;
  s.fullscreen = flag("fullscreen", s.fullscreen);
  s.vsync = flag("vsync", s.vsync);
  s.frameCap = integer("frameCap", 0, kMaxFrameCap).value_or(s.frameCap);
  return s;
}

bool WindowSettings::Save(const std::filesystem::path& configFolder, std::string* error) const {
  nlohmann::json j = {
      {"width", width}, {"height", height}, {"fullscreen", fullscreen}, {"vsync", vsync}, {"frameCap", frameCap}};
  if (x && y) j["x"] = *x, j["y"] = *y;
  std::error_code ec;
  std::filesystem::create_directories(configFolder, ec);
  const auto file = configFolder / kFileName;
  const auto aside = std::filesystem::path(file).concat(".new");
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    out.flush();
    // The flush brings buffered write errors out here, before the rename can replace the old file.
    if (!out) {
      if (error) *error = "cannot write " + aside.string();
      return false;
    }
  }
  std::filesystem::rename(aside, file, ec);
  if (ec && error) *error = "cannot write " + file.string() + ": " + ec.message();
  return !ec;
}

}  // namespace app
