/*
 * Makes an object's paintable copy and UV mask on first use, blends stamps into the copy, and
 * finds where a ray meets the mesh. The accessors and PaintStamp go through Prepare, so painting
 * may come before OnStart, while Raycast reads the mesh directly. A stamp runs from texel bounds
 * to mask test to blend, then bumps the texture's revision once. That revision is what ties the
 * pixels to ChangeCounter: counters that were current before a stamp receive its difference and
 * need no recount.
 */
#include "platform/packages/painting/paintable_texture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/packages/painting/change_counter.h"
#include "platform/packages/painting/live_list.h"

namespace platform {

using painting_detail::LiveList;
using painting_detail::ToByte;

namespace {

// Texel words are little-endian RGBA (red in the lowest byte), as on every target we build for.
static_assert(std::endian::native == std::endian::little);

// A colour with coverage `alpha` (0..255), worked out once for the texels it goes over.
struct Ink {
  // Precomputes the part of the blend that does not depend on the old texel. Channel 200 at alpha
  // 128 over 100 gives (100 * 127 + 200 * 128 + 127) / 255 = 150.
  Ink(const int* rgb, int alpha)
      : alpha_(uint32_t(alpha)),
        keep_(uint32_t(255 - alpha)),
        term_{uint32_t(rgb[0] * alpha + 127), uint32_t(rgb[1] * alpha + 127), uint32_t(rgb[2] * alpha + 127)},
        solid_(uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16 | 255u << 24) {}

  // The ink over `old`, rounded to the nearest byte.
  uint32_t Over(uint32_t old) const {
    if (alpha_ == 255) return solid_;
    const uint32_t r = ((old & 255) * keep_ + term_[0]) / 255;
    const uint32_t g = (((old >> 8) & 255) * keep_ + term_[1]) / 255;
    const uint32_t b = (((old >> 16) & 255) * keep_ + term_[2]) / 255;
    // Cannot overflow the byte: an old alpha of 255 contributes exactly keep_, and alpha_ + keep_
    // is 255.
    const uint32_t a = alpha_ + ((old >> 24) * keep_ + 127) / 255;
    return r | (g << 8) | (b << 16) | (a << 24);
  }

 private:
  uint32_t alpha_, keep_;
  uint32_t term_[3];  // colour times alpha, plus half for rounding
  uint32_t solid_;    // the result when the ink is opaque
};

// Twice the signed area of a, b, p: positive when p lies to the left of the line from a to b, zero
// on it.
float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

// Looked up on each call, so Raycast sees a swapped mesh at once, while the mask stays as built
// until Rebuild.
const Mesh* PaintableTexture::FindMesh() const {
  auto* filter = gameObject().GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh.get() : nullptr;
}

void PaintableTexture::Prepare() {
  if (prepared_) return;
  prepared_ = true;

  std::shared_ptr<Material> material;
  if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) {
    if (renderer->materials.empty() && materialSlot == 0) renderer->SetSharedMaterial(std::make_shared<Material>());
    // The slot is checked before it is indexed. Without a material the texture is still made and
    // can be painted, but no renderer shows it.
    if (materialSlot >= 0 && size_t(materialSlot) < renderer->materials.size() && renderer->materials[materialSlot])
      material = renderer->instancedMaterials()[materialSlot];
    else
      Log::Warning("PaintableTexture on {}: the renderer has no material in slot {}", gameObject().path(),
                   materialSlot);
  }

  // A source already held is not read again, because the material shows the painted copy from then
  // on.
  if (!source_ && material) source_ = material->mainTexture();
  if (source_ && source_->width > 0 && source_->height > 0) {
    texture_ = std::make_shared<Texture>(*source_);
    texture_->name = source_->name + " (Painted)";
  } else {
    texture_ = Texture::Create(std::max(width, 1), std::max(height, 1), fill);
    texture_->name = gameObject().name() + " (Painted)";
  }
  // Past every revision of an earlier copy: a new copy may live at the old one's address, and
  // counters must not mistake it for the pixels they counted.
  texture_->revision = std::max(texture_->revision, retiredRevision_) + 1;
  if (material) material->SetMainTexture(texture_);

