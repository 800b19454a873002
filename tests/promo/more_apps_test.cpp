// The more-apps page against a real local HTTP server: the static list, a downloaded list that
// replaces it, the app itself left out, and lists or icons that give nothing to show.
#include <gtest/gtest.h>

#include "promo/item_view.h"
#include "promo/more_apps_drag_scroll.h"
#include "promo/more_apps_handler.h"
#include "promo_fixture.h"

using namespace game;

namespace {

using Marlix::MoreAppsPage::ItemElement;
using Marlix::MoreAppsPage::ItemLoader;
using Marlix::MoreAppsPage::ItemView;
using Marlix::MoreAppsPage::MoreAppsScrollController;
using testing_support::PromoFixture;

class MoreAppsTest : public PromoFixture {
 protected:
  // The page from its template, with the static list the test gives (the template's own by default).
  void SpawnPage(const std::vector<ItemElement>* staticApps = nullptr) {
    auto* o = Spawn("promo/more_apps");
    ASSERT_TRUE(o);
    handler = o->GetComponent<MoreAppsHandler>();
    list = o->GetComponent<MoreAppsScrollController>();
    if (staticApps) o->GetComponent<ItemLoader>()->AndroidApps = *staticApps;
  }
  bool ButtonShown() { return handler->_moreAppsBtn->gameObject().activeSelf(); }
  // Names of the listed items, in order (items being destroyed this frame left out).
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (auto* child : list->_fitter->transform().children())
      if (!child->gameObject().destroyed())
        names.push_back(child->gameObject().GetComponent<ItemView>()->appName->text);
    return names;
  }

  MoreAppsHandler* handler = nullptr;
  MoreAppsScrollController* list = nullptr;
};

TEST_F(MoreAppsTest, StaticListOfOnlyTheAppShowsNothingAndHidesTheButton) {
  const std::vector<ItemElement> onlyUs{{nullptr, "Service Bay", game->device().packageId()}};
  SpawnPage(&onlyUs);
  ASSERT_TRUE(RunUntilLog("MoreAppsPage: WWW error: HTTP 404"));
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_FALSE(ButtonShown());
  // The static list is read once and its component goes soon after.
  Settle();
  EXPECT_EQ(handler->gameObject().GetComponent<ItemLoader>(), nullptr);
}

TEST_F(MoreAppsTest, DownloadedListOfThreeWithTheAppReplacesTheStaticList) {
  SpawnPage();
  Frames(1);
  EXPECT_EQ(Listed(), std::vector<std::string>{"Car Wash Rush"});
  EXPECT_TRUE(ButtonShown());

  auto apps = Apps(3);
  apps[1].id = game->device().packageId();
  const std::string text = Descriptor(1, apps);
  Serve("/MoreAppsHandler.json", {text});
  ASSERT_TRUE(RunUntil([&] { return list->ItemCount() == 2; }));
  Frames(1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"App 0", "App 2"}));
  EXPECT_TRUE(ButtonShown());
  EXPECT_EQ(Read("Marlix_MoreApps.json"), text);
  EXPECT_EQ(CacheFiles(), (std::set<std::string>{"Marlix_MoreApps.json", "MoreAppIcon_0.png", "MoreAppIcon_1.png",
                                                 "MoreAppIcon_2.png"}));

  ASSERT_TRUE(handler->_moreAppsBtn->Press());  // opens the page
  auto* second = list->_fitter->transform().GetChild(1)->gameObject().GetComponent<ItemView>();
  EXPECT_EQ(second->icon->sprite->name, "MoreAppIcon_2");
  ASSERT_TRUE(second->btn->Press());
  EXPECT_EQ(game->device().lastOpened(), "https://play.google.com/store/apps/details?id=com.example.app2");
}

// Nothing to list from a descriptor: the static items stay and the button follows them.
TEST_F(MoreAppsTest, DescriptorThatListsNothingKeepsTheStaticItems) {
  struct Case {
    const char* name;
    bool emptyList;
  };
  for (const Case c : {Case{"empty app list", true}, Case{"every icon fails", false}}) {
    SCOPED_TRACE(c.name);
    FreshRun();
    Serve("/MoreAppsHandler.json",
          {c.emptyList ? Descriptor(1, {}) : Descriptor(1, {{"Gone", "/missing.png", "com.example.gone"}})});
    SpawnPage();
    ASSERT_TRUE(RunUntil([&] { return files().Exists("Marlix_MoreApps.json"); }));
    Settle();
    EXPECT_EQ(Listed(), std::vector<std::string>{"Car Wash Rush"});
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(CacheFiles(), std::set<std::string>{"Marlix_MoreApps.json"});
  }
}

// A cached icon that does not decode costs only its own app; the button follows what is listed.
TEST_F(MoreAppsTest, AnIconThatDoesNotDecodeLeavesOutOnlyItsApp) {
  struct Case {
    const char* name;
    std::vector<bool> decodes;
    std::vector<std::string> listed;
  };
  for (const Case& c : {Case{"the middle icon", {true, false, true}, {"App 0", "App 2"}},
                        Case{"every icon", {false, false}, {"Car Wash Rush"}}}) {
    SCOPED_TRACE(c.name);
    FreshRun();
    const auto apps = Apps(int(c.decodes.size()));
    files().WriteText("Marlix_MoreApps.json", Descriptor(1, apps));
    for (size_t i = 0; i < c.decodes.size(); ++i)
      files().WriteText("MoreAppIcon_" + std::to_string(i) + ".png",
                        c.decodes[i] ? Png(int(i)) : std::string("\x89PNG not really"));
    SpawnPage();
    ASSERT_TRUE(RunUntilLog("MoreAppsPage: WWW error: HTTP 404"));
    Settle();
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_TRUE(ButtonShown());
  }
}

TEST_F(MoreAppsTest, CachedDescriptorFillsAtOnceThenANewerOneReplacesIt) {
  auto apps = Apps(2);
  files().WriteText("Marlix_MoreApps.json", Descriptor(1, apps));
  files().WriteText("MoreAppIcon_0.png", Png(0));
  files().WriteText("MoreAppIcon_1.png", Png(1));
  Serve("/MoreAppsHandler.json", {Descriptor(2, {apps[1]})});
  SpawnPage();
  ASSERT_TRUE(RunUntil([&] { return list->ItemCount() == 2; }));
  ASSERT_TRUE(RunUntil([&] { return list->ItemCount() == 1 && !files().Exists("MoreAppIcon_1.png"); }));
  Frames(1);
  EXPECT_EQ(Listed(), std::vector<std::string>{"App 1"});
}

TEST_F(MoreAppsTest, LongListScrollsWithinItsEnds) {
  Serve("/MoreAppsHandler.json", {Descriptor(1, Apps(8))});
  SpawnPage();
  ASSERT_TRUE(RunUntil([&] { return list->ItemCount() == 8; }));
  Frames(1);
  list->_fitter->LayoutNow();
  auto* scroll = handler->gameObject().GetComponentInChildren<MoreAppsDragScroll>(true);
  ASSERT_TRUE(scroll);
  auto& content = *scroll->content;
  const float room = content.Size().y - scroll->gameObject().GetComponent<platform::RectTransform>()->Size().y;
  ASSERT_GT(room, 0);
  scroll->ScrollBy(100);
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 100);
  scroll->ScrollBy(1e6f);
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, room);
  scroll->ScrollBy(-1e6f);
  EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0);
}

}  // namespace
