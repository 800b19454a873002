// Coins, gifts, hits, toll barriers, the vehicle reset and the information line.
#include <gtest/gtest.h>

#include <climits>

#include "level/atm_pay.h"
#include "level/level_fixture.h"
#include "level/level_info.h"
#include "platform/media/animator.h"
#include "platform/physics/box_collider.h"

using namespace game;

using testing_support::LevelFixture;

namespace {

// Starts with a running level and a coin label, which the pickups update as they pay.
class PickupsTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Field<TextRef>("coinsTextGameplay") = BoxedText("CoinsText", true);
    UseChain({MakeTask(TaskType::Park)});
  }
};

TEST_F(PickupsTest, CoinEffectsAreUsedInTurn) {
  // Three effects make a ring: the counter goes 0, 1, 2 and back to 0, so each pickup shows the
  // next effect in the list.
  Field<std::vector<ObjectRef>>("coinAnims") = {Panel("Coin0"), Panel("Coin1"), Panel("Coin2")};
  gm->CoinPick();
  gm->CoinPick();
  gm->CoinPick();
  EXPECT_EQ(gm->coinsAnimCounter, 0);
  // An effect closes itself about one second after its pickup.
  Seconds(1.05);
  for (auto& effect : Field<std::vector<ObjectRef>>("coinAnims")) EXPECT_FALSE(Active(effect));
  // The fourth coin shows the first effect again.
  gm->CoinPick();
  EXPECT_TRUE(Active(Field<std::vector<ObjectRef>>("coinAnims")[0]));
  EXPECT_FALSE(Active(Field<std::vector<ObjectRef>>("coinAnims")[1]));
  EXPECT_EQ(gm->coinsAnimCounter, 1);
  // Four coins at 100 each.
  EXPECT_EQ(profile->GetCoins(), 400);
  EXPECT_EQ(Field<TextRef>("coinsTextGameplay")->text, "400");
}

// `set` can write any number into these counters: the operations that index with them stay in
// range (the sanitizer build once reported reads past the lists and a signed overflow).
TEST_F(PickupsTest, CountersHoldingAnyNumberKeepTheirOperationsInRange) {
  Field<std::vector<ObjectRef>>("coinAnims") = {Panel("Coin0"), Panel("Coin1"), Panel("Coin2")};
  Field<TextRef>("hitText") = BoxedText("HitText", true);
  gm->currentMode = 1;
  gm->levelObjective->taskHandler.conversatoin = {"one", "two"};
  // 3 is the first index past the three effects, the negatives lie below the lists, and INT_MAX
  // would overflow if simply increased by one.
  const int values[] = {-1, -7, 3, 1000000, INT_MAX, INT_MIN};
  for (const int v : values) {
    SCOPED_TRACE(v);
    gm->coinsAnimCounter = v;
    gm->CoinPick();
    // Whatever number was there before, the counter must come out as a valid index of the three
    // effects, ready for the next pickup.
    EXPECT_GE(gm->coinsAnimCounter, 0);
    EXPECT_LT(gm->coinsAnimCounter, 3);

    // Past the last line the briefing ends; below the first it starts from the first.
    gm->convoCount = v;
    gm->NextConversation();
    EXPECT_GE(gm->convoCount, 0);
  }
  gm->hitCounter = INT_MIN;
  gm->CarHit();
  // One less than INT_MIN does not exist, so the hit leaves the counter where it is.
  EXPECT_EQ(gm->hitCounter, INT_MIN);
  EXPECT_EQ(Field<TextRef>("hitText")->text, std::to_string(INT_MIN) + " / 2");
}

TEST_F(PickupsTest, AGiftPaysAThousand) {
  Field<ObjectRef>("coinsGiftAnim") = Panel("GiftAnim");
  gm->GiftPick();
  EXPECT_EQ(Field<TextRef>("coinsTextGameplay")->text, "1,000");
  EXPECT_TRUE(Active(Field<ObjectRef>("coinsGiftAnim")));
  // The gift's effect stays up longer than a coin's: still there at 1.65 s, gone by 1.75 s.
  Seconds(1.65);
  EXPECT_TRUE(Active(Field<ObjectRef>("coinsGiftAnim")));
  Seconds(0.1);
  EXPECT_FALSE(Active(Field<ObjectRef>("coinsGiftAnim")));
}

