/*
 * Turns downloaded text into a checked app descriptor and back into JSON, and builds store
 * addresses from app ids. The parsing helpers throw on bad data, and ParseDescriptor is the one
 * place that turns those exceptions into an empty result with a reason.
 */
#include "promo/promo_descriptor.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace game {

namespace Marlix::SelfCrossPromo {

using platform::Json;

namespace {
// Json's own conversion casts any number to int, which is undefined for a float out of range.
int32_t VersionOf(const Json& j) {
  const Json& v = j.at("Version");
  if (v.is_number_unsigned()) {
    // Compared as unsigned 64-bit, before any narrowing: 3000000000 is refused here instead of
    // wrapping to a negative version.
    if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
      throw std::out_of_range("Version out of range");
    return static_cast<int32_t>(v.get<uint64_t>());
  }
  // A float is refused even when its value is whole, so 2.0 is not a version.
  if (!v.is_number_integer()) throw std::invalid_argument("Version is not an integer");
  const int64_t n = v.get<int64_t>();
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    throw std::out_of_range("Version out of range");
  return static_cast<int32_t>(n);
}
}  // namespace

AppItem ParseAppItem(const Json& node) {
  return AppItem{node.at("AppTitle").get<std::string>(), node.at("IconUrl").get<std::string>(),
                 node.at("Id").get<std::string>()};
}

std::optional<CrossPromoDescriptor> ParseDescriptor(std::string_view json, std::string* error, size_t* listed) {
  try {
    const Json j = platform::ParseLimitedJson(json);
    CrossPromoDescriptor d;
    d.Version = VersionOf(j);
    const Json& apps = j.at(std::string(kAppsListKey) + std::string(kAndroidSuffix));
    if (!apps.is_array()) throw std::invalid_argument("the app list is not an array");
    // Set before the entries are read, so it can hold a length even when a bad entry then makes
    // the parse fail.
    if (listed) *listed = apps.size();
    // With 70 apps listed, AppsCount is 50 and *listed is 70; entries past the cap are not even
    // checked. One bad entry within it rejects the whole descriptor.
    d.AppsCount = static_cast<int32_t>(std::min(apps.size(), size_t(kMaxDescriptorApps)));
    for (int32_t i = 0; i < d.AppsCount; ++i) d.Items.push_back(ParseAppItem(apps[size_t(i)]));
    return d;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

Json DescriptorJson(const CrossPromoDescriptor& d) {
  Json apps = Json::array();
  for (const auto& a : d.Items) apps.push_back({{"AppTitle", a.AppTitle}, {"IconUrl", a.IconUrl}, {"Id", a.Id}});
  return {{"Version", d.Version}, {std::string(kAppsListKey) + std::string(kAndroidSuffix), apps}};
}

std::string StorePageAddress(std::string_view storeHost, std::string_view id) {
  std::string query;
  for (const char ch : id) {
    // A plain char may be signed; as unsigned, a byte above 127 still formats as two hex digits.
    // An id of a&b becomes a%26b.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved)
      query += ch;
    else
      query += fmt::format("%{:02X}", c);
  }
  return fmt::format("https://{}/store/apps/details?id={}", storeHost, query);
}

}  // namespace Marlix::SelfCrossPromo

}  // namespace game
