/*
 * Downloads a descriptor, keeps it in a cache file when it is newer than the cached one, and
 * fetches the icons it names. Control runs from checkForUpdates through DownloadJsonDescriptor to
 * updateMoreAppsPage, which hands over to the derived type's updateUI. The current descriptor is
 * shared as a pointer to const data, so an update swaps the pointer and a coroutine holding the
 * old one is undisturbed. Failures are logged or end the routine quietly; they are not thrown from
 * here.
 */
#include "promo/promo_handler.h"

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/services/web.h"
#include "promo/coroutine_with_data.h"
#include "promo/promo_settings.h"

namespace game {

namespace Marlix::SelfCrossPromo {

namespace {
// A GET with the promotion downloads' limits, waited for a frame at a time.
platform::Task<std::shared_ptr<platform::WebRequest>> WebGet(std::string url) {
  std::shared_ptr<platform::WebRequest> request = platform::Services().web->Get(std::move(url), DownloadLimits());
  platform::WaitUntil done{[request] { return request->done(); }};
  co_await done;
  co_return request;
}
}  // namespace

void PromoHandlerBase::OnCreate() {
  if (configFileUrl.empty()) configFileUrl = DescriptorAddress(typeName());
}

void PromoHandlerBase::LogInfo(std::string_view text) const {
  // Two switches must agree: the handler type has to be informational and this instance must have
  // logOn set. LogError depends on neither.
  if (config_.informational && logOn) platform::Log::Info("{}{}", config_.logPrefix, text);
}

void PromoHandlerBase::LogError(std::string_view text) const { platform::Log::Error("{}{}", config_.logPrefix, text); }

void PromoHandlerBase::LogDataPath() const { LogInfo("data path: " + Files().GetSettingsFilePath().string()); }

// The type's shared flag is set before the download starts and is not cleared here if it fails.
// The flag is not tested here either, so a direct call always starts a download.
void PromoHandlerBase::checkForUpdates() {
  *config_.updatesChecked = true;
  StartRoutine(DownloadJsonDescriptor());
}

platform::Routine PromoHandlerBase::DownloadJsonDescriptor() {
  auto fetch = WebGet(configFileUrl);
  const std::shared_ptr<platform::WebRequest> www = co_await fetch;
  if (!www->ok()) {
    // No network is a state of the machine, not a fault of the game: one note for the whole run.
    if (www->offline()) {
      if (platform::Services().web->FirstOfflineNotice())
        platform::Log::Info("offline: the promotions are not downloaded ({})", www->error());
    } else if (config_.logsDescriptorError) {
      LogError("WWW error: " + www->error());
    }
    co_return;
  }
  LogInfo("Descriptor downloaded");
  auto apply = updateMoreAppsPage(www->text());
  co_await apply;
}

// The text is taken by value because the coroutine suspends: its own copy lives in the coroutine
// frame, where a reference could outlast the caller's string.
platform::Routine PromoHandlerBase::updateMoreAppsPage(std::string responseJson) {
  const auto downloaded = parseResponse(responseJson);
  if (!downloaded) {
    LogError("Error parsing downloaded descriptor file");
    co_return;
  }
  const platform::DataFiles& folder = *platform::Services().files;
  bool forceReplace = false;
  if (Files().ConfigFileExists()) {
    // Another handler of this type may have written the cache after this one started without it.
    const bool hadNone = !_currentDesc;
    // A cache that does not parse leaves _currentDesc null. The version test below is then skipped
    // and the download replaces the file.
    if (hadNone) loadConfig();
    // An equal version counts as old: with 7 cached, a downloaded 6 or 7 stops here and 8 goes on.
    if (_currentDesc && _currentDesc->Version >= downloaded->Version) {
      LogInfo("Downloaded version is not new.");
      // A handler that had nothing loaded has just read the cache, so it is filled from that,
      // keeping the icons already stored.
      if (hadNone) {
        auto fill = updateUI(false);
        co_await fill;
      }
      co_return;
    }
    // The icons of apps the shorter list no longer has.
    if (_currentDesc)
      for (int i = downloaded->AppsCount; i < _currentDesc->AppsCount; ++i)
        if (folder.Exists(Files().IconFile(i))) folder.Delete(Files().IconFile(i));
    // Icon files go by position in the list, so an existing file may belong to the app that held
    // that place before; all are fetched again. Going from 5 apps to 3, files 3 and 4 were deleted
    // above and 0 to 2 are replaced.
    forceReplace = true;
  } else {
    LogInfo("First time file load");
    forceReplace = false;
  }
  // The file is written before the descriptor is adopted, so _currentDesc does not move on to a
  // version that the cache failed to store.
  if (!folder.WriteText(Files().descriptorFile, responseJson)) co_return;  // the data folder logged why
  _currentDesc = downloaded;
  auto fill = updateUI(forceReplace);
  co_await fill;
}

void PromoHandlerBase::loadConfig() {
  const auto text = platform::Services().files->ReadText(Files().descriptorFile);
  // An unreadable file is parsed as empty text, which is not JSON: the error is logged and
  // _currentDesc becomes null, dropping whatever was loaded before.
  _currentDesc = parseResponse(text ? *text : std::string());
}

platform::Task<bool> PromoHandlerBase::FetchIconIfNeeded(int index, bool forceReplace) {
  if (!forceReplace && platform::Services().files->Exists(Files().IconFile(index))) co_return true;
  CoroutineWithData<bool> cd(downloadImage(index));
  co_await cd.coroutine();
  // A download that left no result counts as a failure.
  if (cd.result.value_or(false)) co_return true;
  LogError("Failded to load image");
  co_return false;
}

platform::Task<bool> PromoHandlerBase::downloadImage(int index) {
  // The descriptor may be replaced while the icon downloads: the address and file are taken now.
  const auto desc = _currentDesc;
  if (!desc || index < 0 || index >= static_cast<int>(desc->Items.size())) co_return false;
  const std::string file = Files().IconFile(index);
  auto fetch = WebGet(desc->Items[size_t(index)].IconUrl);
  const std::shared_ptr<platform::WebRequest> www = co_await fetch;
  if (!www->ok()) {
    // Being offline is not logged as a web error here, though FetchIconIfNeeded still writes its
    // own line for the failed icon.
    if (!www->offline()) LogError("WWW error: " + www->error());
    co_return false;
  }
  co_return platform::Services().files->WriteBytes(file, www->bytes());
}

std::function<void()> PromoHandlerBase::getBtnAction(std::string id) {
  // The address is built now and owned by the callback, which captures nothing of the handler and
  // so may outlive it.
  return [address = StorePageAddress(platform::DeviceFacts().storeHost(), id)] {
    platform::DeviceFacts().OpenURL(address);
  };
}

std::shared_ptr<const CrossPromoDescriptor> PromoHandlerBase::parseResponse(const std::string& json) {
  std::string why;
  size_t listed = 0;
  auto d = ParseDescriptor(json, &why, &listed);
  if (!d) {
    // The fixed text goes out as an error and the parser's reason as a separate informational
    // line, whatever logOn says.
    LogError("Json parse error");
    platform::Log::Info("{}{}", config_.logPrefix, why);
    return nullptr;
  }
  if (listed > size_t(d->AppsCount))
    platform::Log::Warning("{}the descriptor lists {} apps; only the first {} are read", config_.logPrefix, listed,
                           d->AppsCount);
  return std::make_shared<const CrossPromoDescriptor>(std::move(*d));
}

AppItem PromoHandlerBase::parseItem(const platform::Json& node) { return ParseAppItem(node); }

// Drops the download's bool, so a script learns the outcome only from the log or the stored file;
// an index outside the list ends silently.
platform::Routine PromoHandlerBase::DownloadImageForScript(int index) {
  auto fetch = downloadImage(index);
  co_await fetch;
}

platform::Json PromoHandlerBase::ParseForScript(std::string json) {
  const auto d = parseResponse(json);
  // Text that does not parse gives a JSON null.
  return d ? DescriptorJson(*d) : platform::Json();
}

std::string PromoHandlerBase::StoreAddressForScript(std::string id) {
  return StorePageAddress(platform::DeviceFacts().storeHost(), id);
}

}  // namespace Marlix::SelfCrossPromo

}  // namespace game