// The counter holds the hits left and starts at 2. Reaching 0 loses the level; later hits still
// lower the number shown, but report no second loss.
TEST_F(PickupsTest, TheSecondHitLosesTheLevelOnce) {
  Field<TextRef>("hitText") = BoxedText("HitText", true);
  gm->currentMode = 1;
  gm->CarHit();
  EXPECT_EQ(Field<TextRef>("hitText")->text, "1 / 2");
  EXPECT_FALSE(gm->isGameOver);
  gm->CarHit();
  EXPECT_EQ(Field<TextRef>("hitText")->text, "0 / 2");
  EXPECT_TRUE(gm->isGameOver);
  gm->CarHit();
  EXPECT_EQ(Field<TextRef>("hitText")->text, "-1 / 2");
  EXPECT_EQ(Events("level_fail"), 1);
  EXPECT_EQ(std::get<std::string>(LastEvent("level_fail")["reason"]), "crash");
  // Each hit gives a haptic pulse, including the one after the loss.
  EXPECT_EQ(game->device().hapticCount(), 3);
}

// Builds a toll zone whose trigger and ATMPay sit on one object. TicketSystem gets that object's
// transform and leads to the pay button, after which PayTicket either opens the barrier or shows
// the refusal panel.
class TicketTest : public PickupsTest {
 protected:
  void SetUp() override {
    PickupsTest::SetUp();
    Field<ObjectRef>("payButton") = Panel("PayButton");
    Field<ObjectRef>("coinCutAnim") = Panel("CoinCutAnim");
    Field<ObjectRef>("notEnoughCoinsPanel") = Panel("NotEnoughCoinsPanel");
    // Starts visible so that a refusal can be seen to hide it.
    Field<ObjectRef>("crossButtonNotEnough") = Panel("CrossButton", true);
    auto* zone = engine().CreateObject("TicketZone");
    zone->SetTag("TicketTrigger");
    collider = zone->AddComponent<platform::BoxCollider>();
    collider->isTrigger = true;
    pay = zone->AddComponent<ATMPay>();
    pay->cameraPos = Pose("AtmCamera", {20, 4, 30});
    pay->cameraPos->SetRotation(platform::EulerToQuat({10, 90, 0}));
    barrier = engine().CreateObject("Barrier")->AddComponent<platform::Animator>();
    // The barrier opens by having its animator enabled, so it must start disabled.
    barrier->SetEnabled(false);
    pay->animator = barrier;
    camera->SetEnabled(true);
  }
  void ReachBarrier() {
    gm->TicketSystem(pay->transform());
    // The pay button is up after 52 frames, as the camera test shows with its 49 + 3.
    Frames(52);
  }
  platform::Ref<platform::BoxCollider> collider;
  platform::Ref<ATMPay> pay;
  platform::Ref<platform::Animator> barrier;
};

TEST_F(TicketTest, TheCameraSwingsToTheTerminalBeforeThePayButtonShows) {
  gm->TicketSystem(pay->transform());
  // From the moment of the call the trigger is off, the vehicle is held still and the camera
  // component no longer steers, so the swing can move the camera's transform undisturbed.
  EXPECT_FALSE(collider->enabled());
  EXPECT_TRUE(Body()->isKinematic);
  EXPECT_FALSE(camera->enabled());
  Frames(49);
  EXPECT_FALSE(Active(Field<ObjectRef>("payButton")));
  Frames(3);
  EXPECT_TRUE(Active(Field<ObjectRef>("payButton")));
  EXPECT_NEAR(glm::distance(camera->transform().position(), pay->cameraPos->position()), 0, 1e-3);
}

struct FeeCase {
  int coins;
  bool paid;
};

class FeeTest : public TicketTest, public ::testing::WithParamInterface<FeeCase> {};

