// Slider: a value between a minimum and a maximum, set by code or by pressing and dragging along
// the slider's rectangle. Optional fill and handle rectangles follow the value through their anchors.
#pragma once

#include "platform/engine/handle.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

SB_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider final : public Selectable {
 public:
  Slider();
  ~Slider() override;

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEventT<float> onValueChanged;

  static void Describe(TypeInfo<Slider>& t) {
    t.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::SetValue);
  }

  float value() const { return value_; }
  // Clamps to the range (and rounds with wholeNumbers); runs onValueChanged when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override { SetFromPointer(e.position); }
  void OnDrag(const PointerEventData& e) override { SetFromPointer(e.position); }

 protected:
  void OnCreate() override;

 private:
  float Clamped(float v) const;
  void SetFromPointer(Vec2 screenPx);
  void UpdateVisuals();

  float value_ = 0;
};

}  // namespace platform
