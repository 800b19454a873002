// PaintableTexture: gives a mesh object a texture of its own to paint on. At start it copies the
// renderer's "_MainTex" (or makes a width x height texture of `fill` when the material has none),
// puts the copy on the renderer's own material instance, and marks the texels the mesh's UV
// triangles cover: paint lands only there, and change counters count only those.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/media/mesh.h"
#include "platform/media/texture.h"

namespace platform {

namespace painting_detail {
// A colour channel in 0..1 as the byte a texel stores: clamped, then rounded.
inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace painting_detail

SB_ENUM(PaintRadiusUnit, Texels, Uv)

class PaintableTexture final : public Component {
 public:
  int width = 512;  // size of the texture made when the material has none
  int height = 512;
  Color fill{1, 1, 1, 1};
  int materialSlot = 0;

  static void Describe(TypeInfo<PaintableTexture>& t) {
    t.field("width", &PaintableTexture::width)
        .field("height", &PaintableTexture::height)
        .field("fill", &PaintableTexture::fill)
        .field("materialSlot", &PaintableTexture::materialSlot)
        .method("Rebuild", &PaintableTexture::Rebuild);
  }

  // Takes the copy and builds the mask if that has not happened yet; everything below calls it.
  void Prepare();
  // Takes a fresh copy of the material's texture (dropping the paint) and rebuilds the mask.
  void Rebuild();

  const std::shared_ptr<Texture>& texture();
  // One byte per texel (row 0 at the bottom, like the texture): 1 where the body is.
  const std::vector<uint8_t>& mask();
  uint64_t maskPixelCount();

  // Paints one stamp centred on `uv`: a disc of `radius`, or the stamp sprite scaled into the
  // square around that disc (tinted by `color`, its alpha blending it in). Only masked texels
  // change; the texture's revision is bumped once, and the change counters of this texture are
  // brought up to date. Returns the number of texels changed.
  uint64_t PaintStamp(Vec2 uv, float radius, const Color& color, const Sprite* stamp = nullptr,
                      PaintRadiusUnit unit = PaintRadiusUnit::Texels);

  // Nearest hit of a world-space ray on this object's mesh: distance along the ray and the UV of
  // the hit, interpolated over the hit triangle.
  bool Raycast(const Camera::Ray& worldRay, float& distance, Vec2& uv) const;

  // Texels whose centre lies inside a UV triangle (edges included, so neighbouring triangles
  // leave no gaps). No UVs at all: the whole texture.
  static std::vector<uint8_t> RasterizeUvMask(const Mesh& mesh, int width, int height, uint64_t* count = nullptr);

  // Every enabled paintable texture on an active object.
  static std::vector<PaintableTexture*> All();

 protected:
  void OnStart() override { Prepare(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  const Mesh* FindMesh() const;

  bool prepared_ = false;
  std::shared_ptr<Texture> source_;  // the material's texture as it was before painting
  std::shared_ptr<Texture> texture_;
  uint64_t retiredRevision_ = 0;  // highest revision of a copy dropped by Rebuild
  std::vector<uint8_t> mask_;
  uint64_t maskCount_ = 0;
};

}  // namespace platform
