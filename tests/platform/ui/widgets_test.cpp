// Widget values: slider, dropdown, toggle, image fill, and the vertical layout of lists.
#include <cmath>
#include <limits>

#include "ui_fixture.h"

namespace platform::testing {
namespace {

Json ProbeObject() { return {{"name", "Probe"}, {"components", Json::array({{{"type", "UiProbe"}}})}}; }

// Builds one event binding to the probe, so a scene using it must also load ProbeObject. Without
// an argument the binding passes on the event's own value; with one, the given argument is used
// instead.
Json ToProbe(const std::string& method, const Json& arg = Json()) {
  Json b = {{"target", "/Probe"}, {"component", "UiProbe"}, {"method", method}};
  // The key is left out altogether when there is no argument, because a binding without it is what
  // receives the event's value.
  if (!arg.is_null()) b["arg"] = arg;
  return b;
}

// ---- slider -------------------------------------------------------------------------------------

TEST_F(UiTest, SliderClampsRoundsAndReportsChanges) {
  struct Case {
    float min, max;
    bool whole;
    float start, set, expected;
    bool fires;
  };
  // Setting -3 clamps to 0, which is already the value, so no event fires: what counts is a change
  // of the stored value, not the request. With whole numbers 3.6 is rounded to 4, not cut to 3.
  // NaN must end as 0 and must not be stored or reported.
  const Case cases[] = {
      {0, 10, false, 0, 12, 10, true},
      {0, 10, false, 0, -3, 0, false},
      {0, 10, true, 0, 3.6f, 4, true},
      {0, 1, false, 0.5f, 0.5f, 0.5f, false},
      {0, 1, false, 0, std::numeric_limits<float>::quiet_NaN(), 0, false},
      {-1, 1, false, 0, -0.25f, -0.25f, true},
  };
  SceneObject* o = engine.CreateObject("Slider");
  auto* s = o->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // One slider serves all the cases, so range, rounding and start value are set anew each time.
  // The start is set without an event and the record is cleared after it, which leaves only what
  // SetValue reports.
  for (auto& c : cases) {
    s->minValue = c.min;
    s->maxValue = c.max;
    s->wholeNumbers = c.whole;
    s->SetValueWithoutNotify(c.start);
    seen.clear();
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected) << "set " << c.set;
    // The event carries the value after clamping and rounding: a request for 12 reports 10, once.
    EXPECT_EQ(seen, c.fires ? std::vector<float>{c.expected} : std::vector<float>{}) << "set " << c.set;
  }
}

TEST_F(UiTest, SliderFollowsThePointerAndDrivesItsFill) {
  // The fill's left anchor stays at 0 and its right anchor is the slider's value as a fraction of
  // its range. With a size of 0, the anchors alone decide how wide the fill is.
  Json fill = {{"name", "Fill"},
               {"ui", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 1}}, {"size", {0, 0}}}},
               {"components", Json::array({{{"type", "Image"}}})}};
  Json slider = Box("Slider", {0, 0}, {400, 40},
                    Json::array({{{"type", "Slider"},
                                  {"maxValue", 100},
                                  {"value", 250},
                                  {"fillRect", {{"ref", "Fill"}}},
                                  {"onValueChanged", {ToProbe("TakeFloat")}}}}),
                    Json::array({fill}));
  Load(Json::array({ProbeObject(), CanvasWith(Json::array({slider}))}));
  auto* s = Get<Slider>("/Canvas/Slider");
  auto* probe = Get<UiProbe>("/Probe");
  EXPECT_FLOAT_EQ(s->value(), 100) << "scene data beyond the range is clamped at creation";
  EXPECT_FLOAT_EQ(Get<RectTransform>("/Canvas/Slider/Fill")->anchorMax.x, 1);

  // The press alone sets the value, before any move: (860 - 760) / 400 = 0.25, and of a range up
  // to 100 that is 25.
  ui.PointerDown({860, 540});  // a quarter along the 760..1160 track
  EXPECT_FLOAT_EQ(s->value(), 25);
  EXPECT_FLOAT_EQ(probe->f, 25) << "the binding without an arg gets the slider's value";
  EXPECT_FLOAT_EQ(Get<RectTransform>("/Canvas/Slider/Fill")->anchorMax.x, 0.25f);
  // (1060 - 760) / 400 = 0.75, which gives 75. The press holds on to the slider, so the next move
  // follows it even beyond the right edge at 1160 and clamps to 100.
  ui.PointerMove({1060, 540});
  EXPECT_FLOAT_EQ(s->value(), 75);
  ui.PointerMove({1300, 540});  // past the end
  EXPECT_FLOAT_EQ(s->value(), 100);
  ui.PointerUp({1300, 540});

  // The value is left at 100, so a press at the 25 mark that was wrongly accepted would show.
  s->interactable = false;
  ui.PointerDown({860, 540});
  ui.PointerUp({860, 540});
  EXPECT_FLOAT_EQ(s->value(), 100);
}

