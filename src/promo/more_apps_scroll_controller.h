// The more-apps list: one copy of the item template per app, stacked in the fitter's object.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/templates.h"
#include "platform/media/texture.h"
#include "platform/ui/vertical_layout_group.h"

namespace game {

namespace Marlix::MoreAppsPage {

struct ItemContainer {
  std::shared_ptr<platform::Sprite> sprite;
  std::string appName;
  std::function<void()> btnAction;
};

class MoreAppsScrollController final : public platform::Component {
 public:
  platform::Template _itemPrefab;  // carries an ItemView
  // Its object holds the list items and grows with them.
  platform::Ref<platform::VerticalLayoutGroup> _fitter;
  int _itemCount = 0;

  static void Describe(platform::TypeInfo<MoreAppsScrollController>& t) {
    t.field("_itemPrefab", &MoreAppsScrollController::_itemPrefab)
        .field("_fitter", &MoreAppsScrollController::_fitter)
        .field("_itemCount", &MoreAppsScrollController::_itemCount)
        .method("ClearList", &MoreAppsScrollController::ClearList);
  }

  void AddItem(ItemContainer itemData);
  void ClearList();
  int ItemCount() const { return _itemCount; }
};

}  // namespace Marlix::MoreAppsPage

}  // namespace game
