// Keyboard focus on a small screen: reading order, the main action first, arrows by direction,
// a panel laid over others taking the keys, passive widgets, and sliders and dropdowns by keys.
#include "platform/pointer/focus_navigator.h"

#include "platform/input/input.h"
#include "platform/ui/ui_fixture.h"

namespace platform::testing {
namespace {

Json Clicks(const std::string& what) {
  return {
      {"type", "Button"},
      {"onClick", Json::array({{{"target", "/Probe"}, {"component", "UiProbe"}, {"method", "Note"}, {"arg", what}}})}};
}

// Centre-anchored positions, y up: a row of three near the top, a wide button below, an OK
// in the bottom-right corner, a slider and a dropdown at the bottom left.
class FocusTest : public UiTest {
 protected:
  void SetUp() override {
    ui.SetScreenSize(1920, 1080);
    Load({{{"name", "Probe"}, {"components", Json::array({{{"type", "UiProbe"}}})}},
          CanvasWith({Box("Left", {-400, 300}, {200, 100}, {Clicks("left")}),
                      Box("Middle", {0, 300}, {200, 100}, {Clicks("middle")}),
                      Box("Right", {400, 300}, {200, 100}, {Clicks("right")}),
                      Box("Wide", {0, 0}, {900, 100}, {Clicks("wide")}),
                      Box("Ok", {700, -400}, {200, 100}, {Clicks("ok")}),
                      Box("Volume", {-700, -400}, {300, 40}, {{{"type", "Slider"}, {"maxValue", 1}, {"value", 0.5}}}),
                      Box("Pick", {-300, -400}, {200, 100}, {{{"type", "Dropdown"}, {"options", {"a", "b", "c"}}}}),
                      Box("Hud", {0, -480}, {100, 60}, {Clicks("hud")}),
                      Box("Cover", {0, 0}, {1920, 1080}, {},
                          {Box("Yes", {-200, 0}, {200, 100}, {Clicks("yes")}),
                           Box("No", {200, 0}, {200, 100}, {Clicks("no")})})})});
    Find("/Canvas/Cover")->SetActive(false);
    probe = Get<UiProbe>("/Probe");
  }
  void Key(const char* name, const char* held = nullptr) {
    if (held) input.SetKey(held, true);
    input.SetKey(name, true);
    engine.Frame(1.0 / 60);
    input.SetKey(name, false);
    if (held) input.SetKey(held, false);
    engine.Frame(1.0 / 60);
  }
  std::string Focused() {
    SceneObject* o = focus.focused();
    return o ? o->name() : "none";
  }

  Input input;
  FocusNavigator focus{engine, input, ui, {{"UiProbe.Note"}, {"Hud"}}};
  UiProbe* probe = nullptr;
};

TEST_F(FocusTest, TabWalksInReadingOrderAndShiftTabWalksBack) {
  std::vector<std::string> order;
  for (Selectable* s : focus.Candidates()) order.push_back(s->gameObject().name());
  // The passive widget is left out.
  EXPECT_EQ(order, (std::vector<std::string>{"Left", "Middle", "Right", "Wide", "Volume", "Pick", "Ok"}));
  Key("Tab");
  EXPECT_EQ(Focused(), "Left");  // the first widget whose click is a main action
  std::vector<std::string> walked;
  for (int i = 0; i < 7; ++i) {
    Key("Tab");
    walked.push_back(Focused());
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"Middle", "Right", "Wide", "Volume", "Pick", "Ok", "Left"}));
  Key("Tab", "LeftShift");
  EXPECT_EQ(Focused(), "Ok");
  EXPECT_TRUE(probe->calls.empty());  // moving presses nothing
}

TEST_F(FocusTest, ArrowsGoToTheNearestWidgetThatWay) {
  Key("Down");  // the first key only shows where the focus is
  ASSERT_EQ(Focused(), "Left");
  struct Step {
    const char* key;
    const char* to;
  };
  const Step steps[] = {
      {"Right", "Middle"}, {"Right", "Right"}, {"Right", "Right"},  // nothing further that way (Ok is far below)
      {"Down", "Wide"},                                             // straight below, though its centre is not
      {"Down", "Pick"},    {"Up", "Wide"},     {"Up", "Middle"}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focused(), s.to) << s.key;
  }
}

TEST_F(FocusTest, ReturnAndSpacePressAndAPanelOnTopTakesTheKeys) {
  Key("Return");  // no focus yet: the main action is pressed at once
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"left"}));
  Key("Right");
  Key("Space");
  EXPECT_EQ(probe->calls.back(), "middle");

  Find("/Canvas/Cover")->SetActive(true);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "none");  // Middle is under the cover now
  std::vector<std::string> reachable;
  for (Selectable* s : focus.Candidates()) reachable.push_back(s->gameObject().name());
  EXPECT_EQ(reachable, (std::vector<std::string>{"Yes", "No"}));
  Key("Tab");
  Key("Tab");
  Key("Return");
  EXPECT_EQ(probe->calls.back(), "no");
}

// Space is the driving handbrake too: on a screen that comes up while the keys were driving (a
// level's result panel as the player brakes) it only puts the frame on the main action, and a
// second Space presses it; on a screen reached from another screen it presses at once.
TEST_F(FocusTest, SpaceRightAfterDrivingFramesTheMainActionWithoutPressingIt) {
  for (bool drove : {true, false}) {
    SCOPED_TRACE(drove ? "after driving" : "from a screen");
    probe->calls.clear();
    focus.OnSceneLoaded();  // a new screen: no focus yet
    SceneObject* canvas = Find("/Canvas");
    if (drove) {
      canvas->SetActive(false);  // the level runs: nothing to focus, the keys drive
      Key("Space");
      canvas->SetActive(true);
    }
    Key("Space");
    if (drove) {
      EXPECT_TRUE(probe->calls.empty());
      EXPECT_EQ(Focused(), "Left");
      Key("Space");
    }
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"left"}));
  }
}

TEST_F(FocusTest, LeftAndRightChangeAFocusedSliderOrDropdown) {
  auto* volume = Get<Slider>("/Canvas/Volume");
  auto* pick = Get<Dropdown>("/Canvas/Pick");
  Key("Tab");
  while (Focused() != "Volume") Key("Tab");
  Key("Right");
  EXPECT_NEAR(volume->value(), 0.6f, 1e-5);
  for (int i = 0; i < 8; ++i) Key("Left");
  EXPECT_FLOAT_EQ(volume->value(), 0.f);  // held at its end
  EXPECT_EQ(Focused(), "Volume");         // Left and Right stay on it
  Key("Tab");
  ASSERT_EQ(Focused(), "Pick") << pick->value();
  Key("Left");
  EXPECT_EQ(pick->value(), 2);  // wraps round
  Key("Return");
  EXPECT_EQ(pick->value(), 0);
  Key("Up");  // up and down still leave it
  EXPECT_EQ(Focused(), "Wide");
}

TEST_F(FocusTest, ThePointerHidesTheFrameUntilTheKeysAreUsedAgain) {
  Key("Tab");
  ASSERT_EQ(Focused(), "Left");
  input.PointerDown(10, 10);
  engine.Frame(1.0 / 60);
  input.PointerUp(10, 10);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "none");
  Key("Tab");
  EXPECT_EQ(Focused(), "Middle");  // the focus itself was kept
}

}  // namespace
}  // namespace platform::testing
