// One entry of the more-apps list: the app's icon, its name and the button to its store page.
#pragma once

#include "platform/engine/component.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace Marlix::MoreAppsPage {

class ItemView final : public platform::Component {
 public:
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> appName;
  platform::Ref<platform::Button> btn;

  static void Describe(platform::TypeInfo<ItemView>& t) {
    t.field("icon", &ItemView::icon).field("appName", &ItemView::appName).field("btn", &ItemView::btn);
  }
};

}  // namespace Marlix::MoreAppsPage

}  // namespace game
