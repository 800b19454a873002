#include "menus/game_texts.h"

#include "menus/localized_text.h"

namespace game {

void SetLocalizedText(platform::Text* target, const GameText& text) {
  if (!target) return;
  if (auto* localized = target->gameObject().GetComponent<LocalizedText>()) localized->key = text.key;
  target->text = Localize(text);
}

}  // namespace game
