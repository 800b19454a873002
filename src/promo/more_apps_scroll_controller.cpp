/*
 * Fills and empties an on-screen list: each entry becomes a new instance under the layout group's
 * transform, its button, label and icon set from the caller's data. The count rises only after an
 * entry is fully set up.
 */
#include "promo/more_apps_scroll_controller.h"

#include <stdexcept>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "promo/item_view.h"

namespace game {

namespace Marlix::MoreAppsPage {

void MoreAppsScrollController::AddItem(ItemContainer itemData) {
  platform::SceneObject* item = platform::Engine::Get().Instantiate(_itemPrefab, &_fitter->transform());
  if (!item) throw std::runtime_error("MoreAppsScrollController: the item template did not build");
  auto* view = item->GetComponent<ItemView>();
  if (!view) throw std::runtime_error("MoreAppsScrollController: the item template has no ItemView");
  view->btn->onClick.AddListener(std::move(itemData.btnAction));
  view->appName->text = itemData.appName;
  view->icon->sprite = std::move(itemData.sprite);
  item->transform().SetLocalScale({1, 1, 1});
  ++_itemCount;
}

void MoreAppsScrollController::ClearList() {
  _itemCount = 0;
  // Loops over a copy, so destroying a child cannot disturb the walk. Every child of the fitter
  // goes, not only those AddItem made.
  const std::vector<platform::Transform*> children = _fitter->transform().children();
  for (platform::Transform* child : children) platform::Engine::Get().Destroy(&child->gameObject());
}

}  // namespace Marlix::MoreAppsPage

}  // namespace game
