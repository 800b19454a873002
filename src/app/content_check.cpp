/*
 * Builds or loads the game's content inside a temporary game process and gathers whatever goes
 * wrong into one list of lines. CheckContent goes through templates, models, scenes, configuration
 * files and texts in turn. Errors reach the list in three ways: returned by a loader or rule,
 * caught as exceptions, or picked out of the log by remembering its length before a step. Required
 * references are looked at only on finished objects, after their references have been resolved.
 */
#include "app/content_check.h"

#include <unistd.h>

#include <algorithm>

#include "app/autoplay.h"
#include "app/game_process.h"
#include "app/text_check.h"
#include "bot/road_graph.h"
#include "menus/localization_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"
#include "platform/engine/templates.h"
#include "platform/media/model.h"
#include "platform/sdk/ads_config.h"
#include "platform/services/remote_settings.h"
#include "promo/promo_settings.h"

using namespace game;

namespace app {
namespace {

// The required references (FieldDesc::required) that the components of `c` leave absent.
void RequiredAbsent(platform::Component& c, const std::string& where, std::vector<std::string>& errors) {
  // The walk goes up through the base types, so a required field declared in a base is checked for
  // each derived component too.
  for (const platform::TypeDesc* t = c.type(); t; t = t->base)
    for (const platform::FieldDesc& f : t->fields)
      if (f.required && !f.codec->Target(f.address(&c)))
        errors.push_back(where + c.gameObject().path() + ": " + std::string(c.typeName()) + "." + f.name +
                         " is required and absent");
}

// Templates are built outside a loaded scene, so their objects are visited by walking the tree
// from the root.
void RequiredAbsentUnder(platform::SceneObject& o, const std::string& where, std::vector<std::string>& errors) {
  for (const auto& c : o.components()) RequiredAbsent(*c, where, errors);
  for (platform::Transform* ch : o.transform().children()) RequiredAbsentUnder(ch->gameObject(), where, errors);
}
std::vector<ContentRule>& Rules() {
  // A static inside the function exists from its first use, so a rule can be added at any point
  // without depending on initialization order between files.
  static std::vector<ContentRule> r;
  return r;
}
}  // namespace

void AddContentRule(ContentRule rule) { Rules().push_back(std::move(rule)); }

void AddGameContentRules();

std::vector<std::string> ContentScenes(platform::Engine& engine) {
  // Every scene file, not only those of the build list: the driver and tools load the others.
  std::vector<std::string> scenes = engine.buildList();
  std::vector<std::string> others;
  // With the error code a missing scenes folder gives an empty listing instead of an exception,
  // and the build list alone is returned.
  std::error_code listError;
  for (const auto& e : std::filesystem::directory_iterator(engine.contentDir() / "scenes", listError))
    if (e.path().extension() == ".json") {
      const std::string name = e.path().stem().string();
      if (std::find(scenes.begin(), scenes.end(), name) == scenes.end()) others.push_back(name);
    }
  // Directory order is unspecified; sorting keeps the output the same from run to run.
  std::sort(others.begin(), others.end());
  scenes.insert(scenes.end(), others.begin(), others.end());
  return scenes;
}

namespace {
// The files of content/config, each read as the game reads it.
std::vector<std::string> CheckConfigFiles(const std::filesystem::path& dir) {
  std::vector<std::string> errors;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    // Some loaders may log an error instead of throwing it, so log lines added from this point on
    // are searched after the file has been read.
    const size_t before = platform::Log::Lines().size();
    try {
      // The result is dropped: this step is there for the failure it can raise, also for a file
      // that none of the names below match.
      platform::ReadContentJson(file);
      if (file.filename() == "ads.json")
        platform::sdk::AdsConfig::LoadFile(file);
      else if (file.filename() == "remote-settings.json")
        platform::RemoteSettings().Load({}, file);
      else if (file.filename() == "promo.json")
        Marlix::SelfCrossPromo::ReadSettingsFile(file);
      else if (file.filename() == "roads.json")
        bot::RoadGraph::Load(file);
      else
        errors.push_back(file.string() + ": no part of the game reads this file");
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
    const auto& lines = platform::Log::Lines();
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].level >= platform::LogLevel::Error) errors.push_back(lines[i].text);
  }
  return errors;
}
}  // namespace

