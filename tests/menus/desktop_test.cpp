// Desktop habits on the menu: Escape steps back screen by screen, the keyboard alone reaches every
// widget of a screen, the pointer's button reacts, and the layout keeps the whole menu on screen
// in any window shape.
#include <gtest/gtest.h>

#include "menus/display_settings.h"
#include "menus/home_fixture.h"
#include "menus/main_menu.h"
#include "menus/pointer_feedback.h"
#include "menus/screen_fit.h"
#include "platform/input/input.h"
#include "platform/pointer/focus_navigator.h"
#include "platform/services/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"

using namespace game;

using testing_support::HomeFixture;

namespace {

class DesktopTest : public HomeFixture {
 protected:
  void Escape() { Key("Escape"); }
  // Presses a key for one frame and lets it go for another, so the menu sees both changes. The
  // held key goes down first and comes up last, which makes Tab with LeftShift arrive as one
  // combination. A call takes two frames.
  void Key(const char* name, const char* held = nullptr) {
    auto* input = platform::Input::Current();
    if (held) input->SetKey(held, true);
    input->SetKey(name, true);
    Frames(1);
    input->SetKey(name, false);
    if (held) input->SetKey(held, false);
    Frames(1);
  }
  // Gives a text even when nothing has the focus, so a failed comparison prints a readable value
  // and no null is followed.
  std::string Focused() {
    platform::SceneObject* o = platform::FocusNavigator::Current()->focused();
    return o ? o->path() : "<none>";
  }
  // focused() reports full paths, so expected ones need the same prefix that Obj adds to a
  // relative path.
  static std::string PathOf(const std::string& path) { return "/MenuCanvas/SafeArea/" + path; }
};

TEST_F(DesktopTest, EscapeClosesTheTopOverlayThenStepsBackToTheMainMenuThenAsksToQuit) {
  LoadHome();
  // Put away first, so that the rewards panel neither covers the buttons nor takes the first
  // Escape.
  Get<platform::DailyRewards>().HidePanel();
  Click("MainPanel/PlayButton");
  Click("ModePanel/CareerButton");
  Click("LevelSelectionPanel/SelectButton");
  Get<MainMenu>().OpenStore();
  Frames(1);
  // The store lies over the vehicle selection, so the first Escape closes the store alone and
  // leaves that screen showing. Three more walk back to the main panel and the fifth opens the
  // question.
  const char* expected[] = {"VehicleSelectionPanel", "LevelSelectionPanel", "ModePanel", "MainPanel", "QuitPanel"};
  for (const char* screen : expected) {
    Escape();
    EXPECT_TRUE(Active(screen)) << screen;
  }
  EXPECT_FALSE(Active("StorePanel"));
  Escape();  // the confirmation's own back answers no
  EXPECT_FALSE(Active("QuitPanel"));
  EXPECT_FALSE(game->device().quitRequested());
}

TEST_F(DesktopTest, EscapeClosesTheMoreAppsPageRatherThanAskingToQuit) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Click("MainPanel/MoreApps/MoreAppsButton");
  Frames(1);
  ASSERT_TRUE(Active("MainPanel/MoreApps/Page"));
  // The page is part of the main panel, so closing it has to use up the key press. Otherwise the
  // same Escape would also open the quit question.
  Escape();
  EXPECT_FALSE(Active("MainPanel/MoreApps/Page"));
  EXPECT_FALSE(Active("QuitPanel"));
  EXPECT_TRUE(Active("MainPanel"));
}

TEST_F(DesktopTest, EscapeOnTheConsentAsksToQuitAndCannotSkipIt) {
  // Loads without consent, so the policy panel is up. Escape may put the quit question over it and
  // take it away again, but neither press may store PrivacyPolicy.
  LoadHome(false);
  Escape();
  EXPECT_TRUE(Active("PolicyPanel"));
  EXPECT_TRUE(Active("QuitPanel"));
  Escape();
  EXPECT_FALSE(Active("QuitPanel"));
  EXPECT_TRUE(Active("PolicyPanel"));
  EXPECT_FALSE(prefs().Has("PrivacyPolicy"));
  EXPECT_FALSE(game->device().quitRequested());
}

