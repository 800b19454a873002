// Image: a sprite (or a plain colour box without one), whole or filled part-way as a progress bar.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/media/texture.h"
#include "platform/ui/graphic.h"

namespace platform {

SB_ENUM(ImageType, Simple, Filled)
SB_ENUM(ImageFillMethod, Horizontal, Vertical, Radial360)

class Image final : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
  // Horizontal: 0 fills from the left, 1 from the right; Vertical: 0 from the bottom, 1 from the
  // top; Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  static void Describe(TypeInfo<Image>& t) {
    t.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)  // "type" names the component in scene data
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount_)
        .field("preserveAspect", &Image::preserveAspect);
  }

  // Always within 0..1, also when scene data or a script wrote a value outside it.
  float fillAmount() const { return Clamp01(fillAmount_); }
  void SetFillAmount(float f) { fillAmount_ = Clamp01(f); }

 protected:
  void OnCreate() override { SetFillAmount(fillAmount_); }

 private:
  static float Clamp01(float f) { return std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f); }
  float fillAmount_ = 1;
};

}  // namespace platform
