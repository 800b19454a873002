// The player-readable texts of the content and the code, and their check against the
// translation table: every text has a key, every key has all five languages with the same
// placeholders, and the catalogue template lists exactly the keys in use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "menus/localization_data.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform
class GameProcess;

namespace app {

struct TextUse {
  std::string key;      // empty: a text that names no key
  std::string english;  // the text as authored; empty where the data holds only the key
  std::string where;    // "scene home: /MenuCanvas/...", "template levels/level3: conversatoin[1]"
};

struct TextSurvey {
  std::vector<TextUse> uses;
  void AddObjectTree(const platform::SceneObject& root, const std::string& where);
  void AddCodeTexts();
};

// Every scene and template of the game's content, built as the check builds them, and the code.
TextSurvey SurveyTexts(platform::Engine& engine);

// What is wrong with the texts, the table and the template file.
std::vector<std::string> CheckTexts(const TextSurvey& survey, const game::LocalizationData& table,
                                    const std::filesystem::path& templateFile);

// The catalogue template (.pot) the survey calls for: one entry per key in use, English as msgid.
struct TemplateEntry {
  std::string key;
  std::string english;
  std::vector<std::string> uses;
};
std::vector<TemplateEntry> TemplateEntries(const TextSurvey& survey, const game::LocalizationData& table);
bool WriteTemplate(const std::vector<TemplateEntry>& entries, const std::filesystem::path& file, std::string* error);

// `servicebay --write-pot FILE`: writes the template of the content folder; 0 on success.
int WriteTextTemplate(const std::filesystem::path& contentDir, const std::filesystem::path& file, std::ostream& out);

}  // namespace app
