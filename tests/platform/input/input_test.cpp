/*
 * Feeds raw key, stick and pointer events to an Input and steps an Engine to see what game code
 * would read. Events wait until the next engine frame; only then do the static readers such as
 * GetKey, GetAxis and GetTouch show them. Most tests therefore feed, call Frame and read, and run
 * a further frame to see one-frame states end. The readers are static and answer from the current
 * Input, which the fixture creates after its engine.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace {

using namespace platform;

class InputTest : public ::testing::Test {
 protected:
  void Frame() { engine.Frame(1.0 / 60); }

  // The order matters: the input is built after the engine and destroyed before it.
  Engine engine;
  Input input;
};

TEST_F(InputTest, KeyIsDownForOneFrameThenHeldThenUp) {
  input.SetKey("W", true);
  EXPECT_FALSE(Input::GetKey("W"));  // nothing changes before the frame reads it
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("W"));
  EXPECT_TRUE(Input::GetKey("w"));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown("W"));
  EXPECT_TRUE(Input::GetKey("W"));
  input.SetKey("W", false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp("W"));
  EXPECT_FALSE(Input::GetKey("W"));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp("W"));
}

TEST_F(InputTest, PressAndReleaseInOneFrameStillShowBoth) {
  input.SetKey("P", true);
  input.SetKey("P", false);
  // Each frame shows at most one change of a key, so these four events take four frames to come
  // out and the fifth shows the key at rest. No tap is lost or merged.
  input.SetKey("P", true);  // a second tap before anything was read
  input.SetKey("P", false);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    Frame();
    // Edges are written first, then + for held or - for not held, so "down+" is a key pressed in
    // this frame.
    seen.push_back(std::string(Input::GetKeyDown("P") ? "down" : "") + (Input::GetKeyUp("P") ? "up" : "") +
                   (Input::GetKey("P") ? "+" : "-"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"down+", "up-", "down+", "up-", "-"}));
}

TEST_F(InputTest, KeyNamesAreCaseFreeWithTheirLongForms) {
  // Keys are fed under one spelling and asked for under another: UpArrow answers to Up, ESC to
  // Escape and Alpha1 to 1.
  for (const char* fed : {"UpArrow", "ESC", "Alpha1", "space", "F12"}) input.SetKey(fed, true);
  Frame();
  for (const char* asked : {"Up", "Escape", "1", "Space", "f12"}) EXPECT_TRUE(Input::GetKey(asked)) << asked;
  EXPECT_FALSE(Input::GetKey("Down"));
}

struct AxisCase {
  const char* name;
  std::vector<const char*> keys;
  float stickX, stickY;
  float horizontal, vertical;
};

// Joining the fixture with the parameter gives every case a fresh engine and input, so no key or
// stick value carries over.
class AxisTest : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisTest, ReadsKeysAndStick) {
  for (const char* k : GetParam().keys) input.SetKey(k, true);
  input.SetGamepadAxis("LeftStickX", GetParam().stickX);
  input.SetGamepadAxis("LeftStickY", GetParam().stickY);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), GetParam().horizontal);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), GetParam().vertical);
}

// Opposite keys cancel to 0. Stick values of 0.1 and -0.15 read as 0, while 0.3 passes through
// unscaled, and 3 and -2 are clamped to 1 and -1. In the last case A gives -1 over the stick's
// 0.6, but no vertical key is down, so that axis keeps the stick's 0.3.
INSTANTIATE_TEST_SUITE_P(
    Input, AxisTest,
    ::testing::Values(AxisCase{"Nothing", {}, 0, 0, 0, 0}, AxisCase{"D", {"D"}, 0, 0, 1, 0},
                      AxisCase{"LeftArrow", {"Left"}, 0, 0, -1, 0}, AxisCase{"WAndS", {"W", "S"}, 0, 0, 0, 0},
                      AxisCase{"UpAndA", {"Up", "A"}, 0, 0, -1, 1}, AxisCase{"Stick", {}, 0.5f, -0.75f, 0.5f, -0.75f},
                      AxisCase{"StickDeadZone", {}, 0.1f, -0.15f, 0, 0}, AxisCase{"StickPastTheEnd", {}, 3, -2, 1, -1},
                      AxisCase{"KeyBeatsSmallerStick", {"A"}, 0.6f, 0.3f, -1, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, OverrideHoldsUntilChangedOrCleared) {
  // D stays down throughout and would read 1, so the values below show the override winning, and
  // the 1 after clearing shows the key was still tracked underneath.
  input.SetKey("D", true);
  input.SetAxisOverride("Horizontal", -0.25f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);
  input.SetAxisOverride("Horizontal", 0.5f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  input.ClearAxisOverride("Horizontal");
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  input.SetAxisOverride("Steering", 0.3f);  // any name may be driven
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Steering"), 0.3f);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
  Log::Clear();
  Frame();
  EXPECT_EQ(Input::GetAxis("Jump"), 0);
  EXPECT_EQ(Input::GetAxis("Jump"), 0);
  int lines = 0;
  // Each match adds 1, so two reads of the unknown axis must leave a single line.
  for (auto& l : Log::Lines()) lines += l.text.find("no axis named \"Jump\"") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(InputTest, MouseAxesFollowPointerMovementPerFrame) {
  input.PointerDown(100, 100);
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X New"), 0);  // a press is not a movement
  input.PointerMove(130, 90);
  input.PointerMove(150, 80);
  Frame();
  // Moves within a frame add up: x goes 100, 130, 150 for +50 and y goes 100, 90, 80 for -20, each
  // then scaled by the sensitivity.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X New"), 50 * input.pointerSensitivity);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y New"), -20 * input.pointerSensitivity);
  EXPECT_EQ(Input::mousePosition(), Vec3(150, 80, 0));
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X New"), 0);
  EXPECT_EQ(Input::GetAxis("Mouse Y New"), 0);
}

TEST_F(InputTest, PrimaryPointerIsMouseButtonAndTouchZero) {
  input.PointerDown(10, 20);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(10, 20));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  input.PointerMove(15, 20);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the position in the frame before: 10 to 15 in x.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 0));
  input.PointerUp(15, 25);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);  // an ending touch is still counted in its last frame
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // A release carries its own movement, here y from 20 to 25.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 5));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);  // the default for a missing touch
}

TEST_F(InputTest, ATapWithinOneFrameIsPressedThenReleased) {
  input.PointerDown(5, 5);
  // As with keys, the release is held back a frame. Were both shown at once, code that asks
  // whether the button is held would miss the tap.
  input.PointerUp(5, 5);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ListenersHearPointerEventsInOrder) {
  std::vector<std::string> heard;
  int id = input.AddPointerListener([&](const PointerEvent& e) {
    const char* type = e.type == PointerEvent::Type::Down ? "down" : e.type == PointerEvent::Type::Move ? "move" : "up";
    // The delta runs from the event before, not from the frame before: 10 to 14 is 4, then 14 to
    // 20 is 6.
    heard.push_back(std::string(type) + " " + std::to_string(int(e.position.x)) + " " + std::to_string(int(e.delta.x)));
  });
  int removing = 0;
  // Removes itself while being called, so the walk over the listeners must survive a change to the
  // list. The id is captured by reference because it is known only once AddPointerListener has
  // returned.
  removing = input.AddPointerListener([&](const PointerEvent&) { input.RemovePointerListener(removing); });
  input.PointerMove(1, 1);  // hovering is not reported
  input.PointerDown(10, 0);
  input.PointerMove(14, 0);
  input.PointerUp(20, 0);
  Frame();
  // A release may wait for the frame after its press, so a second frame is run before the list is
  // compared.
  Frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"down 10 0", "move 14 4", "up 20 6"}));
  input.RemovePointerListener(id);
  input.PointerDown(0, 0);
  Frame();
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  input.SetKey("A", true);
  input.PointerDown(3, 3);
  Frame();
  input.ReleaseAll();
  // The release reaches readers as ordinary up edges on the next frame, so code waiting for a key
  // or button to rise still sees it.
  Frame();
  EXPECT_TRUE(Input::GetKeyUp("A"));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::anyKey());
}

TEST(InputAbsent, ShortFormsAreNeutral) {
  // Only an engine exists here, so the static readers have no Input to ask and must answer with
  // neutral values.
  Engine engine;
  EXPECT_EQ(Input::Current(), nullptr);
  EXPECT_FALSE(Input::GetKey("W"));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vec3(0));
}

}  // namespace
