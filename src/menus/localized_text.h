// A UI text shown in the chosen language: it looks its key up at creation and again at every
// language change while enabled (and when enabled after a change it missed).
#pragma once

#include <string>

#include "platform/ui/text.h"

#include "menus/menu_ui.h"
#include "platform/ui/ui_event.h"

namespace game {

class LocalizedText final : public platform::Component {
 public:
  std::string key;
  menu_ui::TextRef m_text;
  int lastSavedLanguage = 0;

  static void Describe(platform::TypeInfo<LocalizedText>& t) {
    t.field("key", &LocalizedText::key)
        .field("m_text", &LocalizedText::m_text)
        .field("lastSavedLanguage", &LocalizedText::lastSavedLanguage);
    t.method("OnLanguageChange", &LocalizedText::OnLanguageChange);
  }

  void OnLanguageChange();
  // The text the scene data wrote, before any language replaced it.
  const std::string& authoredText() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::UiEvent::ListenerId listener_ = 0;
  bool created_ = false;
  std::string authored_;
};

}  // namespace game
