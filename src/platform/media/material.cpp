#include "platform/media/material.h"

#include <utility>

#include "platform/media/asset_json.h"
#include "platform/media/loaders.h"

namespace platform {

using namespace media_detail;

namespace {
// FromDescription() spells these names out again in its error text, so a new shader has to be
// added there too.
constexpr const char* kShaders[] = {"standard", "overlay", "unlit", "ui"};
}

// White is stored as a real entry, so HasProperty("_Color") holds from the start; without it
// GetColor() would return transparent black.
Material::Material() { colors_["_Color"] = {1, 1, 1, 1}; }

Material::Material(std::string shaderName) : Material() { SetShader(shaderName); }

bool Material::KnownShader(std::string_view s) {
  for (const char* k : kShaders)
    if (s == k) return true;
  return false;
}

// Overwrites any queue and transparency set earlier, so custom values must be assigned after this
// call. The name is not checked here; the loader calls KnownShader() beforehand.
void Material::SetShader(const std::string& s) {
  shader_ = s;
  transparent = s == "overlay" || s == "ui";
  renderQueue = transparent ? 3000 : 2000;
  ++revision_;
}

Color Material::GetColor(std::string_view p) const {
  auto it = colors_.find(p);
  return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}
void Material::SetColor(std::string_view p, const Color& c) {
  auto it = colors_.find(p);
  if (it == colors_.end())
    colors_.emplace(std::string(p), c);
  else
    it->second = c;
  ++revision_;
}

float Material::GetFloat(std::string_view p) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? 0.f : it->second;
}
void Material::SetFloat(std::string_view p, float v) {
  auto it = floats_.find(p);
  if (it == floats_.end())
    floats_.emplace(std::string(p), v);
  else
    it->second = v;
  ++revision_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view p) const {
  auto it = textures_.find(p);
  return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(std::string_view p, std::shared_ptr<Texture> t) {
  auto it = textures_.find(p);
  if (it == textures_.end())
    textures_.emplace(std::string(p), std::move(t));
  else
    it->second = std::move(t);
  ++revision_;
}

Vec2 Material::GetTextureOffset(std::string_view p) const {
  auto it = offsets_.find(p);
  return it == offsets_.end() ? Vec2(0, 0) : it->second;
}
void Material::SetTextureOffset(std::string_view p, Vec2 o) {
  auto it = offsets_.find(p);
  if (it == offsets_.end())
    offsets_.emplace(std::string(p), o);
  else
    it->second = o;
  ++revision_;
}

Vec2 Material::GetTextureScale(std::string_view p) const {
  auto it = scales_.find(p);
  return it == scales_.end() ? Vec2(1, 1) : it->second;
}
void Material::SetTextureScale(std::string_view p, Vec2 s) {
  auto it = scales_.find(p);
  if (it == scales_.end())
    scales_.emplace(std::string(p), s);
  else
    it->second = s;
  ++revision_;
}

bool Material::HasProperty(std::string_view p) const {
  return colors_.count(p) || floats_.count(p) || textures_.count(p) || offsets_.count(p) || scales_.count(p);
}

bool SurfaceByName(std::string_view name, Surface& out) {
  static constexpr std::pair<std::string_view, Surface> kNames[] = {
      {"plain", Surface::Plain},       {"grass", Surface::Grass}, {"asphalt", Surface::Asphalt},
      {"concrete", Surface::Concrete}, {"mud", Surface::Mud},     {"foam", Surface::Foam}};
  for (const auto& [n, s] : kNames)
    if (n == name) {
      out = s;
      return true;
    }
  return false;
}

// The copy starts its own revision count at 0, so revisions of the clone and the source can't be
// compared with each other.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  m->revision_ = 0;
  return m;
}

// ---- loader -----------------------------------------------------------------------------------

