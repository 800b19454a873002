// A cross-promotion panel: the icon of one app of the downloaded list, picked at random at every
// fill, and a play button that opens that app's store page. The five panel handlers are this one
// design with their own cache files, log lines and way of hiding the icon.
#pragma once

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "promo/promo_handler.h"

namespace game {

namespace Marlix::SelfCrossPromo {

struct PanelConfig {
  PromoHandlerConfig handler;
  // The clones also switch the icon's object, not only the image.
  bool switchesImageObject = false;
};

class CrossPromoPanel : public PromoHandlerBase {
 public:
  platform::Ref<platform::Image> PromoImage;
  platform::Ref<platform::Button> PlayBtn;
  // Scene data names it closeBtn for the first handler and closeButton for the clones.
  platform::Ref<platform::SceneObject> closeBtn;
  int randomNumberofApps = 0;
  std::string id;

  platform::Routine updateUI(bool forceReplace) override;

 protected:
  explicit CrossPromoPanel(const PanelConfig& config) : PromoHandlerBase(config.handler), panel_(config) {}

  void OnStart() override;

  template <typename T>
  static void DescribePanel(platform::TypeInfo<T>& t, const char* applyName, const char* closeName) {
    DescribeCommon(t, applyName);
    t.field("PromoImage", &CrossPromoPanel::PromoImage)
        .field("PlayBtn", &CrossPromoPanel::PlayBtn)
        .field(closeName, &CrossPromoPanel::closeBtn)
        .field("randomNumberofApps", &CrossPromoPanel::randomNumberofApps)
        .field("id", &CrossPromoPanel::id);
  }

 private:
  void ShowIcon(bool on);

  PanelConfig panel_;
  // The click action of the last fill, replaced by the next one.
  platform::UiEvent::ListenerId playAction_ = 0;
};

}  // namespace Marlix::SelfCrossPromo

}  // namespace game
