/*
 * Turns JSON asset descriptions into checked values and asset names into content paths. The typed
 * readers share one pattern: an absent key gives the caller's default, while a present key of the
 * wrong type or outside its limits throws a LoadError that names the key. CheckKeys complements
 * them, since a reader cannot notice a misspelt key and would just return the default. ContentFile
 * joins a path only after ValidAssetName has accepted the name.
 */
#include "platform/media/asset_json.h"
#include "platform/engine/content_dir.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace platform::media_detail {

namespace {
std::string Range(float lo, float hi) { return fmt::format("between {} and {}", lo, hi); }
}  // namespace

// Throws at the first unknown key and lists the accepted ones: with "name" and "loop" known, "lop"
// gives: (known: name, loop).
void CheckKeys(const Json& desc, const std::vector<const char*>& known, const char* what) {
  if (!desc.is_object())
    throw LoadError(std::string("a ") + what + " description must be an object, got " + desc.dump());
  for (auto it = desc.begin(); it != desc.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) {
      std::string list;
      for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      throw LoadError(std::string("unknown ") + what + " key \"" + it.key() + "\" (known: " + list + ")");
    }
  }
}

float Number(const Json& desc, const char* key, float def, float lo, float hi) {
  // The default is returned without a range check, so a caller may pass one outside lo..hi as a
  // marker. A key that is present but null is not absent and fails the type check.
  if (!desc.contains(key)) return def;
  const Json& v = desc[key];
  if (!v.is_number()) throw LoadError(std::string("\"") + key + "\" must be a number, got " + v.dump());
  float f = v.get<float>();
  // Both bounds are inclusive and are compared after narrowing to float, so a written 0.1 meets a
  // lower bound of 0.1f. The isfinite test is needed because NaN would pass both comparisons.
  if (!std::isfinite(f) || f < lo || f > hi)
    throw LoadError(std::string("\"") + key + "\" must be " + Range(lo, hi) + ", got " + v.dump());
  return f;
}

int Integer(const Json& desc, const char* key, int def, int lo, int hi) {
  if (!desc.contains(key)) return def;
  const Json& v = desc[key];
  // A number written as 3.0 is refused too, since JSON parsing stores it as floating point.
  if (!v.is_number_integer()) throw LoadError(std::string("\"") + key + "\" must be an integer, got " + v.dump());
  // Read wide, so that 5000000000 is seen as out of range instead of being cut to fit an int
  // first.
  long long i = v.get<long long>();
  if (i < lo || i > hi)
    throw LoadError(std::string("\"") + key + "\" must be " + Range(float(lo), float(hi)) + ", got " + v.dump());
  return static_cast<int>(i);
}

bool Flag(const Json& desc, const char* key, bool def) {
  if (!desc.contains(key)) return def;
  const Json& v = desc[key];
  if (!v.is_boolean()) throw LoadError(std::string("\"") + key + "\" must be true or false, got " + v.dump());
  return v.get<bool>();
}

std::string Text(const Json& desc, const char* key, const std::string& def) {
  if (!desc.contains(key)) return def;
  const Json& v = desc[key];
  if (!v.is_string()) throw LoadError(std::string("\"") + key + "\" must be a string, got " + v.dump());
  return v.get<std::string>();
}

namespace {
// V must be indexable up to N - 1. The length must match exactly: [1, 2] for a Vec3 throws instead
// of leaving z at zero.
template <typename V, int N>
V Floats(const Json& desc, const char* key, V def) {
  if (!desc.contains(key)) return def;
  const Json& v = desc[key];
  if (!v.is_array() || v.size() != N)
    throw LoadError(std::string("\"") + key + "\" must be a list of " + std::to_string(N) + " numbers, got " +
                    v.dump());
  V out{};
  for (int i = 0; i < N; ++i) {
    if (!v[i].is_number()) throw LoadError(std::string("\"") + key + "\" must hold numbers, got " + v.dump());
    out[i] = v[i].get<float>();
    if (!std::isfinite(out[i])) throw LoadError(std::string("\"") + key + "\" must hold finite numbers");
  }
  return out;
}
}  // namespace

Vec2 Pair(const Json& desc, const char* key, Vec2 def) { return Floats<Vec2, 2>(desc, key, def); }
Vec3 Triple(const Json& desc, const char* key, Vec3 def) { return Floats<Vec3, 3>(desc, key, def); }
Vec4 Quad(const Json& desc, const char* key, Vec4 def) { return Floats<Vec4, 4>(desc, key, def); }

Color ColorValue(const Json& value, LoadContext& ctx, const std::string& key) {
  Color c;
  // The codec does not get the key, so its error is rethrown with the key in front.
  try {
    CodecOf<Color>()->Load(&c, value, ctx);
  } catch (const LoadError& e) {
    throw LoadError("\"" + key + "\": " + e.what());
  }
  return c;
}

Color ColorKey(const Json& desc, const char* key, Color def, LoadContext& ctx) {
  if (!desc.contains(key)) return def;
  return ColorValue(desc[key], ctx, key);
}

bool ValidAssetName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // Checks each part between slashes: "vehicles/dirt" gives "vehicles" and "dirt", then start is
  // 14, past the size of 13, and the loop ends. An empty part, as in "a//b", is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::filesystem::path ContentDir() {
  if (Engine* e = Engine::TryGet()) return e->contentDir();
  return SB_CONTENT_DIR;
}

std::filesystem::path ContentFile(const std::string& folder, const std::string& name, const std::string& ext) {
  if (!ValidAssetName(name)) throw LoadError("bad asset name \"" + name + "\"");
  // The extension is appended, not substituted, so "dirt.v2" with ".json" becomes "dirt.v2.json".
  // Whether the file exists is left to the caller.
  return ContentDir() / folder / (name + ext);
}

// A "name" that is not a string is ignored here. Kind "clip" at object path "Car" and field "horn"
// gives "clip@Car:horn", and with neither known "clip@inline".
std::string InlineName(const Json& desc, const char* kind, const LoadContext& ctx) {
  if (desc.is_object() && desc.contains("name") && desc["name"].is_string()) return desc["name"].get<std::string>();
  std::string where = ctx.objectPath;
  if (!ctx.field.empty()) where += (where.empty() ? "" : ":") + ctx.field;
  return std::string(kind) + "@" + (where.empty() ? "inline" : where);
}

}  // namespace platform::media_detail
