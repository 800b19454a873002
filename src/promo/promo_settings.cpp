/*
 * Looks up descriptor addresses and download limits in the promotion settings. Every lookup reads
 * the file again and keeps nothing, so an edit takes effect at the next call. Bad or absent
 * settings do not stop the caller: an address falls back to empty and each limit to the default in
 * WebOptions.
 */
#include "promo/promo_settings.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"

namespace game {

namespace Marlix::SelfCrossPromo {

platform::Json ReadSettingsFile(const std::filesystem::path& file) {
  try {
    platform::Json j = platform::ReadContentJson(file);
    // Valid JSON of another kind, such as an array, is refused as well, so callers can search the
    // result by key without checking it.
    if (j.is_object()) return j;
    platform::Log::Error("{}: expected an object", file.string());
  } catch (const std::exception& e) {
    platform::Log::Error("{}", e.what());
  }
  return platform::Json::object();
}

namespace {
platform::Json ReadSettings() {
  return ReadSettingsFile(platform::Engine::Get().contentDir() / "config" / "promo.json");
}

template <typename N>
N NumberOr(const platform::Json& j, const char* key, N fallback) {
  const auto it = j.find(key);
  // Only whole numbers from zero up are taken: -1, 2.5 or a quoted number gives the fallback,
  // while 0 is accepted as a real setting.
  if (it == j.end() || !it->is_number_integer() || it->template get<long long>() < 0) return fallback;
  return static_cast<N>(it->template get<long long>());
}
}  // namespace

std::string DescriptorAddress(std::string_view handlerType) {
  const platform::Json j = ReadSettings();
  const auto all = j.find("descriptors");
  if (all != j.end() && all->is_object()) {
    const auto it = all->find(std::string(handlerType));
    if (it != all->end() && it->is_string()) return it->get<std::string>();
  }
  platform::Log::Warning("promo settings: no descriptor address for {}", handlerType);
  return {};
}

platform::WebOptions DownloadLimits() {
  const platform::Json j = ReadSettings();
  platform::WebOptions o;
  const auto it = j.find("download");
  if (it == j.end() || !it->is_object()) return o;
  // Each limit falls back on its own, so one bad entry does not discard the others.
  o.maxBytes = NumberOr(*it, "maxBytes", o.maxBytes);
  o.connectTimeoutMs = NumberOr(*it, "connectTimeoutMs", o.connectTimeoutMs);
  o.totalTimeoutMs = NumberOr(*it, "totalTimeoutMs", o.totalTimeoutMs);
  o.maxRedirects = NumberOr(*it, "maxRedirects", o.maxRedirects);
  return o;
}

}  // namespace Marlix::SelfCrossPromo

}  // namespace game
