/*
 * Places the gameplay camera at `pose` on each enabling, not per frame; lacking manager, camera or
 * pose, nothing moves.
 */
#include "level/station_camera.h"

#include "level/game_manager.h"
#include "platform/packages/driving/follow_camera.h"

namespace game {

void StationCamera::OnEnable() {
  GameManager* gm = GameManager::instance.get().get();
  if (gm && gm->rcc_camera && pose)
    gm->rcc_camera->transform().SetPositionAndRotation(pose->position(), pose->rotation());
}

}  // namespace game
