// How the level controller listens to its stations and the player's vehicle: stations and the
// vehicle bind their events (a station's "finished", the vehicle's "parked") in scene data to
// the controller's registered operations, and read what the level shares through LevelLink
// (core/level_link.h), which the controller provides here.
#pragma once

namespace game {

// Makes the running GameManager the level's LevelLink; called once by its type registration.
void ProvideLevelLink();

}  // namespace game
