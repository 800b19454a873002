// Dropdown: one choice out of a list of option texts. Without a pop-up list on this platform, a
// click moves to the next option (wrapping round); code and scripts set the value directly.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Dropdown final : public Selectable {
 public:
  Dropdown();
  ~Dropdown() override;

  std::vector<std::string> options;
  Ref<Text> captionText;  // shows the chosen option
  UiEventT<int> onValueChanged;

  static void Describe(TypeInfo<Dropdown>& t) {
    t.base<Selectable>()
        .field("options", &Dropdown::options)
        .field("captionText", &Dropdown::captionText)
        .field("value", &Dropdown::value_)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .method("SetValue", &Dropdown::SetValue)
        .method("RefreshShownValue", &Dropdown::RefreshShownValue);
  }

  // As stored: scene data and scripts may hold an index past the options.
  int value() const { return value_; }
  // Clamps to the options; refreshes the caption and runs onValueChanged when the value changed.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& more);
  void ClearOptions();

  void OnPointerClick(const PointerEventData&) override;

 protected:
  void OnCreate() override { RefreshShownValue(); }

 private:
  int Clamped(int v) const;
  int value_ = 0;
};

}  // namespace platform
