// The level bot in the application: `servicebay --headless --autoplay N|all` and the driver's
// `autoplay <level> [job]` both come here. A level is opened the way the level list opens it (the
// career mode and the level stored in the profile, then the "game" scene); from there the bot
// plays with the player's inputs only, until the level is won or lost. On a first launch it
// accepts the privacy consent the menu asks for, as a player does before the level list opens.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "bot/road_graph.h"

namespace app {

struct AutoplayResult {
  int level = 0;
  int job = 1;  // 1 or 2, as the briefing names them
  bool won = false;
  int timeLeft = 0;
  int levelTime = 0;
  std::string why;    // what the bot was doing when a lost level ended
  double played = 0;  // game seconds from the level's load to its outcome
  // The share of the level's time still left at the win that counts as comfortable.
  static constexpr double kTargetShare = 0.2;
  bool onTarget() const { return won && timeLeft >= kTargetShare * levelTime; }
};

// "level N job J: won, T s left" or "level N job J: lost (why)".
std::string Describe(const AutoplayResult& r);

// What opening a level found: how many levels the career has, whether this one offers two jobs.
struct OpenedLevel {
  size_t levels = 0;
  bool twoJobs = false;
};
// Opens the level as the level list does (the game started first when it is not running).
OpenedLevel OpenLevel(Driver& d, int level);
// Plays the opened level's job (1 or 2) to its outcome.
AutoplayResult PlayLevel(Driver& d, const bot::RoadGraph& roads, int level, int job);

// Plays the level (every job it offers when `job` is empty; `level` empty: every level), printing
// one line per job as it ends.
std::vector<AutoplayResult> Autoplay(Driver& d, std::optional<int> level, std::optional<int> job, std::ostream& out);

// The command line's run: every result printed, levels below the time target named; 0 when all
// were won, 1 when one was lost, 2 when the game cannot run.
int RunAutoplay(const DriverOptions& options, const std::string& which, std::ostream& out, std::ostream& err);

// The content check's rule for the road graph the bot drives by: it loads, and its streets form
// one network.
void AddRoadContentRules();

}  // namespace app