// The event carries 0.1, but the first binding has its own 0.75 and the probe must receive that.
// Both bindings run, in the order they are listed.
TEST_F(UiTest, ValueEventBindingWithItsOwnArgumentKeepsIt) {
  Json slider =
      Box("Slider", {0, 0}, {400, 40},
          Json::array({{{"type", "Slider"}, {"onValueChanged", {ToProbe("TakeFloat", 0.75), ToProbe("Ping")}}}}));
  Load(Json::array({ProbeObject(), CanvasWith(Json::array({slider}))}));
  Get<Slider>("/Canvas/Slider")->SetValue(0.1f);
  auto* probe = Get<UiProbe>("/Probe");
  EXPECT_FLOAT_EQ(probe->f, 0.75f);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeFloat", "Ping"}));
}

// ---- dropdown -----------------------------------------------------------------------------------

TEST_F(UiTest, DropdownValueChangesRefreshTheCaptionAndReportTheIndex) {
  Json label = {{"name", "Label"}, {"components", Json::array({{{"type", "Text"}}})}};
  Json dropdown = Box("Language", {0, 0}, {300, 60},
                      Json::array({{{"type", "Dropdown"},
                                    {"options", {"English", "French", "German"}},
                                    {"captionText", {{"ref", "Label"}}},
                                    {"onValueChanged", {ToProbe("TakeInt"), ToProbe("Ping")}}}}),
                      Json::array({label}));
  Load(Json::array({ProbeObject(), CanvasWith(Json::array({dropdown}))}));
  auto* d = Get<Dropdown>("/Canvas/Language");
  auto* caption = Get<Text>("/Canvas/Language/Label");
  auto* probe = Get<UiProbe>("/Probe");
  // The label has no text of its own, so this shows that loading fills the caption from option 0
  // before any value is set.
  EXPECT_EQ(caption->text, "English");

  struct Case {
    int set, expected;
    std::vector<std::string> calls;
  };
  // Each case starts from the value the last one left: 0 to 2, then 2 again, then back to 0. The
  // caption and the bindings must follow each real change, and the final 0 is what the click below
  // moves on from.
  const Case cases[] = {
      {2, 2, {"TakeInt 2", "Ping"}},
      {7, 2, {}},  // clamped to the last option: no change
      {-1, 0, {"TakeInt 0", "Ping"}},
  };
  for (auto& c : cases) {
    probe->calls.clear();
    d->SetValue(c.set);
    EXPECT_EQ(d->value(), c.expected) << "set " << c.set;
    EXPECT_EQ(caption->text, d->options[size_t(c.expected)]);
    EXPECT_EQ(probe->calls, c.calls) << "set " << c.set;
  }

  ui.PointerDown({960, 540});  // a click moves to the next option
  ui.PointerUp({960, 540});
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(caption->text, "French");

  // Had the click been accepted, the value would have moved on from 1 to 2.
  d->interactable = false;
  ui.PointerDown({960, 540});
  ui.PointerUp({960, 540});
  EXPECT_EQ(d->value(), 1);
}

// Loading keeps index 5 although there is one option, unlike SetValue, which clamps. So value()
// can lie beyond the end of the options, and code must not index them with it unchecked.
TEST_F(UiTest, DropdownKeepsAStoredIndexPastItsOptions) {
  Load(Json::array({CanvasWith(
      Json::array({{{"name", "D"}, {"components", {{{"type", "Dropdown"}, {"options", {"a"}}, {"value", 5}}}}}}))}));
  EXPECT_EQ(Get<Dropdown>("/Canvas/D")->value(), 5);
}

// ---- toggle -------------------------------------------------------------------------------------

