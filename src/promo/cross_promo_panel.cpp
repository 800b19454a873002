#include "promo/cross_promo_panel.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/services/data_folder.h"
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
  if (desc->Items.empty()) {
    // Nothing to pick from: the panel shows nothing until a descriptor lists an app.
    LogError("descriptor lists no apps");
    closeBtn->SetActive(false);
    ShowIcon(false);
    PlayBtn->onClick.RemoveListener(std::exchange(playAction_, 0));
  } else {
    const int pick = platform::Engine::Get().RandomRange(0, static_cast<int>(desc->Items.size()));
    // Only the icon the panel shows is fetched. A newer descriptor makes the other cached icons
    // stale: they go, and are fetched when a later fill picks them.
    if (forceReplace) {
      const platform::DataFiles& folder = *platform::Services().files;
      for (int i = 0; i < desc->AppsCount; ++i)
        if (i != pick && folder.Exists(Files().IconFile(i))) folder.Delete(Files().IconFile(i));
    }
    const bool own = desc->Items[size_t(pick)].Id == platform::DeviceFacts().packageId();
    if (!own) {
      // A failed icon leaves the file of an earlier download, if any.
      auto fetch = FetchIconIfNeeded(pick, forceReplace);
      co_await fetch;
    }
    randomNumberofApps = pick;
    id = desc->Items[size_t(pick)].Id;
    if (own) {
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
