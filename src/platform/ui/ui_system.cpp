/*
 * Turns the live canvases into an ordered list of graphics, and pointer input into handler events.
 * Drawing and hit testing share one walk, run after the layouts are refreshed, so both see the
 * same rectangles, order and mask clips. PointerDown picks a press target and a drag target; later
 * moves and the release go to those until CancelPress clears them. The direct operations further
 * down send events to a given object without a raycast. The static queries read one process-wide
 * slot, held by the system constructed last.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/live.h"
#include "platform/ui/mask.h"
#include "platform/ui/slider.h"
#include "platform/ui/vertical_layout_group.h"

namespace platform {
namespace {
// Hands out a reference to the pointer itself, so the constructor and destructor can write the
// slot as well as read it.
UiSystem*& CurrentSlot() {
  static UiSystem* current = nullptr;
  return current;
}

std::string Named(const SceneObject& o) { return o.path(); }

// Where a component sits among its object's components (two of a kind on one object keep the
// order they were added in).
size_t IndexOn(const Component* c) {
  const auto& all = c->gameObject().components();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].get() == c) return i;
  return all.size();
}
}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  CurrentSlot() = this;
  engine_.AddService(this);
}

UiSystem::~UiSystem() {
  // A relaunch may already have replaced the engine this system was added to.
  if (Engine::TryGet() == &engine_) engine_.RemoveService(this);
  // A system constructed later has taken the slot over, and destroying this one must not clear it.
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

UiSystem* UiSystem::Current() { return CurrentSlot(); }

Vec2 UiSystem::ActiveScreenSize() { return CurrentSlot() ? CurrentSlot()->screen_ : Vec2(1920, 1080); }

const PointerEventData& UiSystem::CurrentPointer() {
  static const PointerEventData none;
  return CurrentSlot() ? CurrentSlot()->pointer_ : none;
}

void UiSystem::SetScreenSize(int width, int height) {
  // Each side is at least 1, so a 0 x 720 window is kept as 1 x 720 and later arithmetic never
  // meets an empty screen.
  screen_ = {float(std::max(width, 1)), float(std::max(height, 1))};
}

void UiSystem::OnSceneLoaded() { CancelPress(); }

// Forgets the press without sending a release, click or end of drag. The last pointer position
// stays.
void UiSystem::CancelPress() {
  pressed_ = false;
  dragging_ = false;
  pointer_.dragging = false;
  pressTarget_ = nullptr;
  dragTarget_ = nullptr;
}

// ---- drawing and hit testing --------------------------------------------------------------------

// visit(graphic, screenRect, clip, canvas, drawn) for every live graphic, back to front.
template <typename F>
void UiSystem::WalkCanvases(F&& visit) {
  // A member buffer reused by each walk. A visitor must not start another walk, which would clear
  // the list this one is going through.
  std::vector<Canvas*>& canvases = canvases_;
  canvases.clear();
  // Only outermost canvases start a walk. A nested canvas is reached as part of its root's tree,
  // so its graphics are not visited twice, and they carry the root's sort order.
  for (Canvas* cv : LiveOf<Canvas>())
    if (cv->isActiveAndEnabled() && RootCanvasOf(cv->gameObject()) == cv && engine_.Holds(cv->gameObject()))
      canvases.push_back(cv);
  // By sort order, then in scene order.
  std::sort(canvases.begin(), canvases.end(), [&](Canvas* a, Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return engine_.Precedes(a->gameObject(), b->gameObject());
  });
  UiRect screen{{0, 0}, screen_};
  for (size_t i = 0; i < canvases.size(); ++i) {
    Canvas* cv = canvases[i];
    WalkGraphics(cv->gameObject(), FrameOf(cv->gameObject()), screen, cv, visit);
  }
}

template <typename F>
void UiSystem::WalkGraphics(SceneObject& o, const UiFrame& f, const UiRect& clip, Canvas* canvas, F& visit) {
  UiRect rect = f.ScreenRect();
  auto* mask = o.GetComponent<Mask>();
  bool masking = mask && mask->isActiveAndEnabled();
  // Registered types say what a component is without dynamic_cast, which compares type names as
  // strings on every miss.
  const TypeDesc* graphicType = TypeRegistry::Of<Graphic>();
  // The object's own graphics come before its children's, so children are drawn over them and
  // later siblings over earlier ones.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->type()->IsA(graphicType)) continue;
    auto* g = static_cast<Graphic*>(c);
    // A mask graphic that is not shown is still visited, with drawn false: DrawList leaves it out,
    // but RaycastAll can still hit it.
    if (g->isActiveAndEnabled()) visit(g, rect, clip, canvas, !masking || mask->showMaskGraphic);
  }
  // The mask narrows the clip for the children only; its own graphics above were visited with the
  // outer clip. Nested masks narrow it further at each level.
  UiRect inner = masking ? clip.Intersect(rect) : clip;
  for (Transform* ch : o.transform().children()) {
    SceneObject& c = ch->gameObject();
    if (c.activeInHierarchy()) WalkGraphics(c, ChildFrame(f, c), inner, canvas, visit);
  }
}

// The returned list is a member and is rebuilt by the next call, so callers should not keep the
// reference or its pointers across frames.
const std::vector<UiDrawItem>& UiSystem::DrawList() {
  RefreshLayouts();
  drawList_.clear();
  WalkCanvases([&](Graphic* g, const UiRect& rect, const UiRect& clip, Canvas* canvas, bool drawn) {
    if (drawn) drawList_.push_back({g, rect, clip, canvas->sortOrder, canvas});
  });
  return drawList_;
}

template <typename T>
const std::vector<T*>& UiSystem::ActiveInScene(const std::vector<T*>& live, std::vector<T*>& out) {
  out.clear();
  for (T* c : live)
    if (c->isActiveAndEnabled() && engine_.Holds(c->gameObject())) out.push_back(c);
  // The live lists have no particular order, so sorting makes the result repeatable: scene order
  // between objects, then component order within one object.
  std::sort(out.begin(), out.end(), [&](T* a, T* b) {
    return &a->gameObject() != &b->gameObject() ? engine_.Precedes(a->gameObject(), b->gameObject())
                                                : IndexOn(a) < IndexOn(b);
  });
  return out;
}

const std::vector<Slider*>& UiSystem::ActiveSliders() { return ActiveInScene(LiveOf<Slider>(), sliders_); }
const std::vector<Dropdown*>& UiSystem::ActiveDropdowns() { return ActiveInScene(LiveOf<Dropdown>(), dropdowns_); }

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 p) {
  RefreshLayouts();
  std::vector<Graphic*> hits;
  WalkCanvases([&](Graphic* g, const UiRect& rect, const UiRect& clip, Canvas*, bool) {
    if (g->raycastTarget && rect.Contains(p) && clip.Contains(p)) hits.push_back(g);
  });
  // The walk runs back to front; reversed, the topmost graphic comes first, which is the one
  // Raycast returns.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Graphic* UiSystem::Raycast(Vec2 p) {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front();
}

void UiSystem::RefreshLayouts() {
  const std::vector<VerticalLayoutGroup*>& groups = ActiveInScene(VerticalLayoutGroup::Live(), groups_);
  // A layout is the same for the same inputs: with no group changed since the last pass, the
  // pass would write what is already there.
  bool changed = groups != laidOut_;
  // The check stops at the first changed group, and is skipped when the list itself differs
  // because a group was added, removed, disabled or reordered.
  for (size_t i = 0; !changed && i < groups.size(); ++i) changed = groups[i]->ChangedSinceRemembered();
  if (!changed) return;
  // Inner groups first, so that fitted heights are known when the outer ones stack them; then
  // outer first, so that inner groups lay out at the widths the outer ones gave them.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->LayoutNow();
  if (groups.size() > 1)
    for (auto* g : groups) g->LayoutNow();
  // Remembered only after both passes, so the next comparison is made against the settled layout
  // and not a half-finished one.
  for (auto* g : groups) g->Remember();
  laidOut_ = groups;
}

// ---- pointer ------------------------------------------------------------------------------------

SceneObject* UiSystem::HandlerAbove(SceneObject* from, bool drag) {
  // Climbs from the object itself to the root. A disabled handler is passed over, but a Selectable
  // that is merely not interactable still takes the press, so it does not fall through to a
  // parent.
  for (SceneObject* o = from; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    for (auto& c : o->components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->isActiveAndEnabled() && (drag ? h->HandlesDrag() : h->HandlesPress())) return o;
    }
  }
  return nullptr;
}

void UiSystem::Deliver(SceneObject* target, void (PointerHandler::*fn)(const PointerEventData&),
                       const PointerEventData& e) {
  if (!target) return;
  // Stored before any handler runs, so that methods bound in scene data read this same event
  // through CurrentPointer.
  pointer_ = e;
  // A handler may add components to the object; those join from the next event.
  std::vector<Ref<Component>> now;
  for (auto& c : target->components())
    if (dynamic_cast<PointerHandler*>(c.get())) now.emplace_back(c.get());
  for (auto& r : now) {
    Component* c = r.get();
    // An earlier handler in this loop may have destroyed or disabled this component, hence the
    // fresh check just before the call.
    if (!c || !c->isActiveAndEnabled()) continue;
    (dynamic_cast<PointerHandler*>(c)->*fn)(e);
  }
}

void UiSystem::PointerDown(Vec2 p) {
  // A second press without a release first finishes the earlier one at its last position, so its
  // target still gets its release.
  if (pressed_) PointerUp(pointer_.position);
  Graphic* g = Raycast(p);
  SceneObject* hit = g ? &g->gameObject() : nullptr;
  pressTarget_ = HandlerAbove(hit, false);
  // Both targets come from the same hit but can be different objects, such as a button inside a
  // drag area.
  dragTarget_ = HandlerAbove(hit, true);
  pressed_ = true;
  dragging_ = false;
  PointerEventData e{p, {0, 0}, p, false};
  // Deliver stores the event only when there is a target, so a press on empty space has to be
  // recorded here.
  pointer_ = e;
  Deliver(pressTarget_.get(), &PointerHandler::OnPointerDown, e);
}

void UiSystem::PointerMove(Vec2 p) {
  PointerEventData e = pointer_;
  // Taken before the position is overwritten; from (10, 10) to (14, 10) the delta is (4, 0).
  e.delta = p - pointer_.position;
  e.position = p;
  pointer_ = e;
  if (!pressed_) return;
  // Distance is measured from where the press began, so many small moves add up to a drag. Once
  // begun, it lasts until the release, even if the pointer returns.
  if (!dragging_ && dragTarget_.get() && glm::length(p - e.pressPosition) >= kDragThreshold) {
    // A drag that another object takes ends the press: no click comes of it.
    if (pressTarget_.get() != dragTarget_.get()) {
      Deliver(pressTarget_.get(), &PointerHandler::OnPointerUp, e);
      pressTarget_ = nullptr;
    }
    dragging_ = true;
    e.dragging = true;
    Deliver(dragTarget_.get(), &PointerHandler::OnBeginDrag, e);
  }
  // The move that begins a drag also sends its first OnDrag, right after OnBeginDrag.
  if (dragging_) Deliver(dragTarget_.get(), &PointerHandler::OnDrag, e);
}

void UiSystem::PointerUp(Vec2 p) {
  if (!pressed_) return;
  // A release at a new point counts as a move first. That move may begin a drag and drop the press
  // target, which is why the target is read afterwards.
  if (p != pointer_.position) PointerMove(p);
  PointerEventData e = pointer_;
  e.delta = {0, 0};
  SceneObject* press = pressTarget_.get();
  if (press) {
    Deliver(press, &PointerHandler::OnPointerUp, e);
    Graphic* g = Raycast(p);
    // A click needs the release to land on a graphic whose nearest press handler is the pressed
    // object. Sliding off a button before letting go therefore gives a release without a click.
    if (g && HandlerAbove(&g->gameObject(), false) == press) Deliver(press, &PointerHandler::OnPointerClick, e);
  }
  if (dragging_) Deliver(dragTarget_.get(), &PointerHandler::OnEndDrag, e);
  CancelPress();
  pointer_.position = p;
}

// ---- direct operations --------------------------------------------------------------------------

UiRect UiSystem::ScreenRectOf(const SceneObject& o) {
  RefreshLayouts();
  // The full qualification reaches the free function; the bare name would find this method again
  // and recurse without end.
  return ::platform::ScreenRectOf(o);
}

Vec2 UiSystem::ScreenCenterOf(const SceneObject& o) { return ScreenRectOf(o).center(); }

// An empty result means success; otherwise the text names the first obstacle found.
UiResult UiSystem::Clickable(const SceneObject& o) const {
  if (!o.activeInHierarchy()) return {Named(o) + " is not active"};
  auto* b = o.GetComponent<Button>();
  if (!b) return {Named(o) + " has no Button"};
  if (!b->enabled()) return {"the Button of " + Named(o) + " is disabled"};
  if (!b->interactable) return {"the Button of " + Named(o) + " is not interactable"};
  return {};
}

SceneObject* UiSystem::PressTargetAt(Vec2 p, bool drag) {
  Graphic* g = Raycast(p);
  return g ? HandlerAbove(&g->gameObject(), drag) : nullptr;
}

// Sends the same press, release and click as a real pointer would, aimed at the centre. No raycast
// is made, so a button that is covered or clipped is clicked as well.
UiResult UiSystem::Click(SceneObject& o) {
  if (UiResult r = Clickable(o); !r) return r;
  Vec2 c = ScreenCenterOf(o);
  PointerEventData e{c, {0, 0}, c, false};
  Deliver(&o, &PointerHandler::OnPointerDown, e);
  Deliver(&o, &PointerHandler::OnPointerUp, e);
  Deliver(&o, &PointerHandler::OnPointerClick, e);
  return {};
}

// Sends only the press and leaves pressed_ alone, so a later PointerMove or PointerUp does not
// continue it; Up is its counterpart. The handler may sit on a parent, while the position is the
// centre of the given object.
UiResult UiSystem::Down(SceneObject& o) {
  if (!o.activeInHierarchy()) return {Named(o) + " is not active"};
  SceneObject* t = HandlerAbove(&o, false);
  if (!t) return {"nothing at " + Named(o) + " takes presses"};
  Vec2 c = ScreenCenterOf(o);
  Deliver(t, &PointerHandler::OnPointerDown, {c, {0, 0}, c, false});
  return {};
}

UiResult UiSystem::Up(SceneObject& o) {
  if (!o.activeInHierarchy()) return {Named(o) + " is not active"};
  SceneObject* t = HandlerAbove(&o, false);
  if (!t) return {"nothing at " + Named(o) + " takes presses"};
  Vec2 c = ScreenCenterOf(o);
  Deliver(t, &PointerHandler::OnPointerUp, {c, {0, 0}, c, false});
  return {};
}

// Drags from left to right through the middle of the rectangle in n equal steps; with 0 steps only
// the begin and end events are sent.
UiResult UiSystem::Drag(SceneObject& o, int n) {
  if (n < 0) return {"a drag needs 0 or more steps"};
  if (!o.activeInHierarchy()) return {Named(o) + " is not active"};
  SceneObject* t = HandlerAbove(&o, true);
  if (!t) return {"nothing at " + Named(o) + " takes drags"};
  UiRect r = ScreenRectOf(o);
  // Stay clear of the edges so that every position is inside the rectangle.
  float x0 = r.min.x + r.size().x * 0.1f, x1 = r.max.x - r.size().x * 0.1f;
  float y = r.center().y;
  PointerEventData e{{x0, y}, {0, 0}, {x0, y}, true};
  // A handler may destroy the object during the drag; the handle then gives null and Deliver does
  // nothing.
  Ref<SceneObject> target = t;
  Deliver(target.get(), &PointerHandler::OnBeginDrag, e);
  for (int i = 1; i <= n; ++i) {
    // For a rectangle from x = 0 to 200 and n = 4, x0 is 20 and x1 is 180, so the steps land on
    // 60, 100, 140 and 180.
    Vec2 p{x0 + (x1 - x0) * float(i) / float(n), y};
    e.delta = p - e.position;
    e.position = p;
    Deliver(target.get(), &PointerHandler::OnDrag, e);
  }
  e.delta = {0, 0};
  Deliver(target.get(), &PointerHandler::OnEndDrag, e);
  return {};
}

Button* UiSystem::FindButtonCalling(std::string_view type, std::string_view method, const std::string* argText) {
  Button* found = nullptr;
  engine_.ForEachComponent(
      [&](Component* c) {
        auto* b = dynamic_cast<Button*>(c);
        // Buttons that could not be pressed now are passed over, so another button with the same
        // binding can be found instead.
        if (!b || !b->IsInteractable()) return true;
        for (auto& binding : b->onClick.bindings())
          if (binding.Calls(type, method, argText)) {
            found = b;
            // Returning false ends the search at the first match; true moves on to the next
            // component.
            return false;
          }
        return true;
      },
      false);
  return found;
}

}  // namespace platform
