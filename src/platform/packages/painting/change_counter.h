// ChangeCounter: how many body texels of a paintable texture show a target colour. Painting
// through PaintableTexture::PaintStamp updates the count as it goes; any other change to the
// pixels (a revision the counter has not seen) makes it count the whole mask again on next read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/packages/painting/paintable_texture.h"

namespace platform {

class ChangeCounter final : public Component {
 public:
  Ref<PaintableTexture> paintableTexture;  // absent: the one on this object
  Color color{1, 1, 1, 1};                 // the colour counted (red, green and blue)
  float threshold = 0.1f;                  // largest difference per channel (0..1) that still counts

  static void Describe(TypeInfo<ChangeCounter>& t) {
    t.field("paintableTexture", &ChangeCounter::paintableTexture)
        .field("color", &ChangeCounter::color)
        .field("threshold", &ChangeCounter::threshold)
        .method("Recount", &ChangeCounter::Recount);
  }

  PaintableTexture* target() const;
  // Counted texels and body texels; 0 and 0 without a texture.
  uint64_t count();
  uint64_t total();
  void Recount();

  // The counting rule in texel bytes, worked out once for a batch of texels.
  struct Rule {
    int r, g, b, tolerance;
    bool Matches(const uint8_t* rgba) const { return Near(rgba[0], r) && Near(rgba[1], g) && Near(rgba[2], b); }
    // One texel read as a little-endian word: red in the lowest byte.
    bool MatchesWord(uint32_t rgba) const {
      return Near(int(rgba & 255), r) && Near(int((rgba >> 8) & 255), g) && Near(int((rgba >> 16) & 255), b);
    }
    bool Near(int a, int b) const { return (a > b ? a - b : b - a) <= tolerance; }
  };
  Rule rule() const;
  bool Matches(const uint8_t* rgba) const { return rule().Matches(rgba); }

  // Every enabled counter on an active object.
  static std::vector<ChangeCounter*> All();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PaintableTexture;
  bool UpToDate(PaintableTexture& t) const;
  void Refresh();

  uint64_t count_ = 0;
  const void* countedTexture_ = nullptr;  // the texture object the count belongs to
  uint64_t countedRevision_ = 0;
  Color countedColor_{};  // the rule the count was made with
  float countedThreshold_ = -1;
};

}  // namespace platform
