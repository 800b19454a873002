/*
 * Helpers that reach a child object or the shared sound manager and do nothing, or return null,
 * when a link on the way is missing.
 */
#include "menus/menu_ui.h"

#include "core/sound_manager.h"

namespace game {

namespace menu_ui {

// Null if the parent, the child or its Image is missing, so callers need to test only the result.
platform::Image* ChildImage(platform::Transform* parent, size_t i) {
  platform::Transform* child = parent ? parent->GetChild(i) : nullptr;
  return child ? child->gameObject().GetComponent<platform::Image>() : nullptr;
}

void ShowChild(platform::SceneObject* parent, size_t i, bool on) {
  if (!parent) return;
  if (platform::Transform* child = parent->transform().GetChild(i)) child->gameObject().SetActive(on);
}

void PlayOneShot(const std::shared_ptr<platform::AudioClip>& clip) {
  if (SoundManager* sound = SoundManager::instance.get().get()) sound->PlayOneShotClip(clip);
}

void PlayClick() {
  if (SoundManager* sound = SoundManager::instance.get().get()) sound->PlayOneShotClip(sound->buttonClickClip);
}

}  // namespace menu_ui

}  // namespace game
