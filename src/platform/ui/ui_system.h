// The UI system: screen size, draw order and hit testing of the canvases, and pointer handling
// (press, release, click, drag). One per process state; the pointer router (platform/pointer)
// hands it the primary pointer through PointerDown / PointerMove / PointerUp, for the window and
// the automation driver alike. The direct operations on objects (Click, Down, Up, Drag) deliver
// events without hit testing, for tests of widgets.
//
// Screen positions are pixels with (0, 0) at the bottom-left and y up (see rect_transform.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Button;
class Canvas;
class Dropdown;
class Graphic;
class Slider;
class VerticalLayoutGroup;

// The outcome of a direct operation: empty error when it ran.
struct UiResult {
  std::string error;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// One graphic to draw, back to front.
struct UiDrawItem {
  Graphic* graphic;
  UiRect screenRect;
  UiRect clip;  // screen-space clip of the masks above it (the whole screen without one)
  int canvasSortOrder;
  Canvas* canvas;  // the root canvas it is drawn under
};

class UiSystem final : public EngineService {
 public:
  static constexpr float kDragThreshold = 10;  // pixels a press moves before it becomes a drag

  explicit UiSystem(Engine& engine = Engine::Get());
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* Current();
  // The current system's screen size, or 1920 x 1080 when there is none.
  static Vec2 ActiveScreenSize();
  // The pointer of the event being delivered (or of the last one).
  static const PointerEventData& CurrentPointer();

  void SetScreenSize(int width, int height);
  Vec2 screenSize() const { return screen_; }
  // A backend's y-down window position in this system's y-up screen pixels.
  Vec2 FromTopLeft(Vec2 windowPx) const { return {windowPx.x, screen_.y - windowPx.y}; }

  // ---- drawing and hit testing ----
  // Every active, enabled graphic of the active canvases, back to front: canvases by sort order
  // (scene order among equals), then the tree depth first, a parent before its children and
  // earlier siblings before later ones. Valid until the next call.
  const std::vector<UiDrawItem>& DrawList();
  // Raycast-target graphics under a screen point, topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 screenPx);
  Graphic* Raycast(Vec2 screenPx);
  bool IsOverUi(Vec2 screenPx) { return Raycast(screenPx) != nullptr; }
  // Positions the children of every active layout group (done before drawing and hit tests).
  void RefreshLayouts();
  // The active, enabled sliders and dropdowns of this system's scene, in scene order (widgets
  // built without graphics of their own get a default look). Valid until the next call.
  const std::vector<Slider*>& ActiveSliders();
  const std::vector<Dropdown*>& ActiveDropdowns();

  // ---- the primary pointer ----
  void PointerDown(Vec2 screenPx);
  void PointerMove(Vec2 screenPx);
  void PointerUp(Vec2 screenPx);
  bool pointerPressed() const { return pressed_; }
  bool dragging() const { return dragging_; }

  // ---- direct operations (the automation driver) ----
  UiRect ScreenRectOf(const SceneObject& o);
  Vec2 ScreenCenterOf(const SceneObject& o);
  // Press and release on the object, then its Button's click. Fails when the object is not active
  // in the hierarchy, has no Button, or the Button is disabled or not interactable.
  UiResult Click(SceneObject& o);
  // Why Click would fail on the object, without clicking.
  UiResult Clickable(const SceneObject& o) const;
  // What a real press at the point presses: the first object at or above the topmost raycast
  // graphic there that takes presses (or drags), or null.
  SceneObject* PressTargetAt(Vec2 screenPx, bool drag = false);
  // The object that takes the presses (or drags) meant for this one: itself or one above it.
  static SceneObject* PressTargetOf(SceneObject& o, bool drag = false) { return HandlerAbove(&o, drag); }
  // Press or release events of the object (or of the first object above it that takes presses),
  // with the pointer at its centre.
  UiResult Down(SceneObject& o);
  UiResult Up(SceneObject& o);
  // Begin-drag, n drag events moving left to right across the object's rectangle, end-drag.
  UiResult Drag(SceneObject& o, int n);
  // The first active, interactable button in scene order whose click binding calls
  // type.method ("*": any type), with that argument when one is given.
  Button* FindButtonCalling(std::string_view type, std::string_view method, const std::string* argText = nullptr);

  void OnRender() override { RefreshLayouts(); }
  void OnSceneLoaded() override;

 private:
  template <typename F>
  void WalkCanvases(F&& visit);
  template <typename F>
  void WalkGraphics(SceneObject& o, const UiFrame& f, const UiRect& clip, Canvas* canvas, F& visit);
  template <typename T>
  const std::vector<T*>& ActiveInScene(const std::vector<T*>& live, std::vector<T*>& out);
  static SceneObject* HandlerAbove(SceneObject* from, bool drag);
  void Deliver(SceneObject* target, void (PointerHandler::*fn)(const PointerEventData&), const PointerEventData& e);
  void CancelPress();

  Engine& engine_;
  Vec2 screen_{1920, 1080};
  PointerEventData pointer_;
  bool pressed_ = false;
  bool dragging_ = false;
  Ref<SceneObject> pressTarget_;
  Ref<SceneObject> dragTarget_;
  std::vector<VerticalLayoutGroup*> laidOut_;  // the groups of the last layout pass, in order
  // Kept between calls so that a frame allocates nothing.
  std::vector<Canvas*> canvases_;
  std::vector<UiDrawItem> drawList_;
  std::vector<Slider*> sliders_;
  std::vector<Dropdown*> dropdowns_;
  std::vector<VerticalLayoutGroup*> groups_;
};

}  // namespace platform
