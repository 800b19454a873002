/*
 * Translates a code text before a manager exists by loading the catalogues itself, and puts code
 * texts on UI texts through the usual lookup.
 */
#include "menus/game_texts.h"

#include "menus/localization_manager.h"
#include "menus/localized_text.h"

namespace game {

std::string LocalizeBeforeScene(const GameText& text, const std::filesystem::path& contentDir) {
  if (LocalizationManager::instance.get().get()) return Localize(text);
  std::string s;
  const LocalizationData table = LocalizationData::Load(contentDir);
  if (const LocalizationItem* item = table.Find(text.key)) {
    const size_t language = size_t(LocalizationManager::StartLanguage());
    if (language < item->values.size()) s = item->values[language];
  }
  // Still empty when the key is absent, its translation is blank or the language has no slot.
  return s.empty() ? std::string(text.english) : s;
}

void SetLocalizedText(platform::Text* target, const GameText& text) {
  if (!target) return;
  if (auto* localized = target->gameObject().GetComponent<LocalizedText>()) localized->key = text.key;
  target->text = Localize(text);
}

}  // namespace game
