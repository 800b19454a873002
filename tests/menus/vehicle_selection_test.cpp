// The showroom: the kind of the stored level, ownership and prices, buying, paging, and Continue.
#include <gtest/gtest.h>

#include "menus/home_fixture.h"
#include "menus/localization_manager.h"
#include "menus/main_menu.h"
#include "menus/vehicle_selection.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_filter.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"

using namespace game;

using testing_support::HomeFixture;

namespace {

// Walks the showroom as a player does: the stored level picks vans, trucks or quads, paging moves
// along that kind's vehicles, and buying or continuing writes the result to prefs. Open prepares
// each visit, after which tests use either the component's methods or clicks on its buttons.
// Labels and buttons are checked after a page turn, but the camera distance and the rating bars
// ease over frames, so tests let time run before measuring them. Purchases are also checked
// against the analytics event, and Continue is followed into the game scene.
class ShowroomTest : public HomeFixture {
 protected:
  // Level 0 is a van level, 1 a truck level, 2 a quad level.
  VehicleSelection& Open(int level) {
    // The level has to be stored before the scene loads and the panel opens, since it decides the
    // kind. Calling Open again reloads the menu, which is how the looping tests move from one kind
    // to the next.
    prefs().SetInt("CurrentLevel", level);
    LoadHome();
    Get<MainMenu>().OpenBikesPanel();
    Frames(1);
    return Get<VehicleSelection>();
  }
  // For objects under the panel only. The vehicles stand outside it and are reached by full paths
  // that begin with a slash.
  std::string Path(const std::string& p) { return "VehicleSelectionPanel/" + p; }
};

TEST_F(ShowroomTest, AVanLevelShowsVansPricedInCash) {
  VehicleSelection& vs = Open(0);
  EXPECT_EQ(vs.kind(), VehicleType::Van);
  EXPECT_TRUE(Active("/Showroom/Turntable/Vans/Van0"));
  EXPECT_FALSE(Active("/Showroom/Turntable/Trucks"));
  // Nothing was stored as bought, so the first van counts as owned from the start and can be
  // selected at once.
  EXPECT_TRUE(Active(Path("SelectButton")));
  EXPECT_FALSE(Active(Path("BuyButton")));
  EXPECT_FALSE(Active(Path("PrevButton")));
  // Each kind has its own table of camera distances, indexed by the vehicle on show.
  EXPECT_FLOAT_EQ(vs.cameraRotate->desiredDistance, vs.vansDesiredDistance[0]);

  Click(Path("NextButton"));
  EXPECT_TRUE(Active("/Showroom/Turntable/Vans/Van1"));
  EXPECT_FALSE(Active("/Showroom/Turntable/Vans/Van0"));
  EXPECT_FALSE(Active(Path("SelectButton")));
  EXPECT_TRUE(Active(Path("BuyButton")));
  // The price comes from the component's table, so the test checks the label's form and not a
  // fixed amount.
  EXPECT_EQ(TextOf(Path("BuyButton/Price")), "Buy: " + std::to_string(vs.prices[1]));
  EXPECT_EQ(SpriteOf(Path("BuyButton/Currency")), "ui/cash");
  EXPECT_TRUE(Active(Path("PrevButton")));
}

TEST_F(ShowroomTest, PagingStopsAtBothEnds) {
  VehicleSelection& vs = Open(1);
  const int n = int(vs.trucks.size());
  vs.Previous();
  EXPECT_EQ(vs.currentVehicle, 0);
  // Two calls more than there are vehicles: with six trucks, eight calls must stop at index 5 and
  // not run past the end or wrap to 0.
  for (int i = 0; i < n + 2; ++i) vs.Next();
  EXPECT_EQ(vs.currentVehicle, n - 1);
  EXPECT_FALSE(Active(Path("NextButton")));
  EXPECT_TRUE(Active("/Showroom/Turntable/Trucks/Truck" + std::to_string(n - 1)));
  EXPECT_FLOAT_EQ(vs.cameraRotate->desiredDistance, vs.trucksDesiredDistance[size_t(n - 1)]);
  for (int i = 0; i < n + 2; ++i) vs.Previous();
  EXPECT_EQ(vs.currentVehicle, 0);
  EXPECT_FALSE(Active(Path("PrevButton")));
  EXPECT_TRUE(Active(Path("NextButton")));
}

// Each vehicle is first seen from a three-quarter angle, front and one side toward the camera,
// however the turntable was left, and the kind on show is named.
TEST_F(ShowroomTest, EachVehicleIsFirstShownThreeQuarterOnWithItsKindNamed) {
  struct Case {
    int level;
    const char* kind;
  } cases[] = {{0, "Cargo Van"}, {1, "Service Truck"}, {2, "Quad Bike"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    VehicleSelection& vs = Open(c.level);
    EXPECT_EQ(TextOf(Path("KindLabel")), c.kind);
    ASSERT_TRUE(vs.turntable);
    platform::Transform& table = *vs.turntable;
    // Both directions are flattened to the ground and normalised, so the arc cosine of their dot
    // product is the angle between them: 0 is nose-on and 90 side-on. It has no sign, so either
    // side of the vehicle will do.
    auto offCamera = [&] {  // degrees between the vehicle's nose and the way to the camera, seen from above
      platform::Vec3 nose = table.rotation() * platform::Vec3{0, 0, 1};
      platform::Vec3 toCamera = vs.cameraRotate->transform().position() - table.position();
      nose.y = toCamera.y = 0;
      return glm::degrees(std::acos(glm::dot(glm::normalize(nose), glm::normalize(toCamera))));
    };
    // The three rounds cover the three ways a vehicle comes on show: reopening the panel, paging
    // forward and paging back. Each starts from a turned table, so a pass means that the angle was
    // set afresh.
    for (int step = 0; step < 3; ++step) {
      table.Rotate({0, 100, 0});  // dragged round, or turned while idle
      Seconds(2);
      if (step == 0) {
        vs.Back();
        Get<MainMenu>().OpenBikesPanel();
      } else if (step == 1) {
        vs.Next();
      } else {
        vs.Previous();
      }
      Frames(1);
      // The two limits leave 20 degrees either way around 45.
      EXPECT_GT(offCamera(), 25.f) << step;  // not nose-on
      EXPECT_LT(offCamera(), 65.f) << step;  // not side-on
    }
  }
}

// A dearer vehicle reads as a step up: each of a kind has its own name, the kind's name and a
// trim that rises with the index, kept while paging either way and reset when the panel reopens.
TEST_F(ShowroomTest, EachVehicleOfAKindIsNamedWithATrimThatRisesWithItsIndex) {
  struct Case {
    int level;
    std::vector<std::string> names;
  } cases[] = {
      {0, {"Cargo Van", "Cargo Van Plus", "Cargo Van Sport", "Cargo Van Pro", "Cargo Van Max", "Cargo Van Elite"}},
      {1,
       {"Service Truck", "Service Truck Plus", "Service Truck Sport", "Service Truck Pro", "Service Truck Max",
        "Service Truck Elite"}},
      {2, {"Quad Bike", "Quad Bike Plus", "Quad Bike Sport", "Quad Bike Pro", "Quad Bike Max", "Quad Bike Elite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0]);
    VehicleSelection& vs = Open(c.level);
    // The trucks list has six entries whichever level is open, so its size also serves as the
    // count for vans and quads.
    ASSERT_EQ(size_t(vs.trucks.size()), c.names.size());
    EXPECT_EQ(TextOf(Path("KindLabel")), c.names[0]);
    for (size_t i = 1; i < c.names.size(); ++i) {
      Click(Path("NextButton"));
      EXPECT_EQ(TextOf(Path("KindLabel")), c.names[i]);
    }
    // The test comes before the decrement, so with six names the body sees 4 down to 0 and the
    // unsigned index is not used after it wraps.
    for (size_t i = c.names.size() - 1; i-- > 0;) {
      vs.Previous();
      EXPECT_EQ(TextOf(Path("KindLabel")), c.names[i]);
    }
    // Leaves the panel on the fourth vehicle, so the first name after reopening shows that the
    // position was reset.
    for (int i = 0; i < 3; ++i) vs.Next();
    vs.Back();
    Get<MainMenu>().OpenBikesPanel();
    Frames(1);
    EXPECT_EQ(TextOf(Path("KindLabel")), c.names[0]);
  }
}

// The name is a translated text like any other: shown in the player's language, and a language
// chosen while a dearer vehicle is on show names that vehicle, not the kind's first.
TEST_F(ShowroomTest, TheVehicleNameFollowsTheLanguage) {
  // Stored before the menu loads, so the first labels are already in this language.
  prefs().SetInt("Language", 1);  // French
  VehicleSelection& vs = Open(0);
  // Five steps from the first of six reach the last, whose trim differs from the kind's plain name
  // in both languages.
  for (int i = 0; i < 5; ++i) vs.Next();
  EXPECT_EQ(TextOf(Path("KindLabel")), "Fourgon utilitaire Élite");
  // The choice is written straight into the dropdown's value field through its type record, and
  // ChangeLanguage is then called by hand, so no click on the list is needed.
  auto* dropdown = Obj("MainPanel/LanguageDropdown")->GetComponent<platform::Dropdown>();
  *static_cast<int*>(dropdown->type()->FindField("value")->address(dropdown)) = 4;  // German
  LocalizationManager::instance.get()->ChangeLanguage();
  Frames(1);
  EXPECT_EQ(TextOf(Path("KindLabel")), "Transporter Elite");
}

// Every kind is framed alike: the disc under the shown vehicle lies wholly inside the picture,
// its near and far rims both seen, never cut by the picture's edge into a curved horizon.
TEST_F(ShowroomTest, EveryVehiclesDiscIsWhollyInFrame) {
  const platform::Vec2 screen{1280, 720};
  for (const auto& [level, group] : {std::pair{0, "Vans"}, std::pair{1, "Trucks"}, std::pair{2, "Quads"}}) {
    SCOPED_TRACE(group);
    VehicleSelection& vs = Open(level);
    platform::SceneObject* disc = Obj(std::string("/Showroom/Turntable/") + group + "/Disc");
    ASSERT_TRUE(disc);
    auto* filter = disc->GetComponent<platform::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    // Half the mesh's width is used as the rim's radius in the world, which holds as long as the
    // disc object is not scaled.
    const float radius = filter->sharedMesh->bounds.extents().x;
    auto* camera = vs.cameraRotate->gameObject().GetComponent<platform::Camera>();
    ASSERT_TRUE(camera);
    for (int i = 0; i < int(vs.trucks.size()); ++i) {
      if (i > 0) vs.Next();
      // Framing is judged only once the camera has come to rest. The limit of 1800 frames keeps a
      // camera that never settles from hanging the test; the check after the loop then fails
      // instead.
      for (int frame = 0;
           frame < 1800 && std::abs(vs.cameraRotate->currentDistance - vs.cameraRotate->desiredDistance) > 0.01f;
           ++frame)
        Frames(1);
      ASSERT_NEAR(vs.cameraRotate->currentDistance, vs.cameraRotate->desiredDistance, 0.01f) << i;
      const platform::Vec3 centre = disc->transform().position();
      for (int k = 0; k < 32; ++k) {
        // 32 points, 11.25 degrees apart, go once round the rim; k = 8 gives a quarter turn, a
        // point straight along z.
        const float a = float(k) * 6.2831853f / 32;
        const platform::Vec3 p =
            camera->WorldToScreenPoint(centre + platform::Vec3{std::cos(a), 0, std::sin(a)} * radius, screen);
        // A point behind the camera can still project to coordinates inside the picture, so depth
        // is checked as well.
        EXPECT_GT(p.z, 0) << i;
        EXPECT_TRUE(p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y)
            << "vehicle " << i << " rim at " << p.x << "," << p.y;
      }
    }
  }
}

TEST_F(ShowroomTest, TheBarsEaseTowardTheShownVehicle) {
  VehicleSelection& vs = Open(1);
  vs.Next();
  Frames(1);
  // One frame must move the bar off zero but not all the way, which tells easing from a jump.
  const float afterOne = vs.raceFillBar->fillAmount();
  EXPECT_GT(afterOne, 0.f);
  EXPECT_LT(afterOne, vs.race[1]);
  // Long enough for the easing to end, so the bars can be held to the table's values within a
  // thousandth.
  Seconds(5);
  EXPECT_NEAR(vs.raceFillBar->fillAmount(), vs.race[1], 1e-3);
  EXPECT_NEAR(vs.tractionFillBar->fillAmount(), vs.traction[1], 1e-3);
}

// ownKey is only the front of the pref's name; the vehicle's index completes it, as in Van4.
struct BuyCase {
  int level;
  const char* balanceKey;
  const char* ownKey;
  const char* currency;
};
class BuyTest : public ShowroomTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, ExactlyThePriceBuysAndLeavesNothing) {
  const BuyCase c = GetParam();
  prefs().SetInt(c.balanceKey, 12000);
  VehicleSelection& vs = Open(c.level);
  // Paging starts at index 0, so four steps show the vehicle whose price is checked next.
  for (int i = 0; i < 4; ++i) vs.Next();
  // Balance and price must be equal for this case to mean anything, so a changed price table stops
  // the test here.
  ASSERT_EQ(vs.prices[4], 12000);
  Click(Path("BuyButton"));
  EXPECT_EQ(prefs().GetInt(c.balanceKey), 0);
  EXPECT_EQ(prefs().GetInt(std::string(c.ownKey) + "4"), 1);
  EXPECT_TRUE(Active(Path("SelectButton")));
  EXPECT_FALSE(Active(Path("BuyButton")));
  // This purchase also makes achievement 2 claimable.
  EXPECT_EQ(prefs().GetInt("Achievement2Available"), 1);
  EXPECT_EQ(game->analytics().count("purchase_Item"), 1);
  auto ev = game->analytics().last("purchase_Item").value();
  EXPECT_EQ(std::get<std::string>(ev.at("item_name")), std::string(c.ownKey) + "4");
  EXPECT_EQ(std::get<int>(ev.at("item_price")), 12000);
  EXPECT_EQ(std::get<std::string>(ev.at("currency_type")), c.currency);
  // The event carries the balance after payment, 12000 - 12000, and not the one before it.
  EXPECT_EQ(std::get<int>(ev.at("current_amount")), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BuyTest,
                         ::testing::Values(BuyCase{0, "Cash", "Van", "cash"}, BuyCase{1, "Coins", "Truck", "coins"},
                                           BuyCase{2, "Coins", "Quad", "coins"}));

TEST_F(ShowroomTest, OneShortOfThePriceOnlyShowsTheMoneyPopup) {
  // One below the price of the second van, so the comparison is tried right at its edge.
  prefs().SetInt("Cash", 1499);
  VehicleSelection& vs = Open(0);
  vs.Next();
  // Called directly, so the refusal is shown to come from the purchase itself and not from the
  // button.
  vs.BuyVehicle();
  EXPECT_TRUE(Active("NotEnoughCashPanel"));
  EXPECT_EQ(profile().GetCash(), 1499);
  EXPECT_EQ(prefs().GetInt("Van1"), 0);
  EXPECT_EQ(game->analytics().count("purchase_Item"), 0);
  Click("NotEnoughCashPanel/Window/OkButton");
  EXPECT_FALSE(Active("NotEnoughCashPanel"));
}

TEST_F(ShowroomTest, AClaimedCollectorIsNotMarkedAgain) {
  // More than the 12000 that index 4 costs, so the purchase goes through and only the achievement
  // is in question.
  prefs().SetInt("Coins", 20000);
  prefs().SetInt("Achievement2Claimed", 1);
  VehicleSelection& vs = Open(1);
  for (int i = 0; i < 4; ++i) vs.Next();
  vs.BuyVehicle();
  EXPECT_EQ(prefs().GetInt("Truck4"), 1);
  // Once claimed, the reward must not become available again, or it could be collected twice.
  EXPECT_EQ(prefs().GetInt("Achievement2Available"), 0);
}

TEST_F(ShowroomTest, BackReturnsToTheListInCareerAndToTheModesInFreeMode) {
  prefs().SetInt("Mode", 1);
  Open(0);
  Click(Path("BackButton"));
  EXPECT_TRUE(Active("LevelSelectionPanel"));
  // The mode changes without reloading the menu, so Back has to follow the value stored now and
  // not one remembered from the first visit.
  prefs().SetInt("Mode", 0);
  Get<MainMenu>().OpenBikesPanel();
  Frames(1);
  Click(Path("BackButton"));
  EXPECT_TRUE(Active("ModePanel"));
}

TEST_F(ShowroomTest, ContinueStoresOneIndexForEveryKindAndLoadsTheLevelWithProgress) {
  prefs().SetInt("Mode", 0);  // free mode still shows the stored level's kind
  // Owning the third truck is what makes the select button appear at index 2.
  prefs().SetInt("Truck2", 1);
  VehicleSelection& vs = Open(1);
  vs.Next();
  vs.Next();
  ASSERT_TRUE(Active(Path("SelectButton")));
  // Holds the highest value the loading bar reports. The listener keeps a reference to it, so it
  // has to outlive the frames run below.
  float seen = 0;
  Obj("LoadingPanel/LoadingSlider")->GetComponent<platform::Slider>()->onValueChanged.AddListener([&](float v) {
    seen = std::max(seen, v);
  });
  Click(Path("SelectButton"));
  // The one index goes to all three kinds, although only a truck was chosen and no van or quad was
  // bought.
  EXPECT_EQ(prefs().GetInt("CurrentTruck"), 2);
  EXPECT_EQ(prefs().GetInt("CurrentVan"), 2);
  EXPECT_EQ(prefs().GetInt("CurrentQuad"), 2);
  EXPECT_TRUE(Active("LoadingPanel"));
  // Stops as soon as the game scene is active. After 600 frames it gives up, and the next check
  // fails rather than the test hanging.
  for (int i = 0; i < 600 && engine().activeScene() != "game"; ++i) Frames(1);
  EXPECT_EQ(engine().activeScene(), "game");
  EXPECT_GT(seen, 0.f);
}

}  // namespace
