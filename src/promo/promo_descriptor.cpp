/*
 * Converts the promotion descriptor between JSON text and its struct, and builds store page
 * addresses. Parsing is all or nothing: the helpers throw on the first bad field, and
 * ParseDescriptor turns that into an error text and no descriptor.
 */
#include "promo/promo_descriptor.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace Marlix::SelfCrossPromo {

using platform::Json;

namespace {
// Json's own conversion casts any number to int, which is undefined for a float out of range.
int32_t VersionOf(const Json& j) {
  const Json& v = j.at("Version");
  // Tested first because is_number_integer is true for unsigned values as well, and a very large
  // one would not fit the int64_t used below. 3000000000 is rejected as out of range, 1.5 as not
  // an integer.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) throw std::out_of_range("Version out of range");
    return static_cast<int32_t>(v.get<uint64_t>());
  }
  if (!v.is_number_integer()) throw std::invalid_argument("Version is not an integer");
  const int64_t n = v.get<int64_t>();
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    throw std::out_of_range("Version out of range");
  return static_cast<int32_t>(n);
}
}  // namespace

// A missing key or a value that is not a string throws, so one bad entry rejects the whole
// descriptor.
AppItem ParseAppItem(const Json& node) {
  return AppItem{node.at("AppTitle").get<std::string>(), node.at("IconUrl").get<std::string>(),
                 node.at("Id").get<std::string>()};
}

std::optional<CrossPromoDescriptor> ParseDescriptor(std::string_view json, std::string* error) {
  try {
    const Json j = Json::parse(json.begin(), json.end());
    CrossPromoDescriptor d;
    d.Version = VersionOf(j);
    const Json& apps = j.at(std::string(kAppsListKey) + std::string(kAndroidSuffix));
    if (!apps.is_array()) throw std::invalid_argument("the app list is not an array");
    // Checked before the cast, so that AppsCount equals the number of Items.
    if (apps.size() > size_t(std::numeric_limits<int32_t>::max())) throw std::out_of_range("app list too long");
    d.AppsCount = static_cast<int32_t>(apps.size());
    for (const Json& node : apps) d.Items.push_back(ParseAppItem(node));
    return d;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Writes the keys ParseDescriptor reads. AppsCount is left out, as parsing takes it from the
// array's length.
Json DescriptorJson(const CrossPromoDescriptor& d) {
  Json apps = Json::array();
  for (const auto& a : d.Items) apps.push_back({{"AppTitle", a.AppTitle}, {"IconUrl", a.IconUrl}, {"Id", a.Id}});
  return {{"Version", d.Version}, {std::string(kAppsListKey) + std::string(kAndroidSuffix), apps}};
}

std::string StorePageAddress(std::string_view storeHost, std::string_view id) {
  std::string query;
  for (const char ch : id) {
    // Plain char may be signed, and a negative value would not format as two hex digits. A space
    // becomes %20, and each byte of a multi-byte character is escaped separately.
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
