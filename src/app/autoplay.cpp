/*
 * Plays career levels with a bot and turns the outcomes into printed lines and an exit status.
 * Autoplay has OpenLevel write the choice into the profile and load the scene, then PlayLevel
 * steps bot and game together until there is an outcome or the time limit passes. The road graph
 * is loaded once and shared by the levels of a run. A content rule checks the same graph without
 * playing.
 */
#include "app/autoplay.h"

#include <cmath>

#include "app/content_check.h"
#include "app/driver_table.h"
#include "bot/hands.h"
#include "bot/level_bot.h"
#include "level/game_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

using namespace game;

namespace app {

namespace {

// Game seconds a level may run past its own time before the bot gives up on it (a briefing that
// never ends, a chain that never starts).
constexpr double kGrace = 60;

}  // namespace

OpenedLevel OpenLevel(Driver& d, int level) {
  if (!d.running() || d.engine().activeScene().empty()) d.Start();
  // The profile and the other survivors come up with the menu scene.
  for (int i = 0; i < int(10 / d.dt()) && d.engine().activeScene() != "home" && d.engine().activeScene() != "game"; ++i)
    d.AdvanceFrame();
  platform::PrefsStore& prefs = d.process().prefs();
  // A first launch asks for the privacy consent before anything else: the player accepts it.
  bot::Hands hands(d.process().pointer());
  // Accept is tapped only in a frame where CloseAd returns false, so an ad on top is dealt with
  // first. The wait ends after three game seconds, 12 frames at a dt of 0.25, and is skipped when
  // the profile already holds the consent.
  for (int i = 0; i < int(3 / d.dt()) && d.engine().activeScene() == "home" && prefs.GetInt("PrivacyPolicy") != 1;
       ++i) {
    auto* ui = platform::UiSystem::Current();
    platform::Button* accept = ui ? ui->FindButtonCalling("MainMenu", "AcceptPolicy") : nullptr;
    if (!hands.CloseAd() && accept) hands.Tap(accept->gameObject());
    d.AdvanceFrame();
  }
  prefs.SetInt("Mode", 1);
  prefs.SetInt("CurrentLevel", level);
  // The unlocked level is only ever raised: opening level 2 in a profile that stands at 7 keeps
  // the 7.
  if (prefs.GetInt("LevelsUnlocked", 0) < level) prefs.SetInt("LevelsUnlocked", level);
  d.Load("game");
  OpenedLevel o;
  if (GameManager* gm = GameManager::instance.get().get()) {
    o.levels = gm->levelsPrefabs.size();
    if (gm->levelObjective.get()) o.twoJobs = gm->levelObjective.get()->taskHandler.hasTwoOptions;
  }
  return o;
}

AutoplayResult PlayLevel(Driver& d, const bot::RoadGraph& roads, int level, int job) {
  AutoplayResult r;
  r.level = level;
  r.job = job;
  // Jobs are counted from 1 here and from 0 in the bot.
  bot::LevelBot player(d.process().pointer(), roads, job - 1);
  const float dt = float(d.dt());
  double played = 0, limit = 0;
  while (player.outcome() == bot::Outcome::Playing) {
    player.Tick(dt);
    d.AdvanceFrame();
    played += d.dt();
    // Until the bot reports a level time the limit is kGrace alone; a level time of 120 s moves it
    // to 180 s of played time.
    if (player.levelTime() > 0) limit = player.levelTime() + kGrace;
    if (played > std::max(limit, kGrace)) break;
  }
  // Inputs still held at the end would otherwise carry over into whatever runs next on the same
  // pointer.
  player.ReleaseInputs();
  r.played = played;
  r.won = player.outcome() == bot::Outcome::Won;
  r.timeLeft = player.timeLeft();
  r.levelTime = player.levelTime();
  if (!r.won) {
    GameManager* gm = GameManager::instance.get().get();
    // An outcome of Playing means that the loop gave up. Otherwise the level was lost, and a
    // used-up hitCounter tells a crash from a timeout.
    std::string how = player.outcome() == bot::Outcome::Playing
                          ? "no outcome after " + std::to_string(int(played)) + " s"
                      : gm && gm->hitCounter <= 0 ? "crashed"
                                                  : "time up";
    r.why = how + " while " + player.activity();
  }
  return r;
}

std::string Describe(const AutoplayResult& r) {
  std::string head = "level " + std::to_string(r.level) + " job " + std::to_string(r.job) + ": ";
  if (r.won) return head + "won, " + std::to_string(r.timeLeft) + " s left";
  return head + "lost (" + r.why + ")";
}

std::vector<AutoplayResult> Autoplay(Driver& d, std::optional<int> level, std::optional<int> job, std::ostream& out) {
  const bot::RoadGraph roads = bot::RoadGraph::Load(d.launchOptions().contentDir / "config" / "roads.json");
  std::vector<AutoplayResult> results;
  int first = level.value_or(0);
  size_t count = 1;
  for (int n = first; n < first + int(count); ++n) {
    OpenedLevel o = OpenLevel(d, n);
    // The number of levels is known only once the first is open. With no level given, count grows
    // from 1 to, say, 12 and the loop covers 0 to 11; with level 5 given it stays 1 and only 5 is
    // played.
    if (!level) count = o.levels;
    if (size_t(n) >= o.levels)
      throw ScriptError("autoplay: there is no level " + std::to_string(n) + " (the career has " +
                        std::to_string(o.levels) + ")");
    std::vector<int> jobs;
    if (job)
      jobs = {*job};
    else
      jobs = o.twoJobs ? std::vector<int>{1, 2} : std::vector<int>{1};
    for (size_t k = 0; k < jobs.size(); ++k) {
      // The first job has played the level to its end, so the second needs it freshly loaded.
      if (k > 0) OpenLevel(d, n);
      results.push_back(PlayLevel(d, roads, n, jobs[k]));
      out << Describe(results.back()) << std::endl;
    }
  }
  return results;
}

int RunAutoplay(const DriverOptions& options, const std::string& which, std::ostream& out, std::ostream& err) {
  std::optional<int> level;
  if (which != "all") {
    char* end = nullptr;
    long n = std::strtol(which.c_str(), &end, 10);
    // An empty text has to be tested by itself, since strtol leaves *end at the terminator for it;
    // "12x" fails because *end is the x. The upper bound keeps the cast to int in range.
    if (which.empty() || *end || n < 0 || n > 1000) {
      err << "--autoplay wants a level number or \"all\", got \"" << which << "\"\n";
      return 2;
    }
    level = int(n);
  }
  Driver d(options);
  std::vector<AutoplayResult> results;
  try {
    results = Autoplay(d, level, std::nullopt, out);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 2;
  }
  int won = 0;
  for (const AutoplayResult& r : results) {
    won += r.won;
    if (r.won && !r.onTarget())
      out << "level " << r.level << " job " << r.job << ": below the target, " << r.timeLeft << " of " << r.levelTime
          << " s left\n";
  }
  out << "autoplay: " << won << " of " << results.size() << " won" << std::endl;
  return won == int(results.size()) ? 0 : 1;
}

void AddRoadContentRules() {
  AddContentRule([](platform::Engine& engine) -> std::vector<std::string> {
    // The content check runs its rules after each scene it loads; without this test the same road
    // errors would be listed once per scene.
    if (engine.activeScene() != "game") return {};
    try {
      bot::RoadGraph roads = bot::RoadGraph::Load(engine.contentDir() / "config" / "roads.json");
      std::vector<std::string> errors;
      for (const std::string& id : roads.Unreachable())
        errors.push_back("roads: node \"" + id + "\" is not joined to the rest of the town's roads");
      return errors;
    } catch (const std::exception& e) {
      return {e.what()};
    }
  });
}

std::vector<CommandRow> AutoplayCommands() {
  using K = NumberKind;
  return {
      {"autoplay",
       "autoplay <level> [job]",
       {Form({Num(K::Count, "level"), Keyword("1|2")}, 1, 2)},
       [](Driver& d, const Args& a) {
         // The form has already limited this word to 1 or 2. The results are not used here, so a
         // lost level shows in its printed line and the script goes on.
         std::optional<int> job;
         if (a.has(1)) job = a.text(1) == "2" ? 2 : 1;
         Autoplay(d, a.count(0), job, d.out());
       }},
  };
}

}  // namespace app