TEST_F(DesktopTest, TheFirstKeyFocusesTheMainActionAndReturnPressesIt) {
  LoadHome(false);
  EXPECT_EQ(Focused(), "<none>");  // no highlight before the keys are used
  // The first Tab gives the focus and presses nothing, so the policy panel is still open
  // afterwards.
  Key("Tab");
  EXPECT_EQ(Focused(), PathOf("PolicyPanel/Window/AcceptButton"));
  EXPECT_TRUE(Active("PolicyPanel"));
  Key("Return");
  EXPECT_FALSE(Active("PolicyPanel"));
  EXPECT_EQ(prefs().GetInt("PrivacyPolicy"), 1);
  // Return on a screen nobody has focused yet presses its main action at once.
  Get<platform::DailyRewards>().HidePanel();
  Frames(1);
  Key("Return");
  EXPECT_TRUE(Active("ModePanel"));
  // Each screen opened here starts at its own main action, so Return alone leads from the main
  // panel through the modes to the levels.
  Key("Return");
  EXPECT_TRUE(Active("LevelSelectionPanel"));
}

TEST_F(DesktopTest, OnlyWhatThePointerCouldPressTakesTheFocus) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Frames(1);
  auto& focus = *platform::FocusNavigator::Current();
  // More than four widgets before the question opens shows that the two found later are the effect
  // of the cover and not of a sparse menu.
  const size_t onMain = focus.Candidates().size();
  EXPECT_GT(onMain, 4u);
  Get<MainMenu>().Quit();
  Frames(1);
  // The confirmation covers the menu: its two answers are all the keys can reach.
  std::vector<std::string> reachable;
  for (auto* s : focus.Candidates()) reachable.push_back(s->gameObject().name());
  // The order matters as well: Yes stands before No in the list, yet the first key below must land
  // on No.
  EXPECT_EQ(reachable, (std::vector<std::string>{"YesButton", "NoButton"}));
  Key("Down");
  EXPECT_EQ(Focused(), PathOf("QuitPanel/Window/NoButton"));  // the safe answer comes first
}

TEST_F(DesktopTest, TabAndTheArrowsWalkTheMainMenuAndComeBack) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Frames(1);
  Key("Tab");
  const std::string play = PathOf("MainPanel/PlayButton");
  ASSERT_EQ(Focused(), play);
  auto& focus = *platform::FocusNavigator::Current();
  const size_t n = focus.Candidates().size();
  // Tab visits every widget once and wraps; Shift+Tab walks back.
  std::set<std::string> seen{Focused()};
  // Play is in the set already, so n - 1 further presses bring it to n entries only if no widget
  // comes up twice.
  for (size_t i = 1; i < n; ++i) {
    Key("Tab");
    seen.insert(Focused());
  }
  EXPECT_EQ(seen.size(), n);
  Key("Tab");
  EXPECT_EQ(Focused(), play);
  // Backwards from Play wraps to the last widget, and one Tab forward must return from there.
  Key("Tab", "LeftShift");
  Key("Tab");
  EXPECT_EQ(Focused(), play);
  // Each arrow moves the focus that way on the screen (y up).
  auto centre = [&] {
    return platform::UiSystem::Current()->ScreenCenterOf(*platform::FocusNavigator::Current()->focused());
  };
  struct Move {
    const char* key;
    platform::Vec2 way;
  };
  for (const Move& m : {Move{"Down", {0, -1}}, Move{"Up", {0, 1}}, Move{"Right", {1, 0}}, Move{"Left", {-1, 0}}}) {
    const platform::Vec2 before = centre();
    const std::string from = Focused();
    Key(m.key);
    const platform::Vec2 d = centre() - before;
    // An arrow with nothing on its side may leave the focus where it is. A move must have a
    // positive dot product with the arrow's direction: for Down, (0, -1), a step of (5, -80) gives
    // 80 and passes.
    if (Focused() != from) {
      EXPECT_GT(d.x * m.way.x + d.y * m.way.y, 0.f) << m.key << " from " << from << " to " << Focused();
    }
  }
}

TEST_F(DesktopTest, TheLanguageDropdownChangesFromTheKeys) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Frames(1);
  auto* dropdown = Obj("MainPanel/LanguageDropdown")->GetComponent<platform::Dropdown>();
  ASSERT_TRUE(dropdown);
  const int n = int(dropdown->options.size());
  ASSERT_GT(n, 1);
  Key("Tab");
  // The dropdown's place in the tab order is left open, so the loop tabs until it has the focus,
  // 40 times at most.
  for (int i = 0; i < 40 && Focused() != dropdown->gameObject().path(); ++i) Key("Tab");
  ASSERT_EQ(Focused(), dropdown->gameObject().path());
  // The value starts at 0. Right makes it 1, two Lefts lead through 0 to n - 1, and Return steps
  // forward past the end to 0 again.
  Key("Right");
  EXPECT_EQ(dropdown->value(), 1);
  Key("Left");
  Key("Left");
  EXPECT_EQ(dropdown->value(), n - 1);  // wraps round
  Key("Return");
  EXPECT_EQ(dropdown->value(), 0);
}