TEST_F(UiTest, ToggleClickFlipsAndShowsItsCheckMark) {
  // The mark is not a raycast target, so the press is taken by the toggle's own graphic beneath
  // it.
  Json check = {{"name", "Check"}, {"components", Json::array({{{"type", "Image"}, {"raycastTarget", false}}})}};
  Json toggle = Box("Sound", {0, 0}, {100, 100},
                    Json::array({{{"type", "Toggle"}, {"graphic", {{"ref", "Check"}, {"component", "Image"}}}}}),
                    Json::array({check}));
  Load(Json::array({CanvasWith(Json::array({toggle}))}));
  auto* t = Get<Toggle>("/Canvas/Sound");
  auto* mark = Get<Image>("/Canvas/Sound/Check");
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // The scene data gives no state, so a toggle starts on. The first click therefore switches it
  // off.
  EXPECT_TRUE(t->isOn());
  ui.PointerDown({960, 540});
  ui.PointerUp({960, 540});
  EXPECT_FALSE(t->isOn());
  // Only the mark's Image component is switched off and on. SetIsOn from code does the same as a
  // click, including the event, so both changes are recorded.
  EXPECT_FALSE(mark->enabled());
  t->SetIsOn(true);
  EXPECT_TRUE(mark->enabled());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// ---- image --------------------------------------------------------------------------------------

TEST_F(UiTest, FillAmountStaysWithinZeroAndOne) {
  struct Case {
    float set, expected;
  };
  // NaN has a case of its own because every ordered comparison with it is false, so a plain clamp
  // can let it through. Here it must end as 0.
  const Case cases[] = {{-0.5f, 0}, {0.3f, 0.3f}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  auto* image = engine.CreateObject("Bar")->AddComponent<Image>();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  for (auto& c : cases) {
    image->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.expected) << c.set;
  }
  // The same limit holds for scene data, which does not come in through a call to SetFillAmount by
  // the test: 2 becomes 1.
  Load(Json::array({{{"name", "Loaded"}, {"components", {{{"type", "Image"}, {"fillAmount", 2}}}}}}));
  EXPECT_FLOAT_EQ(Get<Image>("/Loaded")->fillAmount(), 1);
}

// ---- vertical layout ----------------------------------------------------------------------------

class LayoutTest : public UiTest {
 protected:
  // Takes the group by value, since it adds the type, padding and spacing all tests share to the
  // options a test gives. A test should not pass those three itself, as they are overwritten here.
  void Build(Json group) {
    group["type"] = "VerticalLayoutGroup";
    group["padding"] = {{"left", 10}, {"right", 10}, {"top", 20}, {"bottom", 20}};
    group["spacing"] = 5;
    // Off stands between B and C. If an inactive child were counted, C would sit 70 + 5 = 75
    // lower.
    Json off = Box("Off", {0, 0}, {100, 70});
    off["active"] = false;
    Load(
        Json::array({CanvasWith(Json::array({Box("List", {0, 0}, {400, 600}, Json::array({group}),
                                                 Json::array({Box("A", {0, 0}, {100, 50}), Box("B", {0, 0}, {100, 100}),
                                                              off, Box("C", {0, 0}, {100, 30})}))}))}));
    // Lays out at once, so a test can check rectangles without running a frame.
    ui.RefreshLayouts();
  }
  struct Expect {
    const char* child;
    UiRect rect;
  };
  // Compares rectangles in canvas coordinates, not offsets from the list. Build must have run
  // first, and the trace names the child that failed.
  void Check(std::initializer_list<Expect> cases) {
    for (auto& c : cases) {
      SCOPED_TRACE(c.child);
      UiRect r = Get<RectTransform>(std::string("/Canvas/List/") + c.child)->CanvasRect();
      ExpectNear(r.min, c.rect.min);
      ExpectNear(r.max, c.rect.max);
    }
  }
};

// The list spans x 760..1160 and y 240..840 on the canvas.
TEST_F(LayoutTest, StacksActiveChildrenFromTheTop) {
  // The top padding puts A's top at 840 - 20 = 820 and its bottom at 770. With gaps of 5, B takes
  // 665..765 and C 630..660. Children are widened by default from 100 to 400 - 20 = 380, hence x
  // 770..1150.
  Build(Json::object());
  Check({{"A", {{770, 770}, {1150, 820}}}, {"B", {{770, 665}, {1150, 765}}}, {"C", {{770, 630}, {1150, 660}}}});
}

TEST_F(LayoutTest, CentresTheBlockWhenAskedAndKeepsChildWidths) {
  // The block is 50 + 100 + 30 plus two gaps of 5, so 190 high. Centred on 540 it spans 445..635,
  // with A at its top and C at its bottom. The children keep their width of 100 around x 960.
  Build({{"childAlignment", "MiddleCenter"}, {"expandChildWidth", false}});
  Check({{"A", {{910, 585}, {1010, 635}}}, {"C", {{910, 445}, {1010, 475}}}});
}

TEST_F(LayoutTest, FitsItsHeightToTheContent) {
  Build({{"fitContentHeight", true}});
  // The content of 190 plus padding of 40 gives 230. The list shrinks around its centre at 540 to
  // y 425..655, so A's top is 655 - 20 = 635.
  ExpectNear(Get<RectTransform>("/Canvas/List")->Size(), {400, 230});
  Check({{"A", {{770, 585}, {1150, 635}}}});
}

TEST_F(LayoutTest, PlacesChildrenAddedAtRunTimeByTheNextFrame) {
  Build(Json::object());
  SceneObject* d = engine.CreateObject("D", &Find("/Canvas/List")->transform());
  d->AddComponent<RectTransform>()->sizeDelta = {100, 40};
  // No layout is requested here; the frame itself must notice the new child. D goes last, 5 below
  // C's bottom at 630, so it spans 585..625.
  engine.Frame(1.0 / 60);
  Check({{"D", {{770, 585}, {1150, 625}}}});
  // Switching B off gives back its height of 100 and one gap of 5, so C moves up by 105 to
  // 735..765, right below A.
  Find("/Canvas/List/B")->SetActive(false);
  engine.Frame(1.0 / 60);
  Check({{"C", {{770, 735}, {1150, 765}}}});
}

}  // namespace
}  // namespace platform::testing
