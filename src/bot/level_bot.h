// LevelBot: plays the level the "game" scene holds with a player's inputs only. Each frame it
// looks at what a player sees (the briefing, the task caption and controls, the markers, the
// vehicle and the traffic around it) and answers with keys, axes and pointer presses: it reads
// the briefing and picks its job, drives to each marker along the road graph, walks a character
// to the zone that ends its task, pays at barriers, holds the repair and water buttons, drags the
// polish bar, sprays the paint and closes ads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bot/hands.h"
#include "bot/pilot.h"
#include "bot/road_graph.h"

namespace game {
class GameManager;
}  // namespace game
namespace platform {
class TrafficVehicle;
}

namespace bot {

enum class Outcome { Playing, Won, Lost };

class LevelBot {
 public:
  // job: 0 for the first job, 1 for the second (where the level offers two).
  LevelBot(platform::PointerRouter& pointer, const RoadGraph& roads, int job);
  ~LevelBot();
  LevelBot(const LevelBot&) = delete;
  LevelBot& operator=(const LevelBot&) = delete;

  // Sets this frame's inputs; call once before each frame.
  void Tick(float dt);
  // Lets go of every key, axis and press.
  void ReleaseInputs();

  Outcome outcome() const { return outcome_; }
  int timeLeft() const { return timeLeft_; }
  int levelTime() const { return levelTime_; }
  // What the bot was busy with (for a report on a lost level).
  const std::string& activity() const;

 private:
  void Briefing(game::GameManager& gm);
  void Drive(game::GameManager& gm, float dt);
  void Walk(const platform::SceneObject* content);
  void Hold(platform::SceneObject* control, const char* what);
  void SetDrive(const DriveInputs& in);
  void Look(int task);
  std::vector<OtherVehicle> Traffic() const;
  platform::SceneObject* Marker(platform::Vec3 from) const;

  Hands hands_;
  const RoadGraph& roads_;
  Pilot pilot_;
  int job_;
  Outcome outcome_ = Outcome::Playing;
  int timeLeft_ = 0, levelTime_ = 0;
  void Say(std::string what);
  // Driving changes its figures every frame: they are put into words only when asked for.
  struct DriveFigures {
    float x, z, remaining;
  };
  mutable std::optional<DriveFigures> driving_;
  mutable std::string activity_ = "waiting for the level";
  float tapCooldown_ = 0;
  platform::Ref<platform::Transform> routedVehicle_;
  platform::Vec3 routedTo_{0, 0, 0};
  float overturnedTime_ = 0;
  int recoveries_ = 0;
  int lookCountdown_ = 0, lookedTask_ = -1;
  std::vector<platform::Ref<platform::TrafficVehicle>> traffic_;
  std::vector<platform::Ref<platform::SceneObject>> markers_;
};

}  // namespace bot
