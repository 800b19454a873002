// Small pieces every menu screen uses: switching panels, the click sound, setting texts.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace menu_ui {

using ObjectRef = platform::Ref<platform::SceneObject>;
using TextRef = platform::Ref<platform::Text>;
using ImageRef = platform::Ref<platform::Image>;
using SpriteRef = std::shared_ptr<platform::Sprite>;

inline void Show(const ObjectRef& o, bool on) {
  if (auto* obj = o.get()) obj->SetActive(on);
}
inline void SetText(const TextRef& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}
inline void SetSprite(const ImageRef& i, const SpriteRef& s) {
  if (auto* img = i.get()) img->sprite = s;
}
// The image on the i-th child of a transform (the segments of a bar, the stars of a button).
platform::Image* ChildImage(platform::Transform* parent, size_t i);
// Child i of an object, shown or hidden.
void ShowChild(platform::SceneObject* parent, size_t i, bool on);

// The button-click sound of the menus.
void PlayClick();
void PlayOneShot(const std::shared_ptr<platform::AudioClip>& clip);

}  // namespace menu_ui

}  // namespace game
