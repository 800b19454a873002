#include "app/content_check.h"

#include <unistd.h>

#include "app/autoplay.h"
#include "app/game_process.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_builder.h"

namespace app {
namespace {
std::vector<ContentRule>& Rules() {
  static std::vector<ContentRule> r;
  return r;
}
}  // namespace

void AddContentRule(ContentRule rule) { Rules().push_back(std::move(rule)); }

void AddGameContentRules();

int CheckContent(const std::filesystem::path& contentDir, std::ostream& out) {
  static bool rulesAdded = false;
  if (!rulesAdded) {
    rulesAdded = true;
    AddGameContentRules();
    AddRoadContentRules();
  }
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
    if (o) b.ResolveRefs({o});
    platform::SceneBuilder::Discard(o);
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
  }
  for (const std::string& scene : engine.buildList()) {
    size_t before = platform::Log::Lines().size();
    if (engine.LoadSceneNow(scene)) {
      for (auto& rule : Rules())
        for (auto& e : rule(engine)) errors.push_back(scene + ": " + e);
      continue;
    }
    const auto& lines = platform::Log::Lines();
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].level >= platform::LogLevel::Error && lines[i].text.find(" not loaded: ") == std::string::npos)
        errors.push_back(lines[i].text);
  }
  // Creation hooks that fail on content are content errors too.
  for (auto& l : platform::Log::Lines())
    if (l.level == platform::LogLevel::Exception) errors.push_back(l.text);
  game.Crash();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  for (auto& e : errors) out << e << "\n";
  out << (errors.empty() ? "content ok" : std::to_string(errors.size()) + " content error(s)") << "\n";
  return int(errors.size());
}

}  // namespace app
