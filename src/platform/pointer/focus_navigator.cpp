#include "platform/pointer/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {
FocusNavigator* gCurrent = nullptr;

// Reading order: rows from the top of the screen (y up, so higher first), then left to right.
// Centres within a few pixels of each other count as one row.
bool ReadsBefore(Vec2 a, Vec2 b) {
  constexpr float kRow = 8;
  if (std::fabs(a.y - b.y) > kRow) return a.y > b.y;
  return a.x < b.x;
}
}  // namespace

FocusNavigator::FocusNavigator(Engine& engine, Input& input, UiSystem& ui, Options options)
    : engine_(engine), input_(input), ui_(ui), options_(std::move(options)) {
  gCurrent = this;
  engine_.AddService(this);
}

FocusNavigator::~FocusNavigator() {
  if (Engine::TryGet() == &engine_) engine_.RemoveService(this);
  if (gCurrent == this) gCurrent = nullptr;
}

FocusNavigator* FocusNavigator::Current() { return gCurrent; }

bool FocusNavigator::Passive(const SceneObject& o) const {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    for (const std::string& name : options_.passiveRoots)
      if (t->gameObject().name() == name) return true;
  return false;
}

bool FocusNavigator::Reachable(Selectable& s) {
  if (!s.IsInteractable()) return false;
  SceneObject& o = s.gameObject();
  if (Passive(o)) return false;
  const UiRect r = ui_.ScreenRectOf(o);
  if (r.size().x <= 0 || r.size().y <= 0) return false;
  const Vec2 screen = ui_.screenSize();
  const Vec2 c = r.center();
  if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return false;  // scrolled or paged out of view
  // What a pointer at its centre would press: a panel laid over it takes the press instead.
  return ui_.PressTargetAt(c, dynamic_cast<Slider*>(&s) != nullptr) == &o;
}

std::vector<Selectable*> FocusNavigator::Candidates() {
  std::vector<Selectable*> out;
  engine_.ForEachComponent(
      [&](Component* c) {
        if (auto* s = dynamic_cast<Selectable*>(c); s && Reachable(*s)) out.push_back(s);
        return true;
      },
      false);
  std::stable_sort(out.begin(), out.end(), [&](Selectable* a, Selectable* b) {
    return ReadsBefore(ui_.ScreenCenterOf(a->gameObject()), ui_.ScreenCenterOf(b->gameObject()));
  });
  return out;
}

Selectable* FocusNavigator::MainAction(const std::vector<Selectable*>& candidates) const {
  for (const std::string& action : options_.mainActions) {
    const auto dot = action.find('.');
    if (dot == std::string::npos) {  // an object's name: a button bound by code
      for (Selectable* s : candidates)
        if (s->gameObject().name() == action) return s;
      continue;
    }
    const std::string type = action.substr(0, dot), method = action.substr(dot + 1);
    for (Selectable* s : candidates)
      if (auto* b = dynamic_cast<Button*>(s))
        for (const UiBinding& binding : b->onClick.bindings())
          if (binding.Calls(type, method)) return s;
  }
  return candidates.empty() ? nullptr : candidates.front();
}

Selectable* FocusNavigator::Toward(const std::vector<Selectable*>& candidates, Selectable& from, Vec2 d) {
  const Vec2 origin = ui_.ScreenCenterOf(from.gameObject());
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : candidates) {
    if (s == &from) continue;
    // To the nearest point of the widget, so that a wide button straight below counts as straight below.
    const UiRect r = ui_.ScreenRectOf(s->gameObject());
    const Vec2 nearest{std::clamp(origin.x, r.min.x, r.max.x), std::clamp(origin.y, r.min.y, r.max.y)};
    const Vec2 v = nearest - origin;
    const float along = v.x * d.x + v.y * d.y;
    const float across = std::fabs(v.x * d.y - v.y * d.x);
    if (along <= 1 || across > 2 * along) continue;  // not that way
    // Straight ahead beats nearer but off to the side.
    const float score = along + 2 * across;
    if (score < bestScore) bestScore = score, best = s;
  }
  return best;
}

