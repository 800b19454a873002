// What the promotion panels and the more-apps page share: the descriptor download, the version rule
// and the icon cache. Each handler type brings its cache files, its log prefix and its
// once-per-run flag; how a descriptor is shown (updateUI) is its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/process_state.h"
#include "promo/cache_files.h"
#include "promo/promo_descriptor.h"

namespace game {

namespace Marlix::SelfCrossPromo {

struct PromoHandlerConfig {
  std::string_view logPrefix;  // "SelfCrossPromo: "
  const CacheFileSet* files = nullptr;
  platform::ProcessStatic<bool>* updatesChecked = nullptr;  // the handler type's own flag
  bool informational = false;                               // writes the lines that logOn switches on
  bool logsDescriptorError = false;                         // a failed descriptor download is logged, not silent
};

class PromoHandlerBase : public platform::Component {
 public:
  bool logOn = false;
  std::string configFileUrl;
  std::shared_ptr<const CrossPromoDescriptor> _currentDesc;

  void checkForUpdates();
  platform::Routine DownloadJsonDescriptor();
  // Registered as updateNativeAds for the panel clones.
  platform::Routine updateMoreAppsPage(std::string responseJson);
  void loadConfig();
  virtual platform::Routine updateUI(bool forceReplace) = 0;
  // Ends with true when the icon was fetched and stored.
  platform::Task<bool> downloadImage(int index);
  std::function<void()> getBtnAction(std::string id);
  std::shared_ptr<const CrossPromoDescriptor> parseResponse(const std::string& json);
  AppItem parseItem(const platform::Json& node);

  const PromoHandlerConfig& config() const { return config_; }

 protected:
  explicit PromoHandlerBase(const PromoHandlerConfig& config) : config_(config) {}

  // Scene data may leave the address out: it then comes from the promotion settings.
  void OnCreate() override;

  const CacheFileSet& Files() const { return *config_.files; }
  bool UpdatesChecked() const { return config_.updatesChecked->get(); }
  void LogInfo(std::string_view text) const;
  void LogError(std::string_view text) const;
  void LogDataPath() const;
  // Fetches icon i when it is to be replaced or is not there yet; false (logged) when it could
  // not be fetched.
  platform::Task<bool> FetchIconIfNeeded(int index, bool forceReplace);

  // Forms of the operations that the driver's `call` can reach (results as JSON or text).
  platform::Routine DownloadImageForScript(int index);
  platform::Json ParseForScript(std::string json);
  std::string StoreAddressForScript(std::string id);

  template <typename T>
  static void DescribeCommon(platform::TypeInfo<T>& t, const char* applyName) {
    t.field("logOn", &PromoHandlerBase::logOn)
        .field("configFileUrl", &PromoHandlerBase::configFileUrl)
        .method("checkForUpdates", &PromoHandlerBase::checkForUpdates)
        .method("DownloadJsonDescriptor", &PromoHandlerBase::DownloadJsonDescriptor)
        .method(applyName, &PromoHandlerBase::updateMoreAppsPage)
        .method("loadConfig", &PromoHandlerBase::loadConfig)
        .method("updateUI", &PromoHandlerBase::updateUI)
        .method("downloadImage", &PromoHandlerBase::DownloadImageForScript)
        .method("getBtnAction", &PromoHandlerBase::StoreAddressForScript)
        .method("parseResponse", &PromoHandlerBase::ParseForScript);
  }

 private:
  PromoHandlerConfig config_;
};

}  // namespace Marlix::SelfCrossPromo

}  // namespace game
