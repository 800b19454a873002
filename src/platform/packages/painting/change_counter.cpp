/*
 * Counts the masked texels of a paintable texture that match a colour within a tolerance, and
 * caches the result. Reading the count goes through Refresh, which compares the cached texture,
 * revision, colour and threshold with the current ones and recounts only on a difference. Enabled
 * counters sit in a shared live list that All returns.
 */
#include "platform/packages/painting/change_counter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/packages/painting/live_list.h"
#include "platform/packages/painting/paintable_texture.h"

namespace platform {

using painting_detail::LiveList;
using painting_detail::ToByte;

PaintableTexture* ChangeCounter::target() const {
  if (auto* t = paintableTexture.get()) return t;
  return gameObject().GetComponent<PaintableTexture>();
}

ChangeCounter::Rule ChangeCounter::rule() const {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(threshold)};
}

// Colour and threshold are compared too, so editing either field makes the next read recount.
bool ChangeCounter::UpToDate(PaintableTexture& t) const {
  const Texture* tex = t.texture().get();
  return tex && countedTexture_ == tex && countedRevision_ == tex->revision && countedColor_ == color &&
         countedThreshold_ == threshold;
}

void ChangeCounter::Recount() {
  count_ = 0;
  // Cleared first, so an early return below leaves a count of 0 that never passes as up to date.
  countedTexture_ = nullptr;
  PaintableTexture* t = target();
  if (!t) return;
  const Texture* tex = t->texture().get();
  const auto& mask = t->mask();
  if (!tex) return;
  const uint8_t* p = tex->rgba.data();
  const uint8_t* m = mask.data();
  // The shorter of the two bounds the loop, so neither buffer is read past its end.
  const size_t n = std::min(mask.size(), tex->rgba.size() / 4);
  const Rule r = rule();
  uint64_t c = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t texel;
    std::memcpy(&texel, p + i * 4, 4);
    // Only bit 0 of the mask byte takes part, so a texel adds 1 or 0.
    c += m[i] & uint8_t(r.MatchesWord(texel));
  }
  count_ = c;
  countedTexture_ = tex;
  countedRevision_ = tex->revision;
  countedColor_ = color;
  countedThreshold_ = threshold;
}

void ChangeCounter::Refresh() {
  PaintableTexture* t = target();
  if (!t) {
    count_ = 0;
    countedTexture_ = nullptr;
    return;
  }
  if (!UpToDate(*t)) Recount();
}

uint64_t ChangeCounter::count() {
  Refresh();
  return count_;
}

uint64_t ChangeCounter::total() {
  PaintableTexture* t = target();
  return t ? t->maskPixelCount() : 0;
}

std::vector<ChangeCounter*> ChangeCounter::All() { return LiveList<ChangeCounter>::All(); }

void ChangeCounter::OnEnable() { LiveList<ChangeCounter>::Add(this); }
void ChangeCounter::OnDisable() { LiveList<ChangeCounter>::Remove(this); }

}  // namespace platform
