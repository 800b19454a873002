/*
 * Fills the more-apps list in two stages: the scene's static items at once, then the apps of the
 * descriptor as their icons become available. OnStart starts from the cached descriptor when there
 * is one and otherwise goes straight to checkForUpdates. updateUI fetches the icons one after
 * another, and the list and the button's visibility follow from which of them succeed.
 */
#include "promo/more_apps_handler.h"

#include <stdexcept>

#include "platform/engine/scene_object.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

namespace game {

using Marlix::MoreAppsPage::ItemLoader;
using Marlix::MoreAppsPage::MoreAppsScrollController;
using Marlix::MoreAppsPage::Utils;

MoreAppsHandler::MoreAppsHandler()
    : PromoHandlerBase({"MoreAppsPage: ", &Marlix::MoreAppsPage::kMoreAppsFiles, &_updatesChecked, true, true}) {}

MoreAppsScrollController& MoreAppsHandler::List() const {
  auto* list = gameObject().GetComponent<MoreAppsScrollController>();
  if (!list) throw std::runtime_error("MoreAppsHandler: no MoreAppsScrollController on " + gameObject().name());
  return *list;
}

void MoreAppsHandler::OnStart() {
  // Hidden before loadStaticItems, which shows the button again if it adds anything.
  _moreAppsBtn->gameObject().SetActive(false);
  loadStaticItems();
  if (Utils::ConfigFileExists()) {
    loadConfig();
    StartRoutine(updateUI(false));
  } else {
    checkForUpdates();
  }
  LogDataPath();
}

void MoreAppsHandler::loadStaticItems() {
  auto* loader = gameObject().GetComponent<ItemLoader>();
  if (!loader) return;
  MoreAppsScrollController& list = List();
  for (const auto& app : loader->AndroidApps)
    if (app.AppId != platform::DeviceFacts().packageId())
      list.AddItem({app.AppIcon, app.AppName, getBtnAction(app.AppId)});
  if (list.ItemCount() > 0) _moreAppsBtn->gameObject().SetActive(true);
  // The routine outlives this call, so it holds a Ref and checks it after the wait instead of
  // keeping the raw pointer.
  platform::Ref<ItemLoader> later;
  later = loader;
  StartRoutine(DestroyItemLoader(later));
}

platform::Routine MoreAppsHandler::DestroyItemLoader(platform::Ref<ItemLoader> loader) {
  co_await platform::Seconds{0.1};
  if (ItemLoader* l = loader.get()) platform::Engine::Get().Destroy(l);
}

platform::Routine MoreAppsHandler::updateUI(bool forceReplace) {
  // The whole fill works from the descriptor that was current at its start, even if _currentDesc
  // changes during a fetch.
  const auto desc = _currentDesc;
  if (!desc) {
    LogError("desciptor is NULL");
    co_return;
  }
  MoreAppsScrollController& list = List();
  bool cleared = false;
  for (int i = 0; i < desc->AppsCount; ++i) {
    // An app whose icon could not be fetched is not listed.
    auto fetch = FetchIconIfNeeded(i, forceReplace);
    if (!co_await fetch) continue;
    const auto& app = desc->Items[size_t(i)];
    const bool listed = app.Id != platform::DeviceFacts().packageId();
    std::shared_ptr<platform::Sprite> icon;
    if (listed) {
      // An icon that does not decode leaves out its app alone, not the rest of the page.
      try {
        icon = Utils::GetSprite(i);
      } catch (const std::exception& e) {
        LogError(std::string("Failded to load image: ") + e.what());
        // Skipped before ClearList, so an undecodable icon does not by itself remove the earlier
        // items.
        continue;
      }
    }
    // The static items (or those of an earlier fill) go with the first app whose icon is there.
    if (!cleared) {
      list.ClearList();
      cleared = true;
    }
    if (listed) list.AddItem({icon, app.AppTitle, getBtnAction(app.Id)});
  }
  // If no icon could be fetched, the earlier items are still there and keep the button visible. If
  // this app is the only one listed and its icon was fetched, the list was cleared with nothing
  // added, so the button hides.
  _moreAppsBtn->gameObject().SetActive(list.ItemCount() > 0);
  // A forced fill ends without another check for updates.
  if (!forceReplace && !UpdatesChecked()) checkForUpdates();
}

}  // namespace game
