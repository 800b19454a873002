// The texts the game writes from code (core/game_texts.h), and how one is put on a UI text so
// that the translation component there keeps it.
#pragma once

#include <filesystem>
#include <string>

#include "core/game_texts.h"
#include "platform/ui/text.h"

namespace game {

// The text in the language a scene's translation table would start in (the profile's choice,
// else the system's), read from the catalogues under `contentDir`: for what is said before the
// first scene loads its table. English where a catalogue lacks the text.
std::string LocalizeBeforeScene(const GameText& text, const std::filesystem::path& contentDir);

// Writes a code text without placeholders into a UI text. A LocalizedText on the same object
// takes the key too, so that a later refresh (the object shown for the first time, a language
// change) keeps this text instead of putting back the authored one.
void SetLocalizedText(platform::Text* target, const GameText& text);

}  // namespace game
