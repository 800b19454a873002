// Hit testing and pointer handling: what is on top, who gets presses, clicks and drags.
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// The anchors sit on the parent's opposite corners and the size adds nothing to that span, so the
// object covers its parent exactly. Under a canvas that is the whole screen, which makes it a
// backdrop for any point nothing else takes.
Json Stretch(const std::string& name) {
  return {{"name", name},
          {"ui", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
          {"components", Json::array({{{"type", "Image"}}})}};
}

class HitTest : public UiTest {
 protected:
  // Box positions are offsets from the canvas centre at 960,540, with y growing upwards. Hidden at
  // -700,300 is therefore centred on 260,840 and Ghost at 600,0 on 1560,540, the points the cases
  // below probe.
  void SetUp() override {
    Json hidden = Box("Hidden", {-700, 300}, {200, 200});
    hidden["active"] = false;
    Json ghost = Box("Ghost", {600, 0}, {400, 400});
    // Box puts its own graphic first in the component list, so index 0 is that graphic. It is
    // still drawn, but hits pass through it.
    ghost["components"][0]["raycastTarget"] = false;
    // Strip covers x 260..460 and y 190..290. Its child Far is 300 to the right, at x 610..710, so
    // it lies wholly outside the mask and no part of it may be hit.
    Json strip = Box("Strip", {-600, -300}, {200, 100}, Json::array({{{"type", "Mask"}}}),
                     Json::array({Box("Far", {300, 0}, {100, 100})}));
    Json overlay = {{"name", "Overlay"},
                    {"ui", {{"anchor", {0, 0}}, {"pivot", {0, 0}}, {"size", {100, 100}}}},
                    {"components", Json::array({{{"type", "Image"}}})}};
    // The overlay canvas comes first in scene order but sorts above the main one.
    Load(Json::array({CanvasWith(Json::array({overlay}), 5, "Top"),
                      CanvasWith(Json::array({Stretch("Back"),
                                              Box("Panel", {0, 0}, {400, 400}, Json::array(),
                                                  Json::array({Box("Inner", {0, 0}, {100, 100})})),
                                              hidden, ghost, strip}))}));
  }
  // Raycast gives null when no graphic is under the point. Turning that into a word lets a miss be
  // compared like any other name.
  std::string TopAt(Vec2 p) {
    Graphic* g = ui.Raycast(p);
    return g ? g->gameObject().name() : "nothing";
  }
};

TEST_F(HitTest, PicksTheTopmostRaycastTarget) {
  struct Case {
    const char* what;
    Vec2 point;
    const char* top;
  };
  // Panel spans x 760..1160 and y 340..740, and Inner x 910..1010 and y 490..590. So 1110,540 is
  // beside Inner but within Panel, and 960,700 is above Inner but within Panel, where Back also
  // lies. Back fills the canvas, so it is the answer wherever the other graphics are skipped or
  // clipped.
  const Case cases[] = {
      {"a child is over its parent", {960, 540}, "Inner"},
      {"the parent around the child", {1110, 540}, "Panel"},
      {"a later sibling is over an earlier one", {960, 700}, "Panel"},
      {"a graphic that is no raycast target lets the hit through", {1560, 540}, "Back"},
      {"an inactive object is skipped", {260, 840}, "Back"},
      {"a higher canvas sort order wins over scene order", {50, 50}, "Overlay"},
      {"a mask's own graphic", {360, 240}, "Strip"},
      {"a child outside its mask is clipped", {660, 240}, "Back"},
  };
  for (auto& c : cases) EXPECT_EQ(TopAt(c.point), c.top) << c.what;
}

TEST_F(HitTest, RaycastAllListsTopmostFirst) {
  auto hits = ui.RaycastAll({960, 540});
  std::vector<std::string> names;
  for (auto* g : hits) names.push_back(g->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Inner", "Panel", "Back"}));
}

// The steps build on each other: each takes away the current top and exposes the next. Panel loses
// only its Image while the object stays active. After the main canvas goes, the Top canvas is
// still active, but its Overlay covers just 0..100 on each axis, so the centre hits nothing.
TEST_F(HitTest, SwitchingAnObjectOffOrItsGraphicOffTakesItOutOfHits) {
  Find("/Canvas/Panel/Inner")->SetActive(false);
  EXPECT_EQ(TopAt({960, 540}), "Panel");
  Get<Image>("/Canvas/Panel")->SetEnabled(false);
  EXPECT_EQ(TopAt({960, 540}), "Back");
  Find("/Canvas")->SetActive(false);
  EXPECT_EQ(TopAt({960, 540}), "nothing");
}

// Parents come before their children and siblings keep scene order, while the canvas with sort
// order 5 goes last though it loads first. Being drawn and being hit are separate: Ghost and the
// fully masked Far are listed, and only the inactive Hidden is left out.
TEST_F(HitTest, DrawListIsBackToFront) {
  std::vector<std::string> names;
  for (auto& item : ui.DrawList()) names.push_back(item.graphic->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Back", "Panel", "Inner", "Ghost", "Strip", "Far", "Overlay"}));
}

// ---- presses and clicks -------------------------------------------------------------------------

class PointerTest : public UiTest {
 protected:
  // The button spans x 860..1060 and y 500..580, with its label stretched over it. Area spans x
  // 560..1360 and y 140..340, and its child button Inside x 1210..1310 and y 190..290. Inside
  // listens for clicks only and Area for every pointer event, so the list of events shows which of
  // the two got a press or a drag.
  void SetUp() override {
    Json label = {{"name", "Label"},
                  {"ui", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                  {"components", Json::array({{{"type", "Text"}, {"text", "OK"}}})}};
    Json button = Box("Button", {0, 0}, {200, 80}, Json::array({{{"type", "Button"}}}), Json::array({label}));
    Json area = Box("Area", {0, -300}, {800, 200}, Json::array({{{"type", "PointerEvents"}}}),
                    Json::array({Box("Inside", {300, 0}, {100, 100}, Json::array({{{"type", "Button"}}}))}));
    Load(Json::array({CanvasWith(Json::array({button, area}))}));
    Get<Button>("/Canvas/Button")->onClick.AddListener([this] { events.push_back("click"); });
    Get<Button>("/Canvas/Area/Inside")->onClick.AddListener([this] { events.push_back("inside click"); });
    auto* pe = Get<PointerEvents>("/Canvas/Area");
    // Makes a listener that logs its event name and position. The name is captured by value
    // because the listener outlives this call. int() drops the fraction, so 853.33 is logged as
    // 853. The button's plain "click" has no position and can't be mistaken for one of Area's.
    auto record = [this](const char* what) {
      return [this, what](const PointerEventData& e) {
        events.push_back(std::string(what) + " " + std::to_string(int(e.position.x)) + "," +
                         std::to_string(int(e.position.y)));
      };
    };
    pe->pointerDown.AddListener(record("down"));
    pe->pointerUp.AddListener(record("up"));
    pe->pointerClick.AddListener(record("click"));
    pe->beginDrag.AddListener(record("begin"));
    pe->drag.AddListener(record("drag"));
    pe->endDrag.AddListener(record("end"));
  }
  std::vector<std::string> events;
};

// The press lands on the label's Text, which is on top, and still reaches the button that is its
// parent. The click comes with the release, not with the press.
TEST_F(PointerTest, PressAndReleaseOnTheLabelClicksTheButton) {
  ui.PointerDown({960, 540});
  EXPECT_TRUE(events.empty());
  ui.PointerUp({965, 545});  // a small wobble is still a click
  EXPECT_EQ(events, std::vector<std::string>{"click"});
}

// The first release, at y 900, is well above the button's top edge at 580. The second press and
// release are on target, but the button is switched off by then. One check at the end covers both,
// as nothing clears the list in between.
TEST_F(PointerTest, NoClickWhenReleasedElsewhereOrNotInteractable) {
  ui.PointerDown({960, 540});
  ui.PointerUp({960, 900});
  Get<Button>("/Canvas/Button")->interactable = false;
  ui.PointerDown({960, 540});
  ui.PointerUp({960, 540});
  EXPECT_TRUE(events.empty());
}

// A move of 5 stays a press and one of 30 becomes a drag. The begin event carries the position
// where the drag was noticed, 730, not the press at 700, and the first drag event follows in the
// same move. Area handles both press and drag, so its own drag does not cancel its click; the
// release gives up, click and end in that order.
TEST_F(PointerTest, DragEventsArriveInOrderWithPositions) {
  ui.PointerDown({700, 240});
  ui.PointerMove({705, 240});  // inside the threshold: still a press
  ui.PointerMove({730, 240});
  ui.PointerMove({800, 250});
  ui.PointerUp({800, 250});
  EXPECT_EQ(events, (std::vector<std::string>{"down 700,240", "begin 730,240", "drag 730,240", "drag 800,250",
                                              "up 800,250", "click 800,250", "end 800,250"}));
}

// Inside takes the press, so Area logs no down or up, but the move of 60 makes Area above it the
// drag target. The click stays cancelled even though the release is back over the button. The
// release is at a new position, so it sends one more drag before the end.
TEST_F(PointerTest, ADragTakenByTheAreaCancelsTheButtonsClick) {
  ui.PointerDown({1260, 240});  // on the button inside the drag area
  ui.PointerMove({1200, 240});
  ui.PointerUp({1260, 240});
  EXPECT_EQ(events, (std::vector<std::string>{"begin 1200,240", "drag 1200,240", "drag 1260,240", "end 1260,240"}));
}

// Three steps give one begin, three drags and one end. The path runs from 640 to 1280, which is 80
// inside each edge of Area's 560..1360. Each step is 640 / 3 = 213.33, so the first drag is at
// 853.33 and is logged as 853.
TEST_F(PointerTest, DriverDragStaysInsideTheObject) {
  ASSERT_TRUE(ui.Drag(*Find("/Canvas/Area"), 3));
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events.front(), "begin 640,240");
  EXPECT_EQ(events[1], "drag 853,240");
  EXPECT_EQ(events[3], "drag 1280,240");
  EXPECT_EQ(events.back(), "end 1280,240");
}

// Down and Up act at the centre of the object, 960,240 for Area, and this pair sends no click. The
// canvas has press handlers below it but none on itself or above, so Down fails: the search does
// not go down into children.
TEST_F(PointerTest, DriverDownAndUpReachTheFirstPressHandlerAbove) {
  ASSERT_TRUE(ui.Down(*Find("/Canvas/Area")));
  ASSERT_TRUE(ui.Up(*Find("/Canvas/Area")));
  EXPECT_EQ(events, (std::vector<std::string>{"down 960,240", "up 960,240"}));
  UiResult r = ui.Down(*Find("/Canvas"));
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("takes presses"), std::string::npos) << r.error;
}

TEST_F(UiTest, ClickRefusesWhatAPlayerCouldNotPress) {
  // The button here is not switched off itself, only its parent is. The refusal must therefore
  // look at the whole chain of parents.
  Json offPanel = {{"name", "OffPanel"},
                   {"active", false},
                   {"children", Json::array({Box("Button", {0, 0}, {100, 100}, Json::array({{{"type", "Button"}}}))})}};
  Json stuck = Box("Stuck", {0, 0}, {100, 100}, Json::array({{{"type", "Button"}, {"interactable", false}}}));
  Json sleeping = Box("Sleeping", {0, 0}, {100, 100}, Json::array({{{"type", "Button"}, {"enabled", false}}}));
  Json plain = Box("Plain", {0, 0}, {100, 100});
  // The boxes all share one spot. Good is the last sibling and so the topmost, with nothing over
  // it to take its press.
  Json good = Box("Good", {0, 0}, {100, 100}, Json::array({{{"type", "Button"}}}));
  Load(Json::array({CanvasWith(Json::array({offPanel, stuck, sleeping, plain, good}))}));
  int clicks = 0;
  // Plain has no Button to listen on, so it is left out. The others share one counter, so a click
  // that got through to any of them would show.
  for (const char* path : {"/Canvas/OffPanel/Button", "/Canvas/Stuck", "/Canvas/Sleeping", "/Canvas/Good"})
    Get<Button>(path)->onClick.AddListener([&] { ++clicks; });

  struct Case {
    const char* path;
    const char* reason;
  };
  const Case refused[] = {
      {"/Canvas/OffPanel/Button", "/Canvas/OffPanel/Button is not active"},
      {"/Canvas/Stuck", "the Button of /Canvas/Stuck is not interactable"},
      {"/Canvas/Sleeping", "the Button of /Canvas/Sleeping is disabled"},
      {"/Canvas/Plain", "/Canvas/Plain has no Button"},
  };
  for (auto& c : refused) {
    UiResult r = ui.Click(*Find(c.path));
    EXPECT_EQ(r.error, c.reason);
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(ui.Click(*Find("/Canvas/Good")));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, PointerEventBindingsReadTheCurrentPointer) {
  // The bindings for begin and end pass a fixed argument to Note, while the one for drag passes
  // none. At has to read the position from the current pointer while the event is being sent.
  Json bindings = {
      {"type", "PointerEvents"},
      {"beginDrag", {{{"target", "/Probe"}, {"component", "UiProbe"}, {"method", "Note"}, {"arg", "begin"}}}},
      {"drag", {{{"target", "/Probe"}, {"component", "UiProbe"}, {"method", "At"}}}},
      {"endDrag", {{{"target", "/Probe"}, {"component", "UiProbe"}, {"method", "Note"}, {"arg", "end"}}}}};
  Load(Json::array({{{"name", "Probe"}, {"components", Json::array({{{"type", "UiProbe"}}})}},
                    CanvasWith(Json::array({Box("Polish", {0, 0}, {1000, 100}, Json::array({bindings}))}))}));
  ASSERT_TRUE(ui.Drag(*Find("/Canvas/Polish"), 180));
  auto* probe = Get<UiProbe>("/Probe");
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"begin", "end"}));
  ASSERT_EQ(probe->positions.size(), 180u);
  UiRect r = ui.ScreenRectOf(*Find("/Canvas/Polish"));
  // Strictly growing x shows that every call saw its own step's position; a stale pointer would
  // repeat a value. Staying within the rectangle shows the driver never left the object.
  for (size_t i = 0; i < probe->positions.size(); ++i) {
    EXPECT_TRUE(r.Contains(probe->positions[i])) << i;
    if (i > 0) {
      EXPECT_GT(probe->positions[i].x, probe->positions[i - 1].x) << i;
    }
  }
}

