#include "app/text_check.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/content_check.h"
#include "app/game_process.h"
#include "core/level_data.h"
#include "level/task_caption.h"
#include "menus/game_texts.h"
#include "menus/level_selection.h"
#include "menus/localized_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"
#include "platform/engine/templates.h"
#include "platform/ui/dropdown.h"

using namespace game;

namespace app {
namespace {

// Letters, not numbers and signs: "+100", "2 / 2" and "0 : 00" need no translation.
bool HasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
}

std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) q += c == '\n' ? std::string("\\n") : std::string(1, c);
  return q + "\"";
}

}  // namespace

void TextSurvey::AddObjectTree(const platform::SceneObject& root, const std::string& where) {
  std::set<const platform::Text*> captions;  // a dropdown's caption shows its options, which name themselves
  for (auto* d : root.GetComponentsInChildren<platform::Dropdown>(true))
    if (d->captionText) captions.insert(d->captionText.get());
  for (auto* text : root.GetComponentsInChildren<platform::Text>(true)) {
    if (captions.count(text)) continue;
    const std::string at = where + ": " + text->gameObject().path();
    if (auto* localized = text->gameObject().GetComponent<LocalizedText>())
      uses.push_back({localized->key, localized->authoredText(), at});
    else if (HasLetter(text->text))
      uses.push_back({"", text->text, at});
  }
  for (auto* level : root.GetComponentsInChildren<LevelObjectives>(true)) {
    const TaskHandler& h = level->taskHandler;
    for (size_t i = 0; i < h.conversatoin.size(); ++i)
      uses.push_back({h.conversatoin[i], "", where + ": conversatoin[" + std::to_string(i) + "]"});
    for (size_t t = 0; t < h.tasks.size(); ++t)
      if (!h.tasks[t].taskSuccessMsg.empty())
        uses.push_back({h.tasks[t].taskSuccessMsg, "", where + ": tasks[" + std::to_string(t) + "].taskSuccessMsg"});
  }
  for (auto* caption : root.GetComponentsInChildren<TaskCaption>(true))
    uses.push_back({caption->key, "", where + ": " + caption->gameObject().path() + ": TaskCaption"});
  for (auto* list : root.GetComponentsInChildren<LevelSelection>(true))
    for (size_t i = 0; i < list->objectives.size(); ++i)
      uses.push_back({list->objectives[i], "",
                      where + ": " + list->gameObject().path() + ": objectives[" + std::to_string(i) + "]"});
}

void TextSurvey::AddCodeTexts() {
  for (const GameText& t : AllGameTexts()) uses.push_back({t.key, t.english, "code"});
}

TextSurvey SurveyTexts(platform::Engine& engine) {
  TextSurvey survey;
  survey.AddCodeTexts();
  for (const std::string& path : engine.templates().ListAll()) {
    platform::LoadContext ctx;
    ctx.templates = &engine.templates();
    std::string err;
    auto data = engine.templates().Get(path, &err);
    if (!data) continue;  // the template check reports it
    ctx.file = data->file;
    platform::SceneBuilder b(engine, ctx);
    platform::SceneObject* o = b.Build(platform::Json{{"instance", path}}, nullptr);
    if (!o) continue;
    b.ResolveRefs({o});
    survey.AddObjectTree(*o, "template " + path);
    platform::SceneBuilder::Discard(o);
  }
  for (const std::string& scene : ContentScenes(engine)) {
    if (!engine.LoadSceneNow(scene)) continue;  // the scene check reports it
    for (platform::SceneObject* root : engine.roots())
      if (!root->persistent()) survey.AddObjectTree(*root, "scene " + scene);
  }
  return survey;
}

std::vector<TemplateEntry> TemplateEntries(const TextSurvey& survey, const LocalizationData& table) {
  std::vector<TemplateEntry> entries;
  std::map<std::string, size_t, std::less<>> index;
  // The English catalogue's order first, so that the template reads as translators know it.
  std::set<std::string, std::less<>> used;
  for (const TextUse& u : survey.uses)
    if (!u.key.empty()) used.insert(u.key);
  for (const LocalizationItem& item : table.localizationItems)
    if (used.count(item.key) && !index.count(item.key)) {
      index.emplace(item.key, entries.size());
      entries.push_back({item.key, item.sources.empty() ? "" : item.sources[0], {}});
    }
  for (const TextUse& u : survey.uses) {
    if (u.key.empty()) continue;
    auto [it, added] = index.emplace(u.key, entries.size());
    if (added) entries.push_back({u.key, "", {}});
    TemplateEntry& e = entries[it->second];
    if (e.english.empty()) e.english = u.english;
    if (std::find(e.uses.begin(), e.uses.end(), u.where) == e.uses.end()) e.uses.push_back(u.where);
  }
  for (TemplateEntry& e : entries)
    if (e.english.empty()) e.english = e.key;  // a key with no English anywhere yet
  return entries;
}