namespace {

const Json& ObjectKey(const Json& desc, const char* key) {
  const Json& v = desc[key];
  if (!v.is_object())
    throw LoadError(std::string("\"") + key + "\" must map property names to values, got " + v.dump());
  return v;
}

// A JSON null is a valid value meaning no texture, so it returns before the load; a null from
// Load() is a failure and throws with the key in front.
std::shared_ptr<Texture> TextureValue(const Json& v, LoadContext& ctx, const std::string& key) {
  if (v.is_null()) return nullptr;
  std::string error;
  auto t = Assets::Load<Texture>(v, ctx, &error);
  if (!t) throw LoadError("\"" + key + "\": " + error);
  return t;
}

Vec2 PairValue(const Json& v, const std::string& key) {
  // Pair() reads from an object by key, so the bare value is wrapped in one. Its own error would
  // name "v", hence the rethrow with the real key.
  Json wrap = {{"v", v}};
  try {
    return Pair(wrap, "v", {});
  } catch (const LoadError&) {
    throw LoadError("\"" + key + "\" must be a list of 2 numbers, got " + v.dump());
  }
}

std::shared_ptr<Material> FromDescription(const Json& desc, LoadContext& ctx) {
  CheckKeys(desc,
            {"name", "shader", "color", "texture", "offset", "scale", "colors", "textures", "offsets", "scales",
             "floats", "renderQueue", "transparent", "surface"},
            "material");
  auto m = std::make_shared<Material>();
  std::string shader = Text(desc, "shader", "standard");
  if (!Material::KnownShader(shader))
    throw LoadError("unknown shader \"" + shader + "\" (standard, overlay, unlit, ui)");
  m->SetShader(shader);
  if (desc.contains("color")) m->SetColor("_Color", ColorValue(desc["color"], ctx, "color"));
  if (desc.contains("texture")) m->SetTexture("_MainTex", TextureValue(desc["texture"], ctx, "texture"));
  if (desc.contains("offset")) m->SetTextureOffset("_MainTex", PairValue(desc["offset"], "offset"));
  if (desc.contains("scale")) m->SetTextureScale("_MainTex", PairValue(desc["scale"], "scale"));
  if (desc.contains("colors"))
    for (auto& [k, v] : ObjectKey(desc, "colors").items()) m->SetColor(k, ColorValue(v, ctx, "colors." + k));
  if (desc.contains("textures"))
    for (auto& [k, v] : ObjectKey(desc, "textures").items()) m->SetTexture(k, TextureValue(v, ctx, "textures." + k));
  if (desc.contains("offsets"))
    for (auto& [k, v] : ObjectKey(desc, "offsets").items()) m->SetTextureOffset(k, PairValue(v, "offsets." + k));
  if (desc.contains("scales"))
    for (auto& [k, v] : ObjectKey(desc, "scales").items()) m->SetTextureScale(k, PairValue(v, "scales." + k));
  if (desc.contains("floats"))
    for (auto& [k, v] : ObjectKey(desc, "floats").items()) {
      if (!v.is_number()) throw LoadError("\"floats." + k + "\" must be a number, got " + v.dump());
      m->SetFloat(k, v.get<float>());
    }
  m->renderQueue = Integer(desc, "renderQueue", m->renderQueue, 0, 5000);
  m->transparent = Flag(desc, "transparent", m->transparent);
  if (desc.contains("surface")) {
    std::string name = Text(desc, "surface", "plain");
    if (!SurfaceByName(name, m->surface))
      throw LoadError("unknown surface \"" + name + "\" (plain, grass, asphalt, concrete, mud, foam)");
  }
  return m;
}

std::shared_ptr<Asset> LoadMaterial(const Json& desc, LoadContext& ctx, std::string* error) {
  return LoadNamedOrInline<Material>(
      desc, ctx, error, "material",
      [&](const std::string& name) {
        return FromDescription(ReadContentJson(ContentFile("materials", name, ".json")), ctx);
      },
      [&](const Json& d) { return FromDescription(d, ctx); });
}

}  // namespace

namespace media_detail {
void RegisterMaterialLoader() { Assets::RegisterLoader<Material>(LoadMaterial); }
}  // namespace media_detail

}  // namespace platform