int CheckContent(const std::filesystem::path& contentDir, std::ostream& out) {
  // Rules are only ever appended, so a second call in the same run would otherwise list each
  // rule's errors twice.
  static bool rulesAdded = false;
  if (!rulesAdded) {
    rulesAdded = true;
    AddGameContentRules();
    AddRoadContentRules();
  }
  // The process id gives concurrent checks separate folders, and the player's own data folder
  // stays out of it.
  auto data = std::filesystem::temp_directory_path() / ("servicebay-check-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  LaunchOptions launch;
  launch.contentDir = contentDir;
  launch.dataFolder = data;
  platform::Log::SetEchoLevel(platform::LogLevel::Exception);
  GameProcess game(launch);
  platform::Engine& engine = game.engine();
  std::vector<std::string> errors;

  for (const std::string& path : engine.templates().ListAll()) {
    platform::LoadContext ctx;
    ctx.templates = &engine.templates();
    std::string err;
    auto data = engine.templates().Get(path, &err);
    if (!data) {
      errors.push_back(err);
      continue;
    }
    ctx.file = data->file;
    platform::SceneBuilder b(engine, ctx);
    platform::SceneObject* o = b.Build(platform::Json{{"instance", path}}, nullptr);
    if (o) {
      // References must be resolved before the required ones are checked, or a reference that is
      // merely not yet bound would count as absent.
      b.ResolveRefs({o});
      RequiredAbsentUnder(*o, data->file + ": ", errors);
    }
    platform::SceneBuilder::Discard(o);
    // Copied only after building and resolving, so that errors from either step are included.
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
  }
  // Every model file, whether a template names it or not (the gallery shows them all). A template
  // that names a model, a part of it or one of its nodes was checked with the templates.
  for (const std::string& model : platform::ListModels()) {
    std::string err;
    if (!platform::LoadModel(model, &err)) errors.push_back(err);
  }
  for (const std::string& scene : ContentScenes(engine)) {
    size_t before = platform::Log::Lines().size();
    if (engine.LoadSceneNow(scene)) {
      engine.ForEachComponent([&](platform::Component* c) {
        RequiredAbsent(*c, scene + ": ", errors);
        return true;
      });
      // Rules see the scene that is loaded at this moment and run again for the next one. A rule
      // about a single scene has to test the active scene itself.
      for (auto& rule : Rules())
        for (auto& e : rule(engine)) errors.push_back(scene + ": " + e);
      continue;
    }
    // Reached only when the scene failed to load: the errors logged since `before` give the
    // reasons, while lines containing " not loaded: " are passed over.
    const auto& lines = platform::Log::Lines();
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].level >= platform::LogLevel::Error && lines[i].text.find(" not loaded: ") == std::string::npos)
        errors.push_back(lines[i].text);
  }
  for (auto& e : CheckConfigFiles(contentDir / "config")) errors.push_back(e);
  // Every text the player reads, against the translation catalogues.
  {
    std::vector<std::string> tableErrors;
    const LocalizationData table = LocalizationData::Load(contentDir, &tableErrors);
    for (auto& e : tableErrors) errors.push_back(e);
    for (auto& e : CheckTexts(SurveyTexts(engine), table, LocalizationData::TemplateFile(contentDir)))
      errors.push_back(e);
  }
  // Creation hooks that fail on content are content errors too.
  for (auto& l : platform::Log::Lines())
    if (l.level == platform::LogLevel::Exception) errors.push_back(l.text);
  // The game is ended before its data folder is deleted, so the running process does not lose its
  // files. A failed deletion is ignored and does not change the result.
  game.Crash();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  for (auto& e : errors) out << e << "\n";
  out << (errors.empty() ? "content ok" : std::to_string(errors.size()) + " content error(s)") << "\n";
  return int(errors.size());
}

}  // namespace app
