/*
 * Exercises the parsing of ad settings from JSON, both from the content file on disk and from
 * inline text. Accepted input is read back through at(network, format) and the native and
 * placement members. Rejected input comes from a table of JSON and message pairs that share one
 * test body, and must surface as AdsConfigError, as must a missing file.
 */
#include "platform/sdk/ads_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform::sdk {
namespace {

using ::testing::HasSubstr;

TEST(AdsConfigTest, ContentFileLoads) {
  const AdsConfig c = AdsConfig::LoadFile(AdsConfig::DefaultPath());
  for (Network n : {Network::AdMob, Network::AppLovin, Network::ThirdNet})
    for (Format f : {Format::Interstitial, Format::Rewarded}) {
      EXPECT_GT(c.at(n, f).fill, 0.0) << ToString(n) << "." << ToString(f);
      EXPECT_GT(c.at(n, f).showDuration, 0.f) << ToString(n) << "." << ToString(f);
    }
  // Both lookups use at(), which throws on a missing key, so the default placement must itself be
  // listed among the placements.
  EXPECT_EQ(c.thirdNetPlacements.at("rewardedVideo"), Format::Rewarded);
  EXPECT_EQ(c.thirdNetPlacements.at(c.thirdNetDefaultPlacement), Format::Interstitial);
}

TEST(AdsConfigTest, GivenValuesReplaceDefaultsAndTheRestStay) {
  const AdsConfig c = AdsConfig::FromJsonText(R"({
      // comments are allowed, as in every content file
      "applovin": { "rewarded": { "fill": 0.25, "outcome": "skipped", "rewardAmount": 3 } },
      "admob": { "native": { "headline": "Wash", "images": ["a", "b"] } } })",
                                              "test");
  EXPECT_DOUBLE_EQ(c.at(Network::AppLovin, Format::Rewarded).fill, 0.25);
  EXPECT_EQ(c.at(Network::AppLovin, Format::Rewarded).outcome, Outcome::Skipped);
  EXPECT_EQ(c.at(Network::AppLovin, Format::Rewarded).rewardAmount, 3);
  // Compared with a freshly built FormatConfig rather than a literal, so changing a default does
  // not break this check.
  EXPECT_EQ(c.at(Network::AppLovin, Format::Rewarded).loadDelay, FormatConfig{}.loadDelay);
  EXPECT_EQ(c.native.headline, "Wash");
  EXPECT_EQ(c.native.images, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(c.native.body, NativeContent{}.body);
}

// The message is matched as a substring, so a case may leave out the "ads.json: " prefix or the
// end of the text.
struct BadCase {
  const char* json;
  const char* message;
};

class AdsConfigErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(AdsConfigErrorTest, NamesWhereAndWhy) {
  try {
    AdsConfig::FromJsonText(GetParam().json, "ads.json");
    // Reached only when nothing was thrown. An exception of another type passes the handler and
    // fails the test as well.
    FAIL() << "accepted " << GetParam().json;
  } catch (const AdsConfigError& e) {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
  }
}

// The key rewardAmount is refused under interstitial though the test above accepts it under
// rewarded, so known keys depend on the format. The last case fails before the 0 to 1 check on
// fill: 1e400 is beyond the largest double, about 1.8e308, so the JSON parser itself reports
// out_of_range.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsConfigErrorTest,
    ::testing::Values(
        BadCase{R"({"admob": {"interstitial": {"fill": 1.5}}})",
                "ads.json: admob.interstitial.fill: must be between 0 and 1"},
        BadCase{R"({"admob": {"interstitial": {"loadDelay": -1}}})",
                "admob.interstitial.loadDelay: must be at least 0"},
        BadCase{R"({"admob": {"interstitial": {"fil": 1}}})", "admob.interstitial.fil: unknown key"},
        BadCase{R"({"admob": {"interstitial": {"rewardAmount": 1}}})", "admob.interstitial.rewardAmount: unknown key"},
        BadCase{R"({"applovin": {"banner": {}}})", "applovin.banner: unknown key"},
        BadCase{R"({"othernet": {}})", "othernet: unknown network"},
        BadCase{R"({"thirdnet": {"rewarded": {"outcome": "done"}}})", "thirdnet.rewarded.outcome: must be"},
        BadCase{R"({"thirdnet": {"defaultPlacement": "x"}})", "thirdnet.defaultPlacement: \"x\" is not one of"},
        BadCase{R"({"thirdnet": {"placements": {"v": "banner"}}})", "thirdnet.placements.v: must be"},
        BadCase{R"({"admob": {"native": {"images": "a"}}})", "admob.native.images: must be a list"},
        BadCase{R"({"admob": )", "ads.json: not valid JSON: [json.exception.parse_error"},
        BadCase{R"({"admob": {"interstitial": {"fill": 1e400}}})",
                "ads.json: not valid JSON: [json.exception.out_of_range"}));

TEST(AdsConfigTest, MissingFileIsAnError) {
  EXPECT_THROW(AdsConfig::LoadFile("/nonexistent/ads.json"), AdsConfigError);
}

}  // namespace
}  // namespace platform::sdk