  const Mesh* mesh = FindMesh();
  if (mesh) {
    mask_ = RasterizeUvMask(*mesh, texture_->width, texture_->height, &maskCount_);
  } else {
    // Without a mesh there is nothing to limit the paint, so the whole texture counts as body.
    mask_.assign(size_t(texture_->width) * texture_->height, 1);
    maskCount_ = mask_.size();
  }
}

void PaintableTexture::Rebuild() {
  prepared_ = false;
  // Must be read before the copy is dropped. If the old copy reached revision 7 and the source is
  // at 2, the new copy starts at 8.
  if (texture_) retiredRevision_ = std::max(retiredRevision_, texture_->revision);
  texture_.reset();
  Prepare();
}

const std::shared_ptr<Texture>& PaintableTexture::texture() {
  Prepare();
  return texture_;
}

const std::vector<uint8_t>& PaintableTexture::mask() {
  Prepare();
  return mask_;
}

uint64_t PaintableTexture::maskPixelCount() {
  Prepare();
  return maskCount_;
}

// Tests texel centres within each triangle's bounding box against its three edges. Overlapping
// triangles set the same byte, so a texel counts once. UVs outside 0..1 are clipped, not wrapped.
std::vector<uint8_t> PaintableTexture::RasterizeUvMask(const Mesh& mesh, int w, int h, uint64_t* count) {
  std::vector<uint8_t> mask(size_t(std::max(w, 0)) * std::max(h, 0), 0);
  const bool hasUvs = !mesh.uvs.empty() && mesh.uvs.size() == mesh.vertices.size();
  if (!hasUvs) std::fill(mask.begin(), mask.end(), uint8_t(1));
  const Vec2 scale{float(w), float(h)};
  for (size_t i = 0; hasUvs && i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
    // A triangle with an index past the UVs is skipped; the rest of the mesh still marks its
    // texels.
    if (ia >= mesh.uvs.size() || ib >= mesh.uvs.size() || ic >= mesh.uvs.size()) continue;
    const Vec2 a = mesh.uvs[ia] * scale, b = mesh.uvs[ib] * scale, c = mesh.uvs[ic] * scale;
    const float area = Cross(a, b, c);
    // A triangle without area has no inside, and its sign would mean nothing in the edge tests.
    if (std::abs(area) < 1e-12f) continue;
    // Edge tolerance relative to the triangle, so centres on a shared edge belong to both sides.
    const float eps = 1e-5f * std::abs(area);
    // The half turns edges into centre positions: a triangle from x = 2 to 5 gives ceil(1.5) = 2
    // to floor(4.5) = 4, whose centres are 2.5 to 4.5.
    const int x0 = std::max(0, int(std::ceil(std::min({a.x, b.x, c.x}) - 0.5f)));
    const int x1 = std::min(w - 1, int(std::floor(std::max({a.x, b.x, c.x}) - 0.5f)));
    const int y0 = std::max(0, int(std::ceil(std::min({a.y, b.y, c.y}) - 0.5f)));
    const int y1 = std::min(h - 1, int(std::floor(std::max({a.y, b.y, c.y}) - 0.5f)));
    // Lets the same edge tests serve both windings, so mirrored UV islands are covered too.
    const float sign = area > 0 ? 1.f : -1.f;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 p(x + 0.5f, y + 0.5f);
        if (sign * Cross(a, b, p) >= -eps && sign * Cross(b, c, p) >= -eps && sign * Cross(c, a, p) >= -eps)
          mask[size_t(y) * w + x] = 1;
      }
    }
  }
  if (count) {
    uint64_t n = 0;
    for (uint8_t m : mask) n += m;
    *count = n;
  }
  return mask;
}

