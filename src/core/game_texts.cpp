/*
 * Turns a game text into the string to show: the installed look-up is tried first, an empty answer
 * falls back, and placeholders are filled last, so translations can carry them too.
 */
#include "core/game_texts.h"

namespace game {

namespace {
constexpr GameText kAll[] = {
#define SB_LIST_GAME_TEXT(name, key, english) game_text::name,
    SB_GAME_TEXTS(SB_LIST_GAME_TEXT)
#undef SB_LIST_GAME_TEXT
};

TextLookup lookup_ = nullptr;
std::string Translated(const std::string& key) { return lookup_ ? lookup_(key) : std::string(); }
}  // namespace

std::span<const GameText> AllGameTexts() { return kAll; }

std::string Localize(const GameText& text, const TextArgs& args) {
  std::string s = Translated(text.key);
  if (s.empty()) s = text.english;
  return FillPlaceholders(std::move(s), args);
}

std::string LocalizeKey(std::string_view key) {
  std::string s = Translated(std::string(key));
  return s.empty() ? std::string(key) : s;
}

void ProvideTextLookup(TextLookup lookup) { lookup_ = lookup; }

std::string FillPlaceholders(std::string text, const TextArgs& args) {
  for (const auto& [name, value] : args) {
    const std::string mark = "{" + name + "}";
    // The search resumes after the inserted value, so a value that contains its own mark is not
    // expanded again and the loop ends.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace game
