// What a running level shares with its stations and the player's vehicle: the two overlay
// materials, the panels a station hides while it works, the parking bar, the vehicle it spawned,
// and the reports that carry an object or a text. The level controller provides it; stations and
// the vehicle read it through Current(), which is null while no level runs. Reports that carry no
// value (a station finished, the vehicle parked) are events bound in scene data instead.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/media/material.h"
#include "platform/ui/image.h"

namespace game {

class LevelLink {
 public:
  virtual ~LevelLink() = default;

  virtual platform::Material* dirtMat() = 0;
  virtual platform::Material* soapMat() = 0;
  virtual platform::Image* blackScreen() = 0;
  virtual platform::SceneObject* gameplayPanel() = 0;
  virtual platform::SceneObject* rccControlPanel() = 0;
  virtual platform::Image* parkingFillImage() = 0;
  virtual platform::Transform* vehicleTransform() = 0;
  virtual bool isGameOver() = 0;
  virtual bool isPaused() = 0;

  virtual void SetInfoText(std::string text) = 0;
  virtual void CoinPick() = 0;
  virtual void GiftPick() = 0;
  virtual void CarHit() = 0;
  virtual void TicketSystem(platform::Transform& zone) = 0;

  // The running level's link, or null.
  static LevelLink* Current() { return finder_ ? finder_() : nullptr; }
  // Set once by the level controller's registration.
  static void Provide(LevelLink* (*finder)()) { finder_ = finder; }

 private:
  static inline LevelLink* (*finder_)() = nullptr;
};

}  // namespace game