uint64_t PaintableTexture::PaintStamp(Vec2 uv, float radius, const Color& color, const Sprite* stamp,
                                      PaintRadiusUnit unit) {
  Prepare();
  Texture* tex = texture_.get();
  if (!tex || tex->width <= 0 || tex->height <= 0) return 0;
  const int w = tex->width, h = tex->height;
  // A Uv radius scales with each side separately: 0.1 on a 512 x 256 texture is an ellipse of 51.2
  // by 25.6 texels.
  const float rx = unit == PaintRadiusUnit::Uv ? radius * w : radius;
  const float ry = unit == PaintRadiusUnit::Uv ? radius * h : radius;
  // Written as a negated comparison so that a NaN radius is turned away along with zero and
  // negative ones.
  if (!(rx > 0) || !(ry > 0) || !std::isfinite(uv.x) || !std::isfinite(uv.y)) return 0;
  const float cx = uv.x * w, cy = uv.y * h;
  const int x0 = std::max(0, int(std::ceil(cx - rx - 0.5f)));
  const int x1 = std::min(w - 1, int(std::floor(cx + rx - 0.5f)));
  const int y0 = std::max(0, int(std::ceil(cy - ry - 0.5f)));
  const int y1 = std::min(h - 1, int(std::floor(cy + ry - 0.5f)));
  // Empty when the stamp misses the texture, or is so small that it falls between centres: cx = 10
  // with rx = 0.4 gives 10 to 9.
  if (x0 > x1 || y0 > y1) return 0;

  // Counters whose count matches the pixels now can follow the change texel by texel; the others
  // recount when next read anyway.
  struct Follower {
    ChangeCounter* counter;
    ChangeCounter::Rule rule;
    int64_t delta;
  };
  // Gathered before any texel is written, since a difference is only valid on top of a count of
  // the pixels as they stood before the stamp.
  std::vector<Follower> followers;
  for (ChangeCounter* c : ChangeCounter::All())
    if (c->target() == this && c->UpToDate(*this)) followers.push_back({c, c->rule(), 0});

  const uint8_t paint[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  const Texture* st = stamp && stamp->texture && stamp->texture->width > 0 && stamp->texture->height > 0
                          ? stamp->texture.get()
                          : nullptr;
  Vec4 rect{0, 0, 0, 0};
  if (st) {
    rect = stamp->rect;
    // A sprite rect without a size means the whole sticker texture.
    if (rect.z <= 0 || rect.w <= 0) rect = {0, 0, float(st->width), float(st->height)};
  }

  // Texels are read and written as whole words: byte-wise stores through uint8_t may alias
  // anything, and made this loop several times slower.
  uint8_t* const pixels = tex->rgba.data();
  const uint8_t* const mask = mask_.data();
  Follower* const follow = followers.data();
  const size_t followCount = followers.size();
  uint64_t changed = 0;
  auto blend = [&](size_t index, const Ink& ink) {
    uint8_t* p = pixels + index * 4;
    uint32_t old;
    std::memcpy(&old, p, 4);
    const uint32_t out = ink.Over(old);
    // Texels that keep their value are not counted, so painting the same opaque colour twice
    // reports 0 the second time and leaves the revision alone.
    if (out == old) return;
    // The difference per texel is +1, -1 or 0; paint can also undo a match, which is why delta is
    // signed.
    for (size_t i = 0; i < followCount; ++i)
      follow[i].delta += int(follow[i].rule.MatchesWord(out)) - int(follow[i].rule.MatchesWord(old));
    std::memcpy(p, &out, 4);
    ++changed;
  };

  if (!st) {
    const int rgb[3] = {paint[0], paint[1], paint[2]};
    // Ink with zero alpha would leave the texels as they were, so the loop is skipped.
    if (paint[3] == 0) return 0;
    const Ink ink(rgb, paint[3]);
    for (int y = y0; y <= y1; ++y) {
      // The disc's span on this row: texel centres within the ellipse.
      const float dy = (y + 0.5f - cy) / ry;
      const float reach = 1 - dy * dy;
      if (reach < 0) continue;
      // With cx = 10, rx = 5 and dy = 0.6, half is 4, so the row runs from column 6 to 13. Solving
      // the span once per row spares a distance test per texel.
      const float half = rx * std::sqrt(reach);
      const int from = std::max(x0, int(std::ceil(cx - half - 0.5f)));
      const int to = std::min(x1, int(std::floor(cx + half - 0.5f)));
      const size_t row = size_t(y) * w;
      for (int x = from; x <= to; ++x)
        if (mask[row + x]) blend(row + x, ink);
    }
  } else {
    const uint8_t* const stampPixels = st->rgba.data();
    // Samples stay inside the sprite's rect, which may be one cell of a sheet.
    const int left = std::clamp(int(rect.x), 0, st->width - 1);
    // The last column is inclusive: x = 32 with width 16 samples 32 to 47. Clamping against left
    // keeps the range valid for a rect partly off the texture.
    const int right = std::clamp(int(std::ceil(rect.x + rect.z)) - 1, left, st->width - 1);
    const int bottom = std::clamp(int(rect.y), 0, st->height - 1);
    const int top = std::clamp(int(std::ceil(rect.y + rect.w)) - 1, bottom, st->height - 1);
    for (int y = y0; y <= y1; ++y) {
      const float dy = (y + 0.5f - cy) / ry;
      // Maps dy from -1..1 onto the rect's height and takes the nearest sample; dy = 1 would land
      // one row past the rect, hence the clamp.
      const int sy = std::clamp(int(rect.y + (dy + 1) * 0.5f * rect.w), bottom, top);
      const size_t row = size_t(y) * w;
      for (int x = x0; x <= x1; ++x) {
        if (!mask[row + x]) continue;
        const float dx = (x + 0.5f - cx) / rx;
        const int sx = std::clamp(int(rect.x + (dx + 1) * 0.5f * rect.z), left, right);
        const uint8_t* s = stampPixels + (size_t(sy) * st->width + sx) * 4;
        // Sticker and brush alpha multiply: 128 with 128 gives 64. The stamp's square is not cut
        // to a disc, so the sticker's own alpha shapes it.
        const int alpha = (s[3] * paint[3] + 127) / 255;
        if (alpha == 0) continue;
        int rgb[3];
        // Tints by multiplying, so a white brush leaves the sticker's colours unchanged.
        for (int k = 0; k < 3; ++k) rgb[k] = (s[k] * paint[k] + 127) / 255;
        blend(row + x, Ink(rgb, alpha));
      }
    }
  }
  if (changed == 0) return 0;
  // Comes before the loop below, which records the new revision in the counters; with the old one
  // they would look outdated and recount.
  tex->Touch();
  for (auto& f : followers) {
    f.counter->count_ = uint64_t(int64_t(f.counter->count_) + f.delta);
    f.counter->countedRevision_ = tex->revision;
  }
  return changed;
}

bool PaintableTexture::Raycast(const Camera::Ray& ray, float& distance, Vec2& uv) const {
  const Mesh* mesh = FindMesh();
  if (!mesh) return false;
  const Mat4 toLocal = transform().worldToLocal();
  const Vec3 origin(toLocal * Vec4(ray.origin, 1));
  // The direction goes through the same linear map, so the ray parameter stays a world distance.
  const Vec3 dir(toLocal * Vec4(ray.direction, 0));
  float t = 0;
  int triangle = -1;
  if (!mesh->Raycast(origin, dir, t, uv, triangle)) return false;
  distance = t;
  return true;
}

void PaintableTexture::OnEnable() { LiveList<PaintableTexture>::Add(this); }
void PaintableTexture::OnDisable() { LiveList<PaintableTexture>::Remove(this); }

// Returns a fresh list, so enabling or disabling textures while walking it does not disturb the
// loop.
std::vector<PaintableTexture*> PaintableTexture::All() { return LiveList<PaintableTexture>::All(); }

}  // namespace platform
