// The more-apps page: every app of the downloaded list (but this one) as a scrollable column of
// items, starting from a static list set in scene data. Its button shows while the list holds items.
#pragma once

#include "platform/ui/button.h"
#include "promo/item_loader.h"
#include "promo/more_apps_scroll_controller.h"
#include "promo/promo_handler.h"

namespace game {

class MoreAppsHandler final : public Marlix::SelfCrossPromo::PromoHandlerBase {
 public:
  platform::Ref<platform::Button> _moreAppsBtn;
  static inline platform::ProcessStatic<bool> _updatesChecked{false};

  MoreAppsHandler();

  static void Describe(platform::TypeInfo<MoreAppsHandler>& t) {
    DescribeCommon(t, "updateMoreAppsPage");
    t.field("_moreAppsBtn", &MoreAppsHandler::_moreAppsBtn)
        .method("loadStaticItems", &MoreAppsHandler::loadStaticItems);
  }

  void loadStaticItems();
  platform::Routine updateUI(bool forceReplace) override;

 protected:
  void OnStart() override;

 private:
  // The list on the page's object (where this handler is).
  Marlix::MoreAppsPage::MoreAppsScrollController& List() const;
  platform::Routine DestroyItemLoader(platform::Ref<Marlix::MoreAppsPage::ItemLoader> loader);
};

}  // namespace game
