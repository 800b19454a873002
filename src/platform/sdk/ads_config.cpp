/*
 * Turns the JSON text of an ads configuration into an AdsConfig, or throws AdsConfigError naming
 * the source and the key at fault. LoadFile reads the text and hands it to FromJsonText, which
 * walks the networks and passes their format and placement objects to a Reader. The Reader writes
 * straight into the one AdsConfig being built, so a key absent from the text keeps the value that
 * object started with. Unknown keys are errors outside the free-form names under ids and
 * placements, and a config is returned only once the whole text has passed.
 */
#include "platform/sdk/ads_config.h"
#include "platform/engine/content_dir.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/templates.h"

namespace platform::sdk {
namespace {
using nlohmann::json;

// Checks values and carries the source name for error messages. It holds only a view of that name,
// so the name must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view source) : source_(source) {}

  // Paths grow by one key per level, so a fill of 2 reports "<source>: admob.rewarded.fill: must
  // be between 0 and 1". It never returns, so code after a failed check can rely on the value.
  [[noreturn]] void Fail(const std::string& path, std::string_view why) const {
    throw AdsConfigError(fmt::format("{}: {}: {}", source_, path, why));
  }

  void ExpectObject(const json& j, const std::string& path) const {
    if (!j.is_object()) Fail(path, "must be an object");
  }

  double Number(const json& j, const std::string& path, double lo, double hi) const {
    if (!j.is_number()) Fail(path, "must be a number");
    double v = j.get<double>();
    if (v < lo || v > hi) {
      // The largest double as hi means there is no upper limit, so the message leaves it out.
      if (hi == std::numeric_limits<double>::max()) Fail(path, fmt::format("must be at least {}", lo));
      Fail(path, fmt::format("must be between {} and {}", lo, hi));
    }
    return v;
  }

  std::string String(const json& j, const std::string& path) const {
    if (!j.is_string()) Fail(path, "must be a string");
    return j.get<std::string>();
  }

  void ReadFormat(const json& j, const std::string& path, Network n, Format f, AdsConfig& out) const {
    ExpectObject(j, path);
    FormatConfig& c = out.at(n, f);
    constexpr double kMax = std::numeric_limits<double>::max();
    for (const auto& [key, v] : j.items()) {
      const std::string at = path + "." + key;
      if (key == "fill") {
        c.fill = Number(v, at, 0, 1);
      } else if (key == "loadDelay") {
        c.loadDelay = float(Number(v, at, 0, kMax));
      } else if (key == "showDuration") {
        c.showDuration = float(Number(v, at, 0, kMax));
      } else if (key == "outcome") {
        auto o = ParseOutcome(String(v, at));
        if (!o) Fail(at, "must be \"finished\", \"skipped\" or \"failed\"");
        c.outcome = *o;
      } else if (key == "rewardType" && f == Format::Rewarded) {
        c.rewardType = String(v, at);
      } else if (key == "rewardAmount" && f == Format::Rewarded) {
        // A number written with a fraction, even 2.0, is refused here. The range check then runs
        // before the cast, so 2147483648 is an error and not an overflowing int.
        if (!v.is_number_integer()) Fail(at, "must be an integer");
        c.rewardAmount = int(Number(v, at, 0, std::numeric_limits<int>::max()));
      } else if (!(n == Network::AdMob && f == Format::Native && ReadNative(key, v, at, out.native))) {
        Fail(at, "unknown key");
      }
    }
  }

