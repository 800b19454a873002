// Event bindings from scene data: the right method with the right argument, clear errors when a
// binding cannot be loaded or cannot find what it names at run time.
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// A null arg leaves the "arg" key out altogether, which is how the cases below write a binding
// without an argument. The component is fixed to UiProbe, so cases that need another type or a
// missing key spell out their JSON.
Json Binding(const Json& target, const std::string& method, const Json& arg = Json()) {
  Json b = {{"target", target}, {"component", "UiProbe"}, {"method", method}};
  if (!arg.is_null()) b["arg"] = arg;
  return b;
}

// A probe at /Target and a button at /Canvas/Button whose click runs `onClick`.
Json ProbeAndButton(const Json& onClick) {
  Json button = Box("Button", {0, 0}, {200, 80}, Json::array({{{"type", "Button"}, {"onClick", onClick}}}));
  return Json::array(
      {{{"name", "Target"}, {"components", Json::array({{{"type", "UiProbe"}}})}}, CanvasWith(Json::array({button}))});
}

// One binding and the single entry it must leave in the probe's call list; name becomes the test's
// suffix.
struct BindingCase {
  const char* name;
  Json binding;
  const char* expectedCall;
};

class BindingCallTest : public UiTest, public ::testing::WithParamInterface<BindingCase> {};

// Goes the whole way from scene data through a click to the probe. The full call list is compared,
// so a second or stray call fails as well.
TEST_P(BindingCallTest, ClickCallsTheBoundMethodWithItsArgument) {
  Load(ProbeAndButton(Json::array({GetParam().binding})));
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  auto* probe = Get<UiProbe>("/Target");
  EXPECT_EQ(probe->calls, std::vector<std::string>{GetParam().expectedCall});
}

// A whole number written as 4.0 is accepted for an int parameter. The float case checks only that
// the call was made, since TakeFloat records no value in its entry. The live case names no object:
// the receiver is found by its component type.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BindingCallTest,
    ::testing::Values(BindingCase{"none", Binding("/Target", "Ping"), "Ping"},
                      BindingCase{"int", Binding("/Target", "TakeInt", 3), "TakeInt 3"},
                      BindingCase{"int_written_as_float", Binding("/Target", "TakeInt", 4.0), "TakeInt 4"},
                      BindingCase{"float", Binding("/Target", "TakeFloat", 0.25), "TakeFloat"},
                      BindingCase{"string", Binding("/Target", "TakeString", "home"), "TakeString home"},
                      BindingCase{"bool", Binding("/Target", "TakeBool", true), "TakeBool true"},
                      BindingCase{"ref_form", Binding({{"ref", "/Target"}}, "Ping"), "Ping"},
                      BindingCase{"ref_naming_the_component",
                                  Binding({{"ref", "/Target"}, {"component", "UiProbe"}}, "Ping"), "Ping"},
                      BindingCase{"live_component_of_the_type", Binding({{"live", true}}, "TakeInt", 5), "TakeInt 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, FloatArgumentArrivesExactly) {
  Load(ProbeAndButton(Json::array({Binding("/Target", "TakeFloat", 0.25)})));
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  // 0.25 has an exact binary form, so going from JSON number to float loses nothing.
  EXPECT_FLOAT_EQ(Get<UiProbe>("/Target")->f, 0.25f);
}

// Both kinds of handler hang on the same event: bindings from data keep their list order, and
// listeners added by code come after them.
TEST_F(UiTest, BindingsRunInOrderThenCodeListeners) {
  Load(ProbeAndButton(Json::array({Binding("/Target", "TakeInt", 1), Binding("/Target", "TakeInt", 2)})));
  auto* probe = Get<UiProbe>("/Target");
  auto& onClick = Get<Button>("/Canvas/Button")->onClick;
  auto id = onClick.AddListener([&] { probe->calls.push_back("listener"); });
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeInt 1", "TakeInt 2", "listener"}));

  // Removing by id takes away the listener alone; the bindings must still fire.
  onClick.RemoveListener(id);
  probe->calls.clear();
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"TakeInt 1", "TakeInt 2"}));
}

TEST_F(UiTest, AThrowingMethodIsLoggedAndTheRestStillRun) {
  // Boom comes first, so Ping in the call list proves that the exception did not end the run. Boom
  // throws without recording itself, which leaves Ping as the only entry.
  Load(ProbeAndButton(Json::array({Binding("/Target", "Boom"), Binding("/Target", "Ping")})));
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  EXPECT_EQ(Get<UiProbe>("/Target")->calls, std::vector<std::string>{"Ping"});
  EXPECT_TRUE(Log::Contains("boom"));
}

// ---- load errors --------------------------------------------------------------------------------

struct LoadErrorCase {
  const char* name;
  Json binding;
  const char* fragment;
};

