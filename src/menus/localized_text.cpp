/*
 * Writes the translation of a key into a UI text, and repeats the lookup on each language-change
 * event while the component is enabled. Without a manager the text is left alone.
 */
#include "menus/localized_text.h"

#include "menus/localization_manager.h"

namespace {
LocalizationManager* Manager() { return LocalizationManager::instance.get().get(); }
}  // namespace

void LocalizedText::OnCreate() {
  m_text = gameObject().GetComponent<platform::Text>();
  OnLanguageChange();
  if (LocalizationManager* m = Manager()) lastSavedLanguage = m->currentLanguage;
}

void LocalizedText::OnEnable() {
  platform::Ref<LocalizedText> self = this;
  // The listener holds a Ref and tests it at call time instead of using a bare this pointer.
  listener_ = LocalizationManager::onLanguageChange.get().AddListener([self] {
    if (LocalizedText* t = self.get()) t->OnLanguageChange();
  });
  if (LocalizationManager* m = Manager(); m && lastSavedLanguage != m->currentLanguage) OnLanguageChange();
}

void LocalizedText::OnDisable() {
  LocalizationManager::onLanguageChange.get().RemoveListener(listener_);
  listener_ = 0;
}

void LocalizedText::OnLanguageChange() {
  LocalizationManager* m = Manager();
  if (!m) return;
  const std::string s = m->GetLocalizedData(key);
  // An empty result means the table has no entry, so the text already on screen stays.
  if (!s.empty()) menu_ui::SetText(m_text, s);
}
