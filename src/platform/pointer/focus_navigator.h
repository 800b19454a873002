// Keyboard and gamepad focus for the UI: the widgets a pointer could press right now (active,
// interactable, not covered by a panel above them) take the focus in turn. The arrows move it to
// the nearest widget that way, Tab and Shift+Tab in reading order (top to bottom, left to right);
// Return, Enter and Space (the pad's A) press it. Left and Right change a focused slider by a
// step and a focused dropdown by one option. The first key on a screen puts the focus on its main
// action (the first of a listed set of bindings that a widget of the screen calls) and presses it
// when it is Return or Space, but not Space right after the keys were driving (it is the
// handbrake). Widgets under the passive roots (a level's driving controls) never take the focus,
// so the keys drive there. Escape is not handled here: each screen's back key does that.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Input;
class UiSystem;
class Selectable;

class FocusNavigator final : public EngineService {
 public:
  struct Options {
    // "Type.Method" of a click binding, or the name of a button bound by code; most wanted first.
    std::vector<std::string> mainActions;
    // Names of objects whose widgets never take the focus.
    std::vector<std::string> passiveRoots;
  };

  FocusNavigator(Engine& engine, Input& input, UiSystem& ui, Options options);
  ~FocusNavigator() override;
  FocusNavigator(const FocusNavigator&) = delete;
  FocusNavigator& operator=(const FocusNavigator&) = delete;

  static FocusNavigator* Current();

  // The widget with the focus, while it can still be pressed and the keys have been used since
  // the pointer last was; null otherwise (nothing is highlighted then).
  SceneObject* focused();
  // Its screen rectangle, for the highlight.
  UiRect focusedRect();

  // The widgets that can take the focus now, in reading order.
  std::vector<Selectable*> Candidates();

  void OnInput() override;
  void OnSceneLoaded() override { focus_ = Ref<SceneObject>(); }

 private:
  bool Reachable(Selectable& s);
  bool Passive(const SceneObject& o) const;
  Selectable* MainAction(const std::vector<Selectable*>& candidates) const;
  Selectable* Toward(const std::vector<Selectable*>& candidates, Selectable& from, Vec2 direction);
  bool Adjust(Selectable& s, int step);  // a slider or dropdown took Left / Right
  void Press(Selectable& s);

  Engine& engine_;
  Input& input_;
  UiSystem& ui_;
  Options options_;
  Ref<SceneObject> focus_;
  bool shown_ = false;
  bool keysDrove_ = false;  // the last keys found nothing to focus: they were driving
};

}  // namespace platform
