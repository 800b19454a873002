// libFuzzer target: any bytes as a downloaded app descriptor. A descriptor that is read must show
// as the JSON it came from and read back the same, and every app's store address must keep its
// id inside the query value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "promo/promo_descriptor.h"

using namespace game;

using namespace Marlix::SelfCrossPromo;

namespace {

bool SameApps(const CrossPromoDescriptor& a, const CrossPromoDescriptor& b) {
  if (a.Version != b.Version || a.AppsCount != b.AppsCount || a.Items.size() != b.Items.size()) return false;
  for (size_t i = 0; i < a.Items.size(); ++i)
    if (a.Items[i].AppTitle != b.Items[i].AppTitle || a.Items[i].IconUrl != b.Items[i].IconUrl ||
        a.Items[i].Id != b.Items[i].Id)
      return false;
  return true;
}

bool Unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The query value holds only unreserved characters and %XX escapes.
bool IdStaysInQuery(std::string_view address) {
  constexpr std::string_view prefix = "https://store.example/store/apps/details?id=";
  if (address.substr(0, prefix.size()) != prefix) return false;
  std::string_view q = address.substr(prefix.size());
  for (size_t i = 0; i < q.size(); ++i) {
    if (Unreserved(q[i])) continue;
    if (q[i] != '%' || i + 2 >= q.size() || !IsHex(q[i + 1]) || !IsHex(q[i + 2])) return false;
    i += 2;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto d = ParseDescriptor(text, &error);
  if (!d) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (d->AppsCount < 0 || size_t(d->AppsCount) != d->Items.size()) __builtin_trap();
  const auto again = ParseDescriptor(DescriptorJson(*d).dump());
  if (!again || !SameApps(*d, *again)) __builtin_trap();
  for (const AppItem& a : d->Items)
    if (!IdStaysInQuery(StorePageAddress("store.example", a.Id))) __builtin_trap();
  return 0;
}
