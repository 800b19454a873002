/*
 * Puts the translation of key on the text beside it, at creation and on a language change while
 * enabled. With no manager or no translation the text stays as it is.
 */
#include "menus/localized_text.h"

#include "menus/localization_manager.h"

namespace {
LocalizationManager* Manager() { return LocalizationManager::instance.get().get(); }
}  // namespace

void LocalizedText::OnCreate() {
  m_text = gameObject().GetComponent<platform::Text>();
  // Kept before the first translation overwrites it.
  if (auto* t = m_text.get()) authored_ = t->text;
  created_ = true;
  OnLanguageChange();
  if (LocalizationManager* m = Manager()) lastSavedLanguage = m->currentLanguage;
}

const std::string& LocalizedText::authoredText() const {
  static const std::string none;
  if (created_) return authored_;
  auto* t = gameObject().GetComponent<platform::Text>();
  return t ? t->text : none;
}

void LocalizedText::OnEnable() {
  // The listener checks this reference when called, so it does nothing once the object is gone.
  platform::Ref<LocalizedText> self = this;
  listener_ = LocalizationManager::onLanguageChange.get().AddListener([self] {
    if (LocalizedText* t = self.get()) t->OnLanguageChange();
  });
  // Catches up on a change made while disabled, when no listener was registered.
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
  if (!s.empty()) menu_ui::SetText(m_text, s);
}