// Bindings that must be refused while loading, before any click. Each case holds one fault and a
// piece of the message expected for it.
class BindingLoadErrorTest : public UiTest, public ::testing::WithParamInterface<LoadErrorCase> {};

TEST_P(BindingLoadErrorTest, NamesTheProblemAndTheField) {
  auto errors = LoadErrors(ProbeAndButton(Json::array({GetParam().binding})));
  // Exactly one error: a single fault must not set off follow-up messages.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().fragment), std::string::npos) << errors[0];
  // The message must also say which entry of the list is at fault, here index 0.
  EXPECT_NE(errors[0].find("onClick[0]"), std::string::npos) << errors[0];
}

// The argument's kind is checked against the method's parameter at load time: 2.5 is refused for
// an int although 4.0 passes above, and Ping refuses any argument. A live target must be exactly
// {"live": true}, so the number 1 or an added ref is an error.
INSTANTIATE_TEST_SUITE_P(
    Content, BindingLoadErrorTest,
    ::testing::Values(
        LoadErrorCase{"unknown_method", Binding("/Target", "Nope"), "UiProbe has no method \"Nope\""},
        LoadErrorCase{"unknown_type",
                      {{"target", "/Target"}, {"component", "NoSuchType"}, {"method", "Ping"}},
                      "unknown component type \"NoSuchType\""},
        LoadErrorCase{"wrong_argument_kind", Binding("/Target", "TakeInt", "three"), "takes an int argument"},
        LoadErrorCase{"fractional_int", Binding("/Target", "TakeInt", 2.5), "takes an int argument"},
        LoadErrorCase{"argument_to_none", Binding("/Target", "Ping", 1), "takes no argument"},
        LoadErrorCase{"missing_argument", Binding("/Target", "TakeString"), "needs a string \"arg\""},
        LoadErrorCase{"missing_target", {{"component", "UiProbe"}, {"method", "Ping"}}, "needs a \"target\""},
        LoadErrorCase{"target_names_nothing", Binding("/Nowhere", "Ping"), "\"/Nowhere\" names nothing"},
        LoadErrorCase{"live_not_true", Binding({{"live", 1}}, "Ping"), "a live target is written {\"live\": true}"},
        LoadErrorCase{"live_with_a_path", Binding({{"live", true}, {"ref", "/Target"}}, "Ping"),
                      "a live target is written"},
        LoadErrorCase{"unknown_key",
                      {{"target", "/Target"}, {"component", "UiProbe"}, {"method", "Ping"}, {"args", 1}},
                      "unknown binding key \"args\""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- run-time errors ----------------------------------------------------------------------------

class BindingRuntimeErrorTest : public UiTest {
 protected:
  // The button starts with no bindings. Each test adds its own by code, which skips the load
  // checks and lets a broken binding get as far as the click.
  void SetUp() override { Load(ProbeAndButton(Json::array())); }
  // Clicks with one binding added by code; nothing may be called.
  void ClickWith(UiBinding b) {
    auto* button = Get<Button>("/Canvas/Button");
    button->onClick.AddBinding(std::move(b));
    // The click itself still succeeds; a failing binding shows up only in the log. A failed ASSERT
    // here leaves just this helper, so the caller's log checks run anyway.
    ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
    EXPECT_TRUE(Get<UiProbe>("/Target")->calls.empty());
  }
};

TEST_F(BindingRuntimeErrorTest, MissingMethodLogsAnError) {
  // The last field says where the binding came from, and the log must repeat it so the faulty
  // scene data can be found.
  ClickWith({Find("/Target"), "UiProbe", "Vanished", {}, "menu.json: /Canvas/Button"});
  EXPECT_TRUE(Log::Contains("UiProbe has no method \"Vanished\""));
  EXPECT_TRUE(Log::Contains("menu.json: /Canvas/Button"));
}

TEST_F(BindingRuntimeErrorTest, MissingComponentOnTheTargetLogsAnError) {
  // The target exists but lacks the component, so the message names the object's path.
  ClickWith({Find("/Canvas"), "UiProbe", "Ping", {}, ""});
  EXPECT_TRUE(Log::Contains("/Canvas has no UiProbe component"));
}

// The target has a UiProbe of its own, so its destruction is the only reason the call can fail.
// The binding must notice that the object is gone, and must not fall back on the probe at /Target.
TEST_F(BindingRuntimeErrorTest, DestroyedTargetLogsAnError) {
  UiBinding b{Find("/Target"), "UiProbe", "Ping", {}, ""};
  SceneObject* other = engine.CreateObject("Other");
  other->AddComponent<UiProbe>();
  b.target = other;
  engine.Destroy(other);
  // Runs a frame between Destroy and the click, so that the removal is complete when the binding
  // looks for its target.
  engine.Frame(1.0 / 60);
  ClickWith(b);
  EXPECT_TRUE(Log::Contains("UiProbe.Ping: the target object is missing"));
}

TEST_F(BindingRuntimeErrorTest, MethodNeedingAnArgumentWithoutOneLogsAnError) {
  // The empty argument slot is caught when the event fires; the method must not run with a made-up
  // value such as 0.
  ClickWith({Find("/Target"), "UiProbe", "TakeInt", {}, ""});
  EXPECT_TRUE(Log::Contains("UiProbe.TakeInt needs an int argument"));
}

// A live binding finds its receiver when the event fires, so a report written in one file reaches
// a component of another; with no receiver alive the report goes nowhere, quietly.
TEST_F(UiTest, ALiveBindingFindsItsReceiverWhenTheEventFires) {
  Json button = Box("Button", {0, 0}, {200, 80},
                    Json::array({{{"type", "Button"}, {"onClick", {Binding({{"live", true}}, "Ping")}}}}));
  Load(Json::array({CanvasWith(Json::array({button}))}));
  auto* onClick = &Get<Button>("/Canvas/Button")->onClick;
  // Saving keeps the live form and does not turn it into the path of some object.
  EXPECT_EQ(CodecOf<UiEvent>()->Save(onClick)[0]["target"], (Json{{"live", true}}));
  // Nobody is there to receive this click, yet it counts as a click and logs nothing about the
  // binding.
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  EXPECT_FALSE(Log::Contains("UiProbe.Ping"));

  // The receiver appears only after loading and after a first click, so the lookup has to happen
  // anew at each firing.
  SceneObject* late = engine.CreateObject("LateReceiver");
  auto* probe = late->AddComponent<UiProbe>();
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  // One Ping, not two: the earlier click was dropped, not kept for later.
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});

  // From here on probe points to a destroyed component and must not be read; only the log is
  // checked.
  engine.Destroy(late);
  engine.Frame(1.0 / 60);
  ASSERT_TRUE(ui.Click(*Find("/Canvas/Button")));
  EXPECT_FALSE(Log::Contains("UiProbe.Ping"));
}

// ---- the driver's view of bindings --------------------------------------------------------------

TEST_F(UiTest, FindButtonCallingMatchesTypeMethodAndArgument) {
  // All three buttons call the same probe and differ in method, argument or interactable state.
  // Nothing is clicked; the test only asks which button would make a given call.
  Json one = Box("One", {-300, 0}, {100, 100},
                 Json::array({{{"type", "Button"}, {"onClick", {Binding("/Target", "TakeInt", 1)}}}}));
  Json two = Box("Two", {0, 0}, {100, 100},
                 Json::array({{{"type", "Button"}, {"onClick", {Binding("/Target", "TakeInt", 2)}}}}));
  Json off =
      Box("Off", {300, 0}, {100, 100},
          Json::array({{{"type", "Button"}, {"interactable", false}, {"onClick", {Binding("/Target", "Ping")}}}}));
  Load(Json::array({{{"name", "Target"}, {"components", Json::array({{{"type", "UiProbe"}}})}},
                    CanvasWith(Json::array({one, two, off}))}));

  // The wanted argument is passed as text through a pointer, and leaving it out accepts any
  // argument. "2.0" finds the button bound to 2, so the match is by number and not by spelling.
  // "*" stands for any component type.
  std::string arg2 = "2", arg2f = "2.0", arg3 = "3";
  // Buttons One and Two both fit when no argument is given; the first in the scene is returned.
  EXPECT_EQ(ui.FindButtonCalling("UiProbe", "TakeInt"), Get<Button>("/Canvas/One"));
  EXPECT_EQ(ui.FindButtonCalling("UiProbe", "TakeInt", &arg2), Get<Button>("/Canvas/Two"));
  EXPECT_EQ(ui.FindButtonCalling("*", "TakeInt", &arg2f), Get<Button>("/Canvas/Two"));
  EXPECT_EQ(ui.FindButtonCalling("UiProbe", "TakeInt", &arg3), nullptr);
  EXPECT_EQ(ui.FindButtonCalling("Other", "TakeInt"), nullptr);
  EXPECT_EQ(ui.FindButtonCalling("UiProbe", "Ping"), nullptr) << "a non-interactable button is not tapped";
}

TEST_F(UiTest, EventSavesItsBindingsForDumps) {
  Load(ProbeAndButton(Json::array({Binding("/Target", "TakeInt", 3)})));
  auto* button = Get<Button>("/Canvas/Button");
  Json saved = SaveFields(button->type(), button);
  // The target is written back as a path without the leading slash it was loaded with, and the
  // argument stays the number 3.
  EXPECT_EQ(saved["onClick"],
            Json::parse(R"([{"target": "Target", "component": "UiProbe", "method": "TakeInt", "arg": 3}])"));
}

}  // namespace
}  // namespace platform::testing
