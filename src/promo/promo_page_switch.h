// Opens and closes a promotion panel or page from its buttons.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

namespace game {

class PromoPageSwitch final : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> page;

  static void Describe(platform::TypeInfo<PromoPageSwitch>& t) {
    t.field("page", &PromoPageSwitch::page)
        .method("Open", &PromoPageSwitch::Open)
        .method("Close", &PromoPageSwitch::Close);
  }

  void Open() { page->SetActive(true); }
  void Close() { page->SetActive(false); }
};

}  // namespace game
