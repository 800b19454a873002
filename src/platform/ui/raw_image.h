// RawImage: a texture (a downloaded picture, a render target) with a UV window into it.
#pragma once

#include <memory>

#include "platform/media/texture.h"
#include "platform/ui/graphic.h"

namespace platform {

class RawImage final : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in UV units

  static void Describe(TypeInfo<RawImage>& t) {
    t.base<Graphic>().field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
  }
};

}  // namespace platform
