#include "menus/game_texts.h"

#include "menus/localization_manager.h"
#include "menus/localized_text.h"

namespace {
constexpr GameText kAll[] = {
#define SB_LIST_GAME_TEXT(name, key, english) game_text::name,
    SB_GAME_TEXTS(SB_LIST_GAME_TEXT)
#undef SB_LIST_GAME_TEXT
};

LocalizationManager* LiveManager() { return LocalizationManager::instance.get().get(); }
}  // namespace

std::span<const GameText> AllGameTexts() { return kAll; }

std::string Localize(const GameText& text, const TextArgs& args) {
  std::string s;
  if (LocalizationManager* m = LiveManager()) s = m->GetLocalizedData(text.key);
  if (s.empty()) s = text.english;
  return FillPlaceholders(std::move(s), args);
}

std::string LocalizeKey(std::string_view key) {
  std::string s;
  if (LocalizationManager* m = LiveManager()) s = m->GetLocalizedData(std::string(key));
  return s.empty() ? std::string(key) : s;
}

void SetLocalizedText(platform::Text* target, const GameText& text) {
  if (!target) return;
  if (auto* localized = target->gameObject().GetComponent<LocalizedText>()) localized->key = text.key;
  target->text = Localize(text);
}