// The balance must be above the fee, not equal to it: 100 coins are refused, while 101 pay and
// leave 1.
TEST_P(FeeTest, TheFeeNeedsMoreThanAHundredCoins) {
  const FeeCase c = GetParam();
  profile->AddCoins(c.coins);
  ReachBarrier();
  gm->PayTicket();
  if (!c.paid) {
    EXPECT_EQ(profile->GetCoins(), c.coins);
    EXPECT_TRUE(Active(Field<ObjectRef>("notEnoughCoinsPanel")));
    EXPECT_FALSE(Active(Field<ObjectRef>("crossButtonNotEnough")));
    // The pay button stays after a refusal, so the player can try again. The cross appears three
    // seconds later, and closing the panel does not open the barrier.
    EXPECT_TRUE(Active(Field<ObjectRef>("payButton")));
    Seconds(3.05);
    EXPECT_TRUE(Active(Field<ObjectRef>("crossButtonNotEnough")));
    gm->CloseNotEnoughCoinsPanel();
    EXPECT_FALSE(Active(Field<ObjectRef>("notEnoughCoinsPanel")));
    EXPECT_FALSE(barrier->enabled());
    return;
  }
  EXPECT_EQ(profile->GetCoins(), c.coins - 100);
  // This text fits the 101 case, where one coin is left and padded to "01". Another paying case
  // would need its own expected text.
  EXPECT_EQ(Field<TextRef>("coinsTextGameplay")->text, "01");
  EXPECT_FALSE(Active(Field<ObjectRef>("payButton")));
  EXPECT_TRUE(Active(Field<ObjectRef>("coinCutAnim")));
  // Opening the barrier, freeing the vehicle, returning the camera and hiding the effect all wait
  // for about one second after the payment.
  Seconds(0.95);
  EXPECT_FALSE(barrier->enabled());
  Seconds(0.1);
  EXPECT_TRUE(barrier->enabled());
  EXPECT_FALSE(Body()->isKinematic);
  EXPECT_TRUE(camera->enabled());
  EXPECT_FALSE(Active(Field<ObjectRef>("coinCutAnim")));
}

INSTANTIATE_TEST_SUITE_P(Balances, FeeTest, ::testing::Values(FeeCase{100, false}, FeeCase{101, true}));

TEST_F(PickupsTest, AVehicleIsResetAtMostOnceEveryThreeSeconds) {
  platform::Transform& v = *gm->vehicleTransform;
  v.SetPositionAndRotation({5, 1, 5}, platform::EulerToQuat({0, 30, 170}));
  // The clock starts at 0 and so does the last reset.
  gm->ResetVehicle();
  // The clock is still within three seconds of 0, so the call is refused and the position is
  // untouched.
  EXPECT_EQ(v.position(), platform::Vec3(5, 1, 5));
  Seconds(3.1);
  gm->ResetVehicle();
  // A reset lifts the vehicle by 3, here from 1 to 4, and removes the roll of 170 degrees so that
  // it stands upright.
  EXPECT_NEAR(v.position().y, 4, 1e-4);
  EXPECT_NEAR(glm::dot(v.up(), platform::Vec3(0, 1, 0)), 1, 1e-4);
  EXPECT_TRUE(Body()->isKinematic);
  platform::Vec3 lifted = v.position();
  // The body is held for about half a second after the lift and then released to physics.
  Seconds(0.55);
  EXPECT_FALSE(Body()->isKinematic);
  v.SetPosition({0, 0, 0});
  Seconds(1);
  // About 1.55 s after the last reset, so refused. The refusal must not restart the wait: the next
  // call comes 2 s later and succeeds because 3.55 s have passed since the accepted one.
  gm->ResetVehicle();
  EXPECT_EQ(v.position(), platform::Vec3(0, 0, 0));
  Seconds(2);
  gm->ResetVehicle();
  EXPECT_NE(v.position(), lifted);
  EXPECT_NEAR(v.position().y, 3, 1e-4);
}

