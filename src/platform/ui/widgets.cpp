/*
 * Gives the UI widgets their behaviour: a button that fires its click event, three widgets that
 * hold a value, and a layout that stacks children. In the slider, dropdown and toggle a setter
 * stores the value, refreshes what is shown and then raises onValueChanged, but only on a real
 * change; the WithoutNotify forms skip the event. The layout group measures its children, then
 * places them, and compares byte snapshots of its inputs to tell whether a new layout is due.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/live.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/vertical_layout_group.h"

namespace platform {

// Reads the enum as a grid of three columns, counted row by row from the top left, with y growing
// upwards. Value 5 is column 2, row 1, which gives {1, 0.5}.
Vec2 AnchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  return {float(i % 3) * 0.5f, 1.f - float(i / 3) * 0.5f};
}

// ---- button -------------------------------------------------------------------------------------

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

// ---- slider -------------------------------------------------------------------------------------

namespace {
int AxisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

Slider::Slider() { JoinLive(this); }
Slider::~Slider() { LeaveLive(this); }

// Accepts minValue and maxValue in either order. NaN is replaced first because std::clamp would
// let it through.
float Slider::Clamped(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clamped(v);
  // Compared after clamping, so pushing further past an end raises no event.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for swapped bounds: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) {
  // Without this, NaN would reach SetValue and move the slider to its lower bound.
  if (std::isnan(n)) return;
  SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f));
}

void Slider::OnCreate() {
  value_ = Clamped(value_);
  UpdateVisuals();
}

void Slider::SetFromPointer(Vec2 screenPx) {
  if (!IsInteractable()) return;
  UiRect r = ScreenRectOf(gameObject());
  int axis = AxisOf(direction);
  float length = r.size()[axis];
  if (length <= 0) return;
  // With the rectangle starting at 100 and 200 long, a pointer at 150 gives 0.25, or 0.75 when
  // reversed. Positions outside the rectangle are clamped by SetNormalizedValue.
  float t = (screenPx[axis] - r.min[axis]) / length;
  SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = AxisOf(direction);
  bool rev = Reversed(direction);
  // The fill spans from the starting end to the value by its anchors: at 0.25 reversed it covers
  // 0.75 to 1, and the handle sits at 0.75. The other axis keeps its anchors.
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin[axis] = rev ? 1 - n : 0;
    fill->anchorMax[axis] = rev ? 1 : n;
  }
  if (RectTransform* handle = handleRect.get()) handle->anchorMin[axis] = handle->anchorMax[axis] = rev ? 1 - n : n;
}

// ---- dropdown -----------------------------------------------------------------------------------

Dropdown::Dropdown() { JoinLive(this); }
Dropdown::~Dropdown() { LeaveLive(this); }

// The empty case is separate because std::clamp needs its upper bound, here -1, not to be below
// the lower one.
int Dropdown::Clamped(int v) const { return options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1); }

void Dropdown::SetValue(int v) {
  v = Clamped(v);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamped(v);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText.get();
  if (!caption) return;
  caption->text = value_ >= 0 && size_t(value_) < options.size() ? options[size_t(value_)] : std::string();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // The selection returns to 0 without an event, and the first option added afterwards becomes the
  // caption.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable() || options.empty()) return;
  // Each click steps to the next option and wraps: with three options, 2 goes to 0. With a single
  // option the value stays, so no event follows.
  SetValue((Clamped(value_) + 1) % int(options.size()));
}

// ---- toggle -------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  UpdateVisuals();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateVisuals();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateVisuals() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

// ---- vertical layout ----------------------------------------------------------------------------

namespace {
template <typename T>
void Append(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
}  // namespace

VerticalLayoutGroup::VerticalLayoutGroup() { JoinLive(this); }
VerticalLayoutGroup::~VerticalLayoutGroup() { LeaveLive(this); }

const std::vector<VerticalLayoutGroup*>& VerticalLayoutGroup::Live() { return LiveOf<VerticalLayoutGroup>(); }

// Collects the bytes of what LayoutNow reads, and of the child positions it writes, so a child
// moved from outside counts as a change too. Child addresses are included, which makes reordering
// visible. Because LayoutNow changes some of these values, Remember has to come after it, or the
// layout's own writes would look like a change.
std::string VerticalLayoutGroup::Inputs() const {
  const SceneObject& self = gameObject();
  std::string out;
  Append(out, FrameOf(self).rect.size());
  Append(out, padding);
  Append(out, spacing);
  Append(out, childAlignment);
  Append(out, expandChildWidth);
  Append(out, fitContentHeight);
  if (auto* own = self.GetComponent<RectTransform>()) Append(out, own->sizeDelta);
  for (Transform* ch : self.transform().children()) {
    const SceneObject& c = ch->gameObject();
    Append(out, &c);
    Append(out, c.activeSelf());
    auto* rt = c.GetComponent<RectTransform>();
    Append(out, rt);
    if (!rt) continue;
    Append(out, rt->anchorMin);
    Append(out, rt->anchorMax);
    Append(out, rt->pivot);
    Append(out, rt->sizeDelta);
    Append(out, rt->anchoredPosition);
  }
  return out;
}

// An empty snapshot means Remember has not run yet; Inputs itself is never empty.
bool VerticalLayoutGroup::ChangedSinceRemembered() const { return remembered_.empty() || Inputs() != remembered_; }
void VerticalLayoutGroup::Remember() { remembered_ = Inputs(); }

void VerticalLayoutGroup::LayoutNow() {
  SceneObject& self = gameObject();
  Vec2 size = FrameOf(self).rect.size();
  struct Item {
    RectTransform* rt;
    Vec2 size;
  };
  std::vector<Item> items;
  float total = 0;
  for (Transform* ch : self.transform().children()) {
    SceneObject& c = ch->gameObject();
    auto* rt = c.GetComponent<RectTransform>();
    if (!c.activeSelf() || !rt) continue;
    // Anchors that are apart add a share of the group's size. Once placed below, a child's anchors
    // coincide and sizeDelta alone is its size.
    Vec2 s = (rt->anchorMax - rt->anchorMin) * size + rt->sizeDelta;
    items.push_back({rt, s});
    total += s.y;
  }
  // Spacing goes only between items: three of height 30 with spacing 10 total 110. The test also
  // keeps size() - 1 from wrapping when there are none.
  if (items.size() > 1) total += spacing * float(items.size() - 1);
  if (fitContentHeight) {
    if (auto* own = self.GetComponent<RectTransform>()) {
      float wanted = total + float(padding.top + padding.bottom);
      // Adjusted by the difference, since sizeDelta is only the part of the height that the
      // anchors do not supply. The local size follows, so the alignment below finds no slack left.
      own->sizeDelta.y += wanted - size.y;
      size.y = wanted;
    }
  }
  Vec2 align = AnchorFraction(childAlignment);
  float innerW = size.x - float(padding.left + padding.right);
  float innerH = size.y - float(padding.top + padding.bottom);
  // The cursor is a distance down from the group's top. With innerH 200 and total 110, middle
  // alignment adds 45 to the top padding.
  float cursor = float(padding.top) + (innerH - total) * (1 - align.y);
  for (auto& [rt, s] : items) {
    float w = expandChildWidth ? innerW : s.x;
    float x = float(padding.left) + (innerW - w) * align.x;
    // Anchored at the group's top-left corner, so that the offsets read as distances from it.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = {w, s.y};
    // The position is that of the child's pivot, and y is negative going down. With the cursor at
    // 10, height 40 and pivot 0.5, y is -30.
    rt->anchoredPosition = {x + w * rt->pivot.x, -(cursor + s.y * (1 - rt->pivot.y))};
    cursor += s.y + spacing;
  }
}

}  // namespace platform