bool FocusNavigator::Adjust(Selectable& s, int step) {
  if (auto* slider = dynamic_cast<Slider*>(&s)) {
    const float range = slider->maxValue - slider->minValue;
    const float by = slider->wholeNumbers ? 1.f : range / 10.f;
    slider->SetValue(slider->value() + float(step) * by);
    return true;
  }
  if (auto* dropdown = dynamic_cast<Dropdown*>(&s)) {
    const int n = int(dropdown->options.size());
    if (n > 0) dropdown->SetValue(((dropdown->value() + step) % n + n) % n);
    return true;
  }
  return false;
}

void FocusNavigator::Press(Selectable& s) {
  if (auto* b = dynamic_cast<Button*>(&s)) {
    b->Press();
  } else if (dynamic_cast<Dropdown*>(&s)) {
    Adjust(s, 1);
  } else if (auto* t = dynamic_cast<Toggle*>(&s)) {
    t->SetIsOn(!t->isOn());
  }
}

SceneObject* FocusNavigator::focused() {
  if (!shown_) return nullptr;
  SceneObject* o = focus_.get();
  if (!o) return nullptr;
  auto* s = o->GetComponent<Selectable>();
  return s && Reachable(*s) ? o : nullptr;
}

UiRect FocusNavigator::focusedRect() {
  SceneObject* o = focused();
  return o ? ui_.ScreenRectOf(*o) : UiRect{};
}

void FocusNavigator::OnInput() {
  // The pointer took over: the highlight goes until the keys are used again.
  if (input_.GetMouseButtonDown(0) || input_.touchCount() > 0) shown_ = false;
  const bool shift = input_.KeyHeld("LeftShift") || input_.KeyHeld("RightShift");
  const bool press = input_.KeyPressed("Return") || input_.KeyPressed("Space");
  const bool tab = input_.KeyPressed("Tab");
  Vec2 arrow{0, 0};
  if (input_.KeyPressed("Up"))
    arrow = {0, 1};
  else if (input_.KeyPressed("Down"))
    arrow = {0, -1};
  else if (input_.KeyPressed("Left"))
    arrow = {-1, 0};
  else if (input_.KeyPressed("Right"))
    arrow = {1, 0};
  if (!press && !tab && arrow.x == 0 && arrow.y == 0) return;

  const std::vector<Selectable*> candidates = Candidates();
  if (candidates.empty()) {  // nothing to focus: the keys belong to the game (driving)
    keysDrove_ = true;
    return;
  }

  Selectable* current = nullptr;
  if (SceneObject* o = focus_.get())
    if (auto* s = o->GetComponent<Selectable>();
        s && std::find(candidates.begin(), candidates.end(), s) != candidates.end())
      current = s;
  if (!current) {
    // A new screen: its main action takes the focus, and Return or Space presses it at once;
    // Space (the pad's A) is the handbrake too, so on a screen that comes up while the keys were
    // driving (a level's result panel) it only puts the frame there.
    current = MainAction(candidates);
    focus_ = &current->gameObject();
    shown_ = true;
    const bool pressNow = input_.KeyPressed("Return") || (input_.KeyPressed("Space") && !keysDrove_);
    keysDrove_ = false;
    if (pressNow && !tab && arrow.x == 0 && arrow.y == 0) Press(*current);
    return;
  }
  shown_ = true;
  keysDrove_ = false;
  if (press) {
    Press(*current);
    return;
  }
  if (tab) {
    auto it = std::find(candidates.begin(), candidates.end(), current);
    const auto i = size_t(it - candidates.begin()), n = candidates.size();
    focus_ = &candidates[shift ? (i + n - 1) % n : (i + 1) % n]->gameObject();
    return;
  }
  if (arrow.y == 0 && Adjust(*current, int(arrow.x))) return;
  if (Selectable* next = Toward(candidates, *current, arrow)) focus_ = &next->gameObject();
}

}  // namespace platform
