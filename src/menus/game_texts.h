// The texts the game writes from code (core/game_texts.h), and how one is put on a UI text so
// that the translation component there keeps it.
#pragma once

#include "core/game_texts.h"
#include "platform/ui/text.h"

namespace game {

// Writes a code text without placeholders into a UI text. A LocalizedText on the same object
// takes the key too, so that a later refresh (the object shown for the first time, a language
// change) keeps this text instead of putting back the authored one.
void SetLocalizedText(platform::Text* target, const GameText& text);

}  // namespace game
