// Names and small value types shared by the ad network stand-ins and the hub that drives them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::sdk {

enum class Network { AdMob, AppLovin, ThirdNet };
enum class Format { Interstitial, Rewarded, Banner, Native };
// How a shown ad ends. Failed means it never reaches the screen.
enum class Outcome { Finished, Skipped, Failed };

inline constexpr std::size_t kNetworkCount = 3;
inline constexpr std::size_t kFormatCount = 4;

// Script and config names: "admob", "applovin", "thirdnet"; "interstitial", "rewarded", "banner",
// "native"; "finished", "skipped", "failed".
std::optional<Network> ParseNetwork(std::string_view name);
std::optional<Format> ParseFormat(std::string_view name);
std::optional<Outcome> ParseOutcome(std::string_view name);
const char* ToString(Network n);
const char* ToString(Format f);
const char* ToString(Outcome o);

struct AdError {
  int code = 0;
  std::string message;
  const std::string& GetMessage() const { return message; }
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

// A multicast callback in the style of the SDKs' events: `ad.OnAdLoaded += [] { ... };`.
// Invoke works on a copy of the handler list, so a handler may add handlers or drop the object
// that raised the event.
template <typename... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;

  Event& operator+=(Handler h) {
    if (h) handlers_.push_back(std::move(h));
    return *this;
  }
  void Invoke(const A&... args) const {
    auto copy = handlers_;
    for (auto& h : copy) h(args...);
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace platform::sdk