bool WriteTemplate(const std::vector<TemplateEntry>& entries, const std::filesystem::path& file, std::string* error) {
  std::vector<platform::PoTemplateEntry> po;
  for (const TemplateEntry& e : entries) {
    platform::PoTemplateEntry t{e.key, e.english, {}};
    for (size_t i = 0; i < e.uses.size() && i < 3; ++i) t.uses.push_back(e.uses[i]);
    if (e.uses.size() > 3) t.uses.push_back("and " + std::to_string(e.uses.size() - 3) + " more");
    po.push_back(std::move(t));
  }
  return platform::WritePoTemplate(po, "servicebay",
                                   "Texts of servicebay, one entry per key (msgctxt), English as msgid.\n"
                                   "Written by `cmake --build build --target pot`; do not edit by hand.\n",
                                   file, error);
}

std::vector<std::string> CheckTexts(const TextSurvey& survey, const LocalizationData& table,
                                    const std::filesystem::path& templateFile) {
  std::vector<std::string> errors;
  std::set<std::string, std::less<>> used;
  for (const TextUse& u : survey.uses) {
    if (u.key.empty()) {
      errors.push_back(u.where + ": the text " + Quoted(u.english) + " has no key (give it a LocalizedText)");
      continue;
    }
    used.insert(u.key);
    const LocalizationItem* item = table.Find(u.key);
    if (!item) {
      errors.push_back(u.where + ": " + Quoted(u.key) + " is no key of the translation table (content/po)");
      continue;
    }
    if (!u.english.empty() && !item->values.empty() && !item->values[0].empty() && item->values[0] != u.english)
      errors.push_back(u.where + ": reads " + Quoted(u.english) + " but its key \"" + u.key + "\" reads " +
                       Quoted(item->values[0]) + " in English (en.po)");
  }
  for (std::string& e : table.Check({})) errors.push_back(std::move(e));
  for (const LocalizationItem& item : table.localizationItems)
    if (!used.count(item.key))
      errors.push_back("LocalizationData: \"" + item.key + "\" is in the catalogues but no text uses it");

  // The template lists each key in use with its English, no more and no less.
  const PoCatalog pot = platform::ReadPoCatalog(templateFile, templateFile.string());
  std::set<std::pair<std::string, std::string>> want, have;
  for (const TemplateEntry& e : TemplateEntries(survey, table)) want.emplace(e.key, e.english);
  for (const PoEntry& e : pot.entries) have.emplace(e.key, e.source);
  for (const std::string& e : pot.errors) errors.push_back(e);
  if (pot.errors.empty() && want != have) {
    std::vector<std::pair<std::string, std::string>> differ;
    std::set_symmetric_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(differ));
    errors.push_back(templateFile.string() + ": out of date with the game's texts (" + std::to_string(differ.size()) +
                     " entries differ, first \"" + differ.front().first +
                     "\"); run `cmake --build build --target pot`");
  }
  return errors;
}

int WriteTextTemplate(const std::filesystem::path& contentDir, const std::filesystem::path& file, std::ostream& out) {
  auto data = std::filesystem::temp_directory_path() / ("servicebay-pot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  LaunchOptions launch;
  launch.contentDir = contentDir;
  launch.dataFolder = data;
  platform::Log::SetEchoLevel(platform::LogLevel::Exception);
  int status = 0;
  {
    GameProcess game(launch);
    std::vector<std::string> errors;
    const LocalizationData table = LocalizationData::Load(contentDir, &errors);
    const std::vector<TemplateEntry> entries = TemplateEntries(SurveyTexts(game.engine()), table);
    std::string error;
    if (!WriteTemplate(entries, file, &error)) {
      out << error << "\n";
      status = 1;
    } else {
      out << file.string() << ": " << entries.size() << " texts\n";
    }
    game.Crash();
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return status;
}

}  // namespace app