  // Returns false for a key it does not know and leaves the error to the caller; a known key with
  // a bad value throws.
  bool ReadNative(const std::string& key, const json& v, const std::string& at, NativeContent& c) const {
    if (key == "headline")
      c.headline = String(v, at);
    else if (key == "body")
      c.body = String(v, at);
    else if (key == "callToAction")
      c.callToAction = String(v, at);
    else if (key == "icon")
      c.icon = String(v, at);
    else if (key == "adChoicesLogo")
      c.adChoicesLogo = String(v, at);
    else if (key == "images") {
      if (!v.is_array()) Fail(at, "must be a list of asset names");
      // The list replaces the images already there, so an empty list leaves none.
      c.images.clear();
      for (std::size_t i = 0; i < v.size(); ++i) c.images.push_back(String(v[i], fmt::format("{}[{}]", at, i)));
    } else {
      return false;
    }
    return true;
  }

  void ReadPlacements(const json& j, const std::string& path, AdsConfig& out) const {
    ExpectObject(j, path);
    out.thirdNetPlacements.clear();
    for (const auto& [key, v] : j.items()) {
      const std::string at = path + "." + key;
      auto f = ParseFormat(String(v, at));
      // A format can parse and still not be one this network offers, so both are checked.
      if (!f || !AdsConfig::Offers(Network::ThirdNet, *f)) Fail(at, "must be \"interstitial\" or \"rewarded\"");
      out.thirdNetPlacements[key] = *f;
    }
  }

 private:
  std::string_view source_;
};
}  // namespace

bool AdsConfig::Offers(Network n, Format f) {
  return n == Network::AdMob || f == Format::Interstitial || f == Format::Rewarded;
}

AdsConfig AdsConfig::FromJsonText(std::string_view text, std::string_view source) {
  Reader r(source);
  json root;
  try {
    root = ParseLimitedJson(text, /*allowComments=*/true);
  } catch (const LoadError& e) {  // also a number beyond a double ("1e400")
    throw AdsConfigError(fmt::format("{}: {}", source, e.what()));
  }
  r.ExpectObject(root, "(top level)");
  AdsConfig out;
  for (const auto& [netName, netValue] : root.items()) {
    if (netName == "ids") {
      r.ExpectObject(netValue, netName);
      for (const auto& [key, v] : netValue.items()) out.ids[key] = r.String(v, netName + "." + key);
      continue;
    }
    if (netName == "testDevice") {
      out.testDevice = r.String(netValue, netName);
      continue;
    }
    auto n = ParseNetwork(netName);
    if (!n) r.Fail(netName, "unknown network (expected admob, applovin or thirdnet; or ids, testDevice)");
    r.ExpectObject(netValue, netName);
    for (const auto& [key, v] : netValue.items()) {
      const std::string at = netName + "." + key;
      if (*n == Network::ThirdNet && key == "defaultPlacement") {
        out.thirdNetDefaultPlacement = r.String(v, at);
      } else if (*n == Network::ThirdNet && key == "placements") {
        r.ReadPlacements(v, at, out);
      } else if (auto f = ParseFormat(key); f && Offers(*n, *f)) {
        r.ReadFormat(v, at, *n, *f, out);
      } else {
        r.Fail(at, "unknown key");
      }
    }
  }
  // Checked after the loop because either key may be absent or read first. A text that replaces
  // the placements must therefore still contain the default one, or name another.
  if (!out.thirdNetPlacements.contains(out.thirdNetDefaultPlacement))
    r.Fail("thirdnet.defaultPlacement",
           fmt::format("\"{}\" is not one of thirdnet.placements", out.thirdNetDefaultPlacement));
  return out;
}

AdsConfig AdsConfig::LoadFile(const std::filesystem::path& path) {
  std::string text;
  try {
    text = ReadRegularFile(path, kMaxContentFileBytes, "a configuration file");
  } catch (const LoadError& e) {
    // Only read failures get this suffix; parsing happens outside the try, so its errors pass
    // through unchanged.
    throw AdsConfigError(fmt::format("{} (cannot be opened)", e.what()));
  }
  return FromJsonText(text, path.string());
}

std::filesystem::path AdsConfig::DefaultPath() { return std::filesystem::path(SB_CONTENT_DIR) / "config" / "ads.json"; }

}  // namespace platform::sdk
