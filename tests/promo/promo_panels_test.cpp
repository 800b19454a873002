// The cross-promotion panels against a real local HTTP server: first download, the version rule,
// the icon cache, bad answers of every kind, and what the panel shows and opens.
#include <gtest/gtest.h>

#include "platform/ui/ui_system.h"
#include "promo/panel_handlers.h"
#include "promo_fixture.h"

using namespace game;

namespace {

using testing_support::PromoFixture;
using testing_support::Route;

// A server answer the panel must survive, and the line it is logged with.
struct BadAnswer {
  const char* name;
  Route route;
  const char* logged;
};

class PromoPanelTest : public PromoFixture {
 protected:
  SelfCrossPromotionHandler* SpawnSelf() {
    auto* o = Spawn("promo/self_cross_promo");
    auto* h = o ? o->GetComponent<SelfCrossPromotionHandler>() : nullptr;
    if (h) h->logOn = true;
    return h;
  }
  // Writes a cache as an earlier run would have left it.
  void SeedCache(int version, int apps) {
    files().WriteText("Marlix_SelfCrossPromo.json", Descriptor(version, Apps(apps)));
    for (int i = 0; i < apps; ++i) files().WriteText("SelfCrossPromo_" + std::to_string(i) + ".png", Png(9));
  }
  int Opened() { return game->device().openedCount(); }
};

TEST_F(PromoPanelTest, FirstDownloadWritesTheCacheExactlyAndFillsThePanel) {
  const std::string text = Descriptor(1, Apps(2));
  Serve("/SelfCrossPromotionHandler.json", {text});
  auto* h = SpawnSelf();
  ASSERT_TRUE(h);
  ASSERT_TRUE(RunUntil([&] { return !h->id.empty(); }));

  EXPECT_TRUE(platform::Log::Contains("SelfCrossPromo: First time file load"));
  EXPECT_TRUE(platform::Log::Contains("SelfCrossPromo: Descriptor downloaded"));
  EXPECT_EQ(Read("Marlix_SelfCrossPromo.json"), text);
  // Only the icon the panel shows is fetched and stored.
  const int shown = h->randomNumberofApps;
  EXPECT_EQ(Hits("/icon0.png") + Hits("/icon1.png"), 1);
  EXPECT_EQ(CacheFiles(),
            (std::set<std::string>{"Marlix_SelfCrossPromo.json", "SelfCrossPromo_" + std::to_string(shown) + ".png"}));
  EXPECT_EQ(Read("SelfCrossPromo_" + std::to_string(shown) + ".png"), Png(shown));
  EXPECT_EQ(h->id, "com.example.app" + std::to_string(h->randomNumberofApps));
  EXPECT_TRUE(h->closeBtn->activeSelf());
  ASSERT_TRUE(h->PromoImage->enabled());
  ASSERT_TRUE(h->PromoImage->sprite);
  EXPECT_EQ(h->PromoImage->sprite->name, "SelfCrossPromo_" + std::to_string(h->randomNumberofApps));
  EXPECT_EQ(h->PromoImage->sprite->pixelsPerUnit, 40);

  h->PlayBtn->Press();
  EXPECT_EQ(Opened(), 1);
  EXPECT_EQ(game->device().lastOpened(), "https://play.google.com/store/apps/details?id=" + h->id);

  // Filled from a first download, the panel does not ask again in this run.
  Settle();
  EXPECT_EQ(Hits("/SelfCrossPromotionHandler.json"), 1);
}

TEST_F(PromoPanelTest, SameVersionIsNotTakenAndNothingIsFetchedAgain) {
  SeedCache(5, 2);
  const std::string cached = Read("Marlix_SelfCrossPromo.json");
  Serve("/SelfCrossPromotionHandler.json", {Descriptor(5, Apps(3))});
  auto* h = SpawnSelf();
  ASSERT_TRUE(RunUntilLog("SelfCrossPromo: Downloaded version is not new."));
  Settle();
  EXPECT_EQ(Read("Marlix_SelfCrossPromo.json"), cached);
  EXPECT_EQ(Hits("/icon0.png") + Hits("/icon1.png") + Hits("/icon2.png"), 0);
  EXPECT_EQ(Read("SelfCrossPromo_0.png"), Png(9));
  EXPECT_EQ(CacheFiles(),
            (std::set<std::string>{"Marlix_SelfCrossPromo.json", "SelfCrossPromo_0.png", "SelfCrossPromo_1.png"}));
  EXPECT_FALSE(h->id.empty());
}

// A newer list makes every cached icon stale: the panel fetches the one it shows again, and the
// others go so that a later pick fetches its own.
TEST_F(PromoPanelTest, NewerShorterListDropsTheStaleIconsAndFetchesTheShownOneAgain) {
  SeedCache(1, 6);
  const std::string newer = Descriptor(2, Apps(4, 3));
  Serve("/SelfCrossPromotionHandler.json", {newer});
  auto* h = SpawnSelf();
  const auto iconHits = [&] {
    return Hits("/icon0.png") + Hits("/icon1.png") + Hits("/icon2.png") + Hits("/icon3.png");
  };
  ASSERT_TRUE(RunUntil([&] { return Read("Marlix_SelfCrossPromo.json") == newer && iconHits() == 1; }));
  Settle();
  EXPECT_EQ(iconHits(), 1);
  const std::string shown = "SelfCrossPromo_" + std::to_string(h->randomNumberofApps) + ".png";
  EXPECT_EQ(CacheFiles(), (std::set<std::string>{"Marlix_SelfCrossPromo.json", shown}));
  EXPECT_EQ(Read(shown), Png(3 + h->randomNumberofApps));
  EXPECT_LT(h->randomNumberofApps, 4);

  // Two fills in one panel life: one click still opens one store page.
  h->PlayBtn->Press();
  EXPECT_EQ(Opened(), 1);
}

// Every bad answer for the descriptor leaves the data folder as it was: no cache, no partial file.
TEST_F(PromoPanelTest, BadDescriptorAnswersLeaveNoFileBehind) {
  const BadAnswer cases[] = {
      {"not json",
       {"{\"Version\": 2, \"AppsList-Android\": ["},
       "SelfCrossPromo: Error parsing downloaded descriptor file"},
      {"wrong shape", {"{\"Version\": \"two\", \"AppsList-Android\": []}"}, "SelfCrossPromo: Json parse error"},
      {"larger than the cap",
       {std::string(testing_support::kCapBytes + 1, ' ')},
       "SelfCrossPromo: WWW error: response larger than"},
      {"stalls past the time-out", {"{}", 200, "", true}, "SelfCrossPromo: WWW error: timed out"},
      {"redirect loop", {"", 200, "/SelfCrossPromotionHandler.json"}, "SelfCrossPromo: WWW error: too many redirects"},
      {"server error", {"oops", 500}, "SelfCrossPromo: WWW error: HTTP 500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    Serve("/SelfCrossPromotionHandler.json", c.route);
    auto* h = SpawnSelf();
    EXPECT_TRUE(RunUntilLog(c.logged));
    Settle();
    EXPECT_EQ(CacheFiles(), std::set<std::string>{});
    EXPECT_TRUE(h->id.empty());
    EXPECT_FALSE(h->PromoImage->enabled());
  }
}

// An icon that cannot be fetched: the fill goes on, the icon stays empty, nothing partial is kept.
TEST_F(PromoPanelTest, BadIconAnswersAreSkippedAndLeaveNoFileBehind) {
  const BadAnswer cases[] = {
      {"missing", {"", 404}, "SelfCrossPromo: WWW error: HTTP 404"},
      {"larger than the cap",
       {std::string(testing_support::kCapBytes + 1, 'x')},
       "SelfCrossPromo: WWW error: response larger than"},
      {"stalls past the time-out", {Png(1), 200, "", true}, "SelfCrossPromo: WWW error: timed out"},
      {"redirect loop", {"", 200, "/icon0.png"}, "SelfCrossPromo: WWW error: too many redirects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRun();
    auto apps = Apps(1);
    Serve("/SelfCrossPromotionHandler.json", {Descriptor(1, apps)});
    Serve("/icon0.png", c.route);
    auto* h = SpawnSelf();
    ASSERT_TRUE(RunUntil([&] { return !h->id.empty(); }));
    EXPECT_TRUE(platform::Log::Contains(c.logged));
    EXPECT_TRUE(platform::Log::Contains("SelfCrossPromo: Failded to load image"));
    EXPECT_EQ(CacheFiles(), std::set<std::string>{"Marlix_SelfCrossPromo.json"});
    EXPECT_FALSE(h->PromoImage->sprite);
  }
}

// The pick is the app itself: no close button and no icon; the play button still opens its page.
TEST_F(PromoPanelTest, OwnAppPickedHidesTheIconEachHandlerItsWay) {
  struct Case {
    const char* templatePath;
    const char* type;
    bool iconObjectHidden;
  };
  for (const Case c : {Case{"promo/self_cross_promo", "SelfCrossPromotionHandler", false},
                       Case{"promo/game_link2", "GameLink2Handler", true}}) {
    SCOPED_TRACE(c.type);
    FreshRun();
    const std::string own = game->device().packageId();
    Serve(std::string("/") + c.type + ".json", {Descriptor(1, {{"Us", "/icon0.png", own}})});
    Serve("/icon0.png", {Png(0)});
    auto* panel = static_cast<Marlix::SelfCrossPromo::CrossPromoPanel*>(
        Spawn(c.templatePath)->GetComponent(platform::TypeRegistry::Find(c.type)));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(RunUntil([&] { return panel->id == own; }));
    EXPECT_FALSE(panel->closeBtn->activeSelf());
    EXPECT_FALSE(panel->PromoImage->enabled());
    EXPECT_EQ(panel->PromoImage->gameObject().activeSelf(), !c.iconObjectHidden);
    panel->PlayBtn->Press();
    EXPECT_EQ(game->device().lastOpened(), "https://play.google.com/store/apps/details?id=" + own);
  }
}

TEST_F(PromoPanelTest, TwoPanelsOfOneClassWithACacheDownloadOnce) {
  SeedCache(1, 2);
  Serve("/SelfCrossPromotionHandler.json", {Descriptor(1, Apps(2))});
  auto* a = SpawnSelf();
  auto* b = SpawnSelf();
  ASSERT_TRUE(RunUntilLog("SelfCrossPromo: Downloaded version is not new."));
  Settle();
  EXPECT_EQ(Hits("/SelfCrossPromotionHandler.json"), 1);
  EXPECT_FALSE(a->id.empty());
  EXPECT_FALSE(b->id.empty());
  // Another class keeps its own flag and its own files.
  Serve("/GameLink2Handler.json", {Descriptor(1, Apps(1))});
  Spawn("promo/game_link2");
  ASSERT_TRUE(RunUntil([&] { return files().Exists("Gamelink2NativeAds_0.png"); }));
  EXPECT_EQ(Hits("/GameLink2Handler.json"), 1);
}

// Both panels start without a cache and both download; the second answer finds the cache the
// first one wrote and still fills its own panel.
TEST_F(PromoPanelTest, TwoPanelsWithoutACacheBothFill) {
  Serve("/SelfCrossPromotionHandler.json", {Descriptor(1, Apps(2))});
  auto* a = SpawnSelf();
  auto* b = SpawnSelf();
  ASSERT_TRUE(RunUntil([&] { return !a->id.empty() && !b->id.empty(); }));
  EXPECT_EQ(Hits("/SelfCrossPromotionHandler.json"), 2);
  EXPECT_TRUE(b->PromoImage->sprite);
  EXPECT_TRUE(a->PromoImage->sprite);
}

TEST_F(PromoPanelTest, EmptyListShowsNothingAndIsLogged) {
  Serve("/NativeAdsHandler.json", {Descriptor(1, {})});
  auto* h = Spawn("promo/native_ads")->GetComponent<NativeAdsHandler>();
  ASSERT_TRUE(RunUntilLog("NativeAds: descriptor lists no apps"));
  EXPECT_EQ(Read("Marlix_NativeAds.json"), Descriptor(1, {}));
  EXPECT_FALSE(h->closeBtn->activeSelf());
  EXPECT_FALSE(h->PromoImage->gameObject().activeSelf());
  h->PlayBtn->Press();
  EXPECT_EQ(Opened(), 0);
}

// A hostile descriptor of 10,000 apps, once cached, made every panel fetch and store every icon on
// every start: the list is read up to its cap, and a panel fetches the one icon it shows.
TEST_F(PromoPanelTest, AHugeAppListIsCappedAndOnlyTheShownIconIsFetched) {
  std::vector<testing_support::TestApp> apps;
  for (int i = 0; i < 10000; ++i)
    apps.push_back({"App", "/icon" + std::to_string(i) + ".png", "com.example.app" + std::to_string(i)});
  // Icons past the cap are not served: asking for one would log an error.
  for (int i = 0; i < Marlix::SelfCrossPromo::kMaxDescriptorApps; ++i)
    Serve("/icon" + std::to_string(i) + ".png", {Png(1)});
  files().WriteText("Marlix_SelfCrossPromo.json", Descriptor(1, apps));
  Serve("/SelfCrossPromotionHandler.json", {Descriptor(1, {})});  // not newer: the cache stays
  auto* h = SpawnSelf();
  ASSERT_TRUE(RunUntil([&] { return !h->id.empty(); }));
  ASSERT_TRUE(RunUntilLog("SelfCrossPromo: Downloaded version is not new."));
  Settle();
  EXPECT_FALSE(platform::Log::Contains("WWW error"));
  EXPECT_TRUE(platform::Log::Contains("SelfCrossPromo: the descriptor lists 10000 apps; only the first 50 are read"));
  ASSERT_TRUE(h->_currentDesc);
  EXPECT_EQ(h->_currentDesc->AppsCount, Marlix::SelfCrossPromo::kMaxDescriptorApps);
  EXPECT_LT(h->randomNumberofApps, Marlix::SelfCrossPromo::kMaxDescriptorApps);
  EXPECT_EQ(CacheFiles().size(), 2u);  // the descriptor and the shown icon
  EXPECT_TRUE(h->PromoImage->sprite);
}

// An icon that declares 16000 x 16000 pixels in a few bytes is refused before it is decoded.
TEST_F(PromoPanelTest, AnIconDeclaringHugeDimensionsIsRefusedUnread) {
  std::string png = Png(0);
  for (int i = 0; i < 4; ++i) {  // the IHDR chunk's width and height
    png[size_t(16 + i)] = char(uint32_t(16000) >> (24 - 8 * i));
    png[size_t(20 + i)] = char(uint32_t(16000) >> (24 - 8 * i));
  }
  Serve("/icon0.png", {png});
  Serve("/SelfCrossPromotionHandler.json", {Descriptor(1, {{"Big", "/icon0.png", "com.example.big"}})});
  auto* h = SpawnSelf();
  ASSERT_TRUE(RunUntil([&] { return !h->id.empty(); }));
  EXPECT_TRUE(platform::Log::Contains("16000x16000 pixels; at most"));
  EXPECT_FALSE(h->PromoImage->sprite);
}

// A hostile id stays inside the query value of the store page.
TEST_F(PromoPanelTest, DownloadedIdIsEscapedInTheStoreAddress) {
  Serve("/SelfCrossPromotionHandler.json", {Descriptor(1, {{"Evil", "/icon0.png", "x&id=other#@evil.example/ ?"}})});
  Serve("/icon0.png", {Png(0)});
  auto* h = SpawnSelf();
  ASSERT_TRUE(RunUntil([&] { return !h->id.empty(); }));
  h->PlayBtn->Press();
  EXPECT_EQ(game->device().lastOpened(),
            "https://play.google.com/store/apps/details?id=x%26id%3Dother%23%40evil.example%2F%20%3F");
}

}  // namespace

// The menu of a first start asks for the promotions at once; until the player accepts the privacy
// policy the requests wait on the machine and the server sees none, then they go out and fill.
class PromoConsentTest : public PromoPanelTest {
 protected:
  void Relaunched() override {}
  int AllHits() {
    int n = 0;
    for (const char* type : {"SelfCrossPromotionHandler", "GameLink2Handler", "GameLink3Handler", "IconLinkHandler",
                             "NativeAdsHandler", "MoreAppsHandler"})
      n += Hits(std::string("/") + type + ".json");
    return n + Hits("/icon0.png") + Hits("/icon1.png");
  }
};

TEST_F(PromoConsentTest, NothingReachesTheServerBeforeAcceptanceAndThePanelsFillAfterIt) {
  Serve("/SelfCrossPromotionHandler.json", {Descriptor(1, Apps(2))});
  Serve("/MoreAppsHandler.json", {Descriptor(1, Apps(2))});
  game->Launch();
  ASSERT_TRUE(RunUntil([&] { return game->web().held() > 0; })) << "the menu asked for no promotion";
  platform::SceneObject* policy = engine().FindPath("/MenuCanvas/SafeArea/PolicyPanel");
  ASSERT_TRUE(policy && policy->activeInHierarchy());
  Settle();
  EXPECT_EQ(AllHits(), 0);
  auto* self = engine().FindObjectOfType<SelfCrossPromotionHandler>(true);
  ASSERT_TRUE(self);
  EXPECT_TRUE(self->id.empty());

  platform::SceneObject* accept = engine().FindPath("/MenuCanvas/SafeArea/PolicyPanel/Window/AcceptButton");
  ASSERT_TRUE(accept);
  ASSERT_TRUE(platform::UiSystem::Current()->Click(*accept));
  ASSERT_TRUE(RunUntil([&] { return !self->id.empty(); }));
  EXPECT_EQ(Hits("/SelfCrossPromotionHandler.json"), 1);
  // The panel fetches the icon of the app it shows.
  EXPECT_EQ(Read("SelfCrossPromo_" + std::to_string(self->randomNumberofApps) + ".png"), Png(self->randomNumberofApps));
  EXPECT_EQ(game->web().held(), 0u);
}

// Offline (the host does not resolve) is how the machine is, not a fault: one info line for the
// run, however many panels ask, and no error.
TEST_F(PromoPanelTest, OfflineIsOneInfoLineForTheWholeRun) {
  auto* a = SpawnSelf();
  auto* b = Spawn("promo/native_ads")->GetComponent<NativeAdsHandler>();
  ASSERT_TRUE(a && b);
  a->configFileUrl = "http://servicebay-offline.invalid/SelfCrossPromotionHandler.json";
  b->configFileUrl = "http://servicebay-offline.invalid/NativeAdsHandler.json";
  ASSERT_TRUE(RunUntil([&] { return game->web().pending() == 0 && platform::Log::Contains("offline:"); }));
  Settle();
  int offline = 0;
  for (const auto& line : platform::Log::Lines()) {
    if (line.text.find("offline:") != std::string::npos) {
      ++offline;
      EXPECT_EQ(line.level, platform::LogLevel::Info);
    }
    EXPECT_LT(line.level, platform::LogLevel::Error) << line.text;
  }
  EXPECT_EQ(offline, 1);
}