TEST_F(PickupsTest, TheInfoLineHidesThreeSecondsAfterTheFirstCall) {
  Field<TextRef>("infoText") = BoxedText("InfoText");
  gm->SetInfoText("Take vehicle to service station");
  EXPECT_TRUE(BoxActive(Field<TextRef>("infoText")));
  Seconds(2);
  // A later call changes the words but not the hiding time, so "Second" is gone about one second
  // after it was set.
  gm->SetInfoText("Second");
  EXPECT_EQ(Field<TextRef>("infoText")->text, "Second");
  Seconds(1.05);
  EXPECT_FALSE(BoxActive(Field<TextRef>("infoText")));
}

struct SignCase {
  LevelType type;
  const char* text;
};

class SignTest : public LevelFixture, public ::testing::WithParamInterface<SignCase> {};

TEST_P(SignTest, AStationSignShowsItsService) {
  auto* station = engine().CreateObject("Station");
  // The station stays inactive while it is built, so LevelInfo starts up with its type, terminal
  // and sign already in place.
  station->SetActive(false);
  auto* info = station->AddComponent<LevelInfo>();
  info->levelType = GetParam().type;
  auto* terminal = engine().CreateObject("Terminal", &station->transform());
  auto* pay = terminal->AddComponent<ATMPay>();
  pay->textMesh = engine().CreateObject("Sign", &terminal->transform())->AddComponent<platform::Text>();
  station->SetActive(true);
  Frames(1);
  EXPECT_EQ(pay->textMesh->text, GetParam().text);
}

// A type outside the enum, such as 42, falls back to plain "Price", the same text as Fuel.
INSTANTIATE_TEST_SUITE_P(
    Types, SignTest,
    ::testing::Values(SignCase{LevelType::Park, "Parking Price"}, SignCase{LevelType::Wash, "Washing Price"},
                      SignCase{LevelType::Repair, "Repairing Price"}, SignCase{LevelType::Service, "Service Price"},
                      SignCase{LevelType::Fuel, "Price"}, SignCase{LevelType::Tyre, "Tyres Price"},
                      SignCase{LevelType::Makeover, "Paint Price"}, SignCase{LevelType(42), "Price"}));

// With no ATMPay below the station there is no sign to write to, and LevelInfo must leave other
// text under it alone.
TEST_F(PickupsTest, AStationWithoutATerminalChangesNothing) {
  auto* station = engine().CreateObject("Station");
  station->AddComponent<LevelInfo>();
  auto* text = engine().CreateObject("Sign", &station->transform())->AddComponent<platform::Text>();
  text->text = "as authored";
  Frames(1);
  EXPECT_EQ(text->text, "as authored");
}

}  // namespace

namespace {

TEST_F(PickupsTest, DirtAndSoapBuildUpToOpaqueAndNoFurther) {
  struct Case {
    const char* what;
    bool CarController::*building;
    platform::Color CarController::*color;
    std::shared_ptr<platform::Material> GameManager::*material;
  };
  // Member pointers let one loop run the same checks on both layers. Each row ties a flag and a
  // colour of the car to the manager's material that shows them.
  const Case cases[] = {{"dirt", &CarController::isDirt, &CarController::dirtColor, &GameManager::dirtMat},
                        {"soap", &CarController::isSoap, &CarController::soapColor, &GameManager::soapMat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& car = *gm->vehicleTransform->gameObject().GetComponent<CarController>();
    // A fresh material for each row, so its alpha comes from this run alone.
    gm.get()->*c.material = std::make_shared<platform::Material>();
    (car.*c.color).a = 0;
    car.*c.building = true;
    float highest = 0;
    for (int frame = 0; frame < 260; ++frame) {
      Frames(1);
      // The peak is kept because an alpha that went past 1 and was pulled back later would look
      // right at the end.
      highest = std::max(highest, ((gm.get()->*c.material)->GetColor("_Color")).a);
    }
    // The car clears the flag itself once the layer is opaque, which ends the build-up.
    EXPECT_FALSE(car.*c.building);
    EXPECT_EQ(highest, 1.f);
    EXPECT_EQ((gm.get()->*c.material)->GetColor("_Color").a, 1.f);
  }
}

}  // namespace
