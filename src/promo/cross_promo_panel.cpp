#include "promo/cross_promo_panel.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

namespace Marlix::SelfCrossPromo {

void CrossPromoPanel::OnStart() {
  if (Files().ConfigFileExists()) {
    loadConfig();
    StartRoutine(updateUI(false));
  } else {
    checkForUpdates();
  }
  LogDataPath();
}

void CrossPromoPanel::ShowIcon(bool on) {
  PromoImage->SetEnabled(on);
  if (panel_.switchesImageObject) PromoImage->gameObject().SetActive(on);
}

platform::Routine CrossPromoPanel::updateUI(bool forceReplace) {
  const auto desc = _currentDesc;
  if (!desc) {
    LogError("desciptor is NULL");
    co_return;
  }
  // A failed icon leaves the file of an earlier download, if any, for the pick below.
  for (int i = 0; i < desc->AppsCount; ++i) {
    auto fetch = FetchIconIfNeeded(i, forceReplace);
    co_await fetch;
  }

  if (desc->Items.empty()) {
    // Nothing to pick from: the panel shows nothing until a descriptor lists an app.
    LogError("descriptor lists no apps");
    closeBtn->SetActive(false);
    ShowIcon(false);
    PlayBtn->onClick.RemoveListener(std::exchange(playAction_, 0));
  } else {
    randomNumberofApps = platform::Engine::Get().RandomRange(0, static_cast<int>(desc->Items.size()));
    id = desc->Items[size_t(randomNumberofApps)].Id;
    if (id == platform::DeviceFacts().packageId()) {
      closeBtn->SetActive(false);
      ShowIcon(false);
    } else {
      closeBtn->SetActive(true);
      ShowIcon(true);
      PromoImage->sprite = Files().GetSprite(randomNumberofApps);
    }
    // One click opens one store page: the action of an earlier fill goes.
    PlayBtn->onClick.RemoveListener(playAction_);
    playAction_ = PlayBtn->onClick.AddListener(getBtnAction(id));
  }

  if (forceReplace) co_return;
  if (!UpdatesChecked()) checkForUpdates();
}

}  // namespace Marlix::SelfCrossPromo
