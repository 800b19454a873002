/*
 * Converts networks, formats and outcomes to and from their script names, using each enum value as
 * the index into a name table.
 */
#include "platform/sdk/ads_types.h"

#include <array>

namespace platform::sdk {
namespace {
// Order must match the enums in ads_types.h: "rewarded" at index 1 parses to Format::Rewarded.
constexpr std::array<const char*, kNetworkCount> kNetworkNames = {"admob", "applovin", "thirdnet"};
constexpr std::array<const char*, kFormatCount> kFormatNames = {"interstitial", "rewarded", "banner", "native"};
constexpr std::array<const char*, 3> kOutcomeNames = {"finished", "skipped", "failed"};

// Matches exactly, including case; an unknown or empty name gives nullopt.
template <typename E, std::size_t N>
std::optional<E> Find(const std::array<const char*, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}
}  // namespace

std::optional<Network> ParseNetwork(std::string_view name) { return Find<Network>(kNetworkNames, name); }
std::optional<Format> ParseFormat(std::string_view name) { return Find<Format>(kFormatNames, name); }
std::optional<Outcome> ParseOutcome(std::string_view name) { return Find<Outcome>(kOutcomeNames, name); }

// The value must be a declared enumerator, since the index is not range-checked.
const char* ToString(Network n) { return kNetworkNames[static_cast<std::size_t>(n)]; }
const char* ToString(Format f) { return kFormatNames[static_cast<std::size_t>(f)]; }
const char* ToString(Outcome o) { return kOutcomeNames[static_cast<std::size_t>(o)]; }

}  // namespace platform::sdk
