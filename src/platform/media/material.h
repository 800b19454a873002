// Materials: a shader kind plus named colour, float, texture, offset and scale properties. A
// material is shared: every renderer that names it holds the same object and sees a change at
// once; Clone() makes an instance for one renderer alone.
//
// Scene data: "vehicles/dirt" (content/materials/vehicles/dirt.json) or inline
// {"shader": "standard|overlay|unlit|ui", "color": c, "texture": tex, "offset": [u, v],
//  "scale": [u, v], "colors": {"_ReflectColor": c}, "textures": {"_BumpMap": tex},
//  "offsets": {...}, "scales": {...}, "floats": {"_Glossiness": 0.5}, "renderQueue": n,
//  "transparent": bool, "surface": "plain|grass|asphalt|concrete|mud|foam", "name": "..."}. "color", "texture",
//  "offset" and "scale" are the
// "_Color" and "_MainTex" properties.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"

namespace platform {

// The pattern the lit pass lays over a surface's colour: ground kinds in world space, the layers
// over a body (mud, foam) in the body's own space, with the layer's alpha as how much it covers.
enum class Surface { Plain, Grass, Asphalt, Concrete, Mud, Foam };
bool SurfaceByName(std::string_view name, Surface& out);

class Material : public Asset {
 public:
  Material();
  explicit Material(std::string shaderName);

  // "standard" (lit, opaque), "overlay" (transparent layer drawn over a body: dirt, soap),
  // "unlit", "ui".
  const std::string& shader() const { return shader_; }
  void SetShader(const std::string& s);  // also sets the kind's render queue and transparency
  static bool KnownShader(std::string_view s);

  // Unknown colour properties read as transparent black; unknown offsets as (0, 0), scales as
  // (1, 1), floats as 0, textures as null.
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& c);
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float v);
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
  Vec2 GetTextureOffset(std::string_view property) const;
  void SetTextureOffset(std::string_view property, Vec2 offset);
  Vec2 GetTextureScale(std::string_view property) const;
  void SetTextureScale(std::string_view property, Vec2 scale);
  bool HasProperty(std::string_view property) const;

  // "_Color" and "_MainTex" shorthands.
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vec2 o) { SetTextureOffset("_MainTex", o); }

  int renderQueue = 2000;    // draw order: opaque 2000, overlays and UI 3000
  bool transparent = false;  // alpha blended
  Surface surface = Surface::Plain;

  // Every property change bumps it, so a renderer can tell a material changed.
  uint64_t revision() const { return revision_; }

  // An independent copy named "<name> (Instance)"; textures stay shared.
  std::shared_ptr<Material> Clone() const;

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

 private:
  std::string shader_ = "standard";
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, Vec2, std::less<>> offsets_;
  std::map<std::string, Vec2, std::less<>> scales_;
  uint64_t revision_ = 0;
};
template <>
struct AssetTraits<Material> {
  static constexpr const char* kind = "material";
};

}  // namespace platform
