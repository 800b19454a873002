/*
 * Lets code that holds only a LevelLink read and drive the running GameManager. ProvideLevelLink
 * registers FindLevel as the lookup; each call of it fetches the current controller, points one
 * shared adapter at it and returns that adapter, or null when no controller is live. Calls on the
 * adapter then go straight to the controller's own fields and methods.
 */
#include "level/game_manager_events.h"

#include "core/level_link.h"
#include "level/game_manager.h"

namespace game {

namespace {

// Forwards to the running controller; handed out only while GameManager::instance is live.
class GameManagerLink final : public LevelLink {
 public:
  void Bind(GameManager& gm) { gm_ = &gm; }

  platform::Material* dirtMat() override { return gm_->dirtMat.get(); }
  platform::Material* soapMat() override { return gm_->soapMat.get(); }
  platform::Image* blackScreen() override { return gm_->blackScreen.get(); }
  platform::SceneObject* gameplayPanel() override { return gm_->gameplayPanel.get(); }
  platform::SceneObject* rccControlPanel() override { return gm_->rccControlPanel.get(); }
  platform::Image* parkingFillImage() override { return gm_->parkingFillImage.get(); }
  platform::Transform* vehicleTransform() override { return gm_->vehicleTransform.get(); }
  bool isGameOver() override { return gm_->isGameOver; }
  bool isPaused() override { return gm_->isPaused; }

  void SetInfoText(std::string text) override { gm_->SetInfoText(std::move(text)); }
  void CoinPick() override { gm_->CoinPick(); }
  void GiftPick() override { gm_->GiftPick(); }
  void CarHit() override { gm_->CarHit(); }
  void TicketSystem(platform::Transform& zone) override { gm_->TicketSystem(zone); }

 private:
  // Null until the first Bind; the overrides dereference it unchecked, so FindLevel binds before
  // returning the link.
  GameManager* gm_ = nullptr;
};

LevelLink* FindLevel() {
  GameManager* gm = GameManager::instance.get().get();
  if (!gm) return nullptr;
  static GameManagerLink link;
  link.Bind(*gm);
  return &link;
}

}  // namespace

void ProvideLevelLink() { LevelLink::Provide(&FindLevel); }

}  // namespace game