TEST_F(DesktopTest, TheDisplayRowSetsVsyncAndStepsTheFrameCap) {
  LoadHome();
  Get<MainMenu>().OpenSettings();
  Frames(1);
  auto& display = Get<DisplaySettings>();
  EXPECT_EQ(TextOf("SettingsPanel/Window/Display/Vsync/Label"), "VSync: Off");
  display.ToggleVsync();
  EXPECT_TRUE(game->device().vsync());
  EXPECT_EQ(TextOf("SettingsPanel/Window/Display/Vsync/Label"), "VSync: On");
  // The list runs 30, 60, 120, 144 and 0, where 0 means no cap and is labelled None. The last
  // entry checks the return to the start.
  const int steps[] = {30, 60, 120, 144, 0, 30};
  for (int cap : steps) {
    Click("SettingsPanel/Window/Display/FrameCap");
    EXPECT_EQ(game->device().frameCap(), cap);
  }
  EXPECT_EQ(TextOf("SettingsPanel/Window/Display/FrameCap/Label"), "Frame cap: 30");
  // A cap that is not in the list moves to the next larger one, so 45 becomes 60. Nothing is
  // larger than 500, which gives 0.
  game->device().SetFrameCap(45);  // a hand-edited settings file
  display.NextFrameCap();
  EXPECT_EQ(game->device().frameCap(), 60);
  game->device().SetFrameCap(500);
  display.NextFrameCap();
  EXPECT_EQ(game->device().frameCap(), 0);
  EXPECT_EQ(TextOf("SettingsPanel/Window/Display/FrameCap/Label"), "Frame cap: None");
}

TEST_F(DesktopTest, TheButtonUnderThePointerGrowsAndShrinksWhilePressed) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Frames(1);
  platform::SceneObject* play = Obj("MainPanel/PlayButton");
  const platform::Vec2 c = platform::UiSystem::Current()->ScreenCenterOf(*play);
  // Three states are told apart by scale: above 1 under the pointer, below 1 while pressed, and
  // exactly 1 once the pointer has gone.
  platform::Input::Current()->PointerMove(c.x, c.y);
  Frames(1);
  EXPECT_EQ(Get<PointerFeedback>().hovered(), play);
  EXPECT_GT(play->transform().localScale().x, 1.f);
  platform::Input::Current()->PointerDown(c.x, c.y);
  Frames(1);
  EXPECT_LT(play->transform().localScale().x, 1.f);
  platform::Input::Current()->PointerUp(c.x, c.y);
  // The corner is clear of the button, so the hover ends together with the press and the scale has
  // to come back fully.
  platform::Input::Current()->PointerMove(2, 2);
  Frames(2);
  EXPECT_FLOAT_EQ(play->transform().localScale().x, 1.f);
}

TEST_F(DesktopTest, ATallWindowFitsTheWidthAndTheSafeAreaShrinksThePanels) {
  LoadHome();
  auto* canvas = Obj("/MenuCanvas")->GetComponent<platform::Canvas>();
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1.f);  // a wide window fits the height
  platform::UiSystem::Current()->SetScreenSize(720, 1280);
  game->device().SetScreenSize(720, 1280);
  // The rectangle is x, y, width and height: from y = 40 a height of 1180 reaches 1220, the upper
  // edge expected below.
  game->device().SetSafeArea({0, 40, 720, 1180});
  Frames(1);
  // 0 scales the canvas by width and 1 by height. In a window 720 wide, scaling by height could
  // push the buttons past the sides.
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0.f);
  const platform::UiRect play = platform::UiSystem::Current()->ScreenRectOf(*Obj("MainPanel/PlayButton"));
  EXPECT_GE(play.min.x, 0.f);
  EXPECT_LE(play.max.x, 720.f);
  const platform::UiRect safe = platform::UiSystem::Current()->ScreenRectOf(*Obj("/MenuCanvas/SafeArea"));
  EXPECT_NEAR(safe.min.y, 40, 0.5);
  EXPECT_NEAR(safe.max.y, 1220, 0.5);
}

}  // namespace