TEST_F(UiTest, DragStopsWhenTheAreaSwitchesItselfOff) {
  Load(Json::array(
      {CanvasWith(Json::array({Box("Area", {0, 0}, {400, 100}, Json::array({{{"type", "PointerEvents"}}}))}))}));
  auto* area = Get<PointerEvents>("/Canvas/Area");
  int drags = 0, ends = 0;
  // The second drag event switches off the object being dragged. The other three of the five steps
  // are not delivered and no end event follows, yet Drag still reports success.
  area->drag.AddListener([&](const PointerEventData&) {
    if (++drags == 2) area->gameObject().SetActive(false);
  });
  area->endDrag.AddListener([&](const PointerEventData&) { ++ends; });
  ASSERT_TRUE(ui.Drag(*Find("/Canvas/Area"), 5));
  EXPECT_EQ(drags, 2);
  EXPECT_EQ(ends, 0);
}

TEST_F(UiTest, SystemIsCurrentWhileItLivesAndSetsTheScreen) {
  EXPECT_EQ(UiSystem::Current(), &ui);
  ui.SetScreenSize(1280, 720);
  ExpectNear(UiSystem::ActiveScreenSize(), {1280, 720});
  // The input counts y down from the top and the result counts it up from the bottom: 720 - 20 =
  // 700. This depends on the screen size set just above.
  ExpectNear(ui.FromTopLeft({10, 20}), {10, 700});
}

}  // namespace
}  // namespace platform::testing
