/*
 * Runs one hand wash per enabling: a 14-second routine steps the dirt's alpha down to 0 while the
 * animator's state drives the crew, then disables the component, shows the level's panels again
 * and raises the finishing event.
 */
#include "stations/washing_handler.h"

#include "core/level_link.h"
#include "core/sound_manager.h"
#include "core/static_objects.h"
#include "platform/engine/required.h"

namespace game {

namespace {
void PlayWaterShower() {
  if (SoundManager* sound = SoundManager::instance.get().get()) sound->PlayOneShotClip(sound->waterShowerClip);
}
}  // namespace

void WashingHandler::OnCreate() {
  animator = gameObject().GetComponent<platform::Animator>();
  if (SB_REQUIRED(animator)) animator->SetEnabled(true);
}

void WashingHandler::OnEnable() {
  // Every enabling is a fresh wash: the crew starts from its idle pose.
  if (SB_REQUIRED(animator)) animator->Rebind();
  // Reading the colour after the start is in time, because the routine waits a second before its
  // first DirtAlpha.
  StartRoutine(WashingProcess());
  if (LevelLink* level = LevelLink::Current(); level && level->dirtMat())
    dirtColor = level->dirtMat()->GetColor(StaticObjects::_Color);
}

// Only alpha changes; red, green and blue stay as read from the material at enabling.
void WashingHandler::DirtAlpha(float a) {
  dirtColor.a = a;
  if (LevelLink* level = LevelLink::Current(); level && level->dirtMat())
    level->dirtMat()->SetColor(StaticObjects::_Color, dirtColor);
}

platform::Routine WashingHandler::WashingProcess() {
  const auto& wait = StaticObjects::waitOneSecond;
  if (SB_REQUIRED(animator)) animator->SetInteger("state", 1);  // the crew starts washing
  co_await wait;
  DirtAlpha(0.85f);
  PlayWaterShower();
  co_await wait;
  DirtAlpha(0.75f);
  co_await wait;
  DirtAlpha(0.6f);
  co_await wait;
  DirtAlpha(0.45f);
  PlayWaterShower();
  co_await wait;
  DirtAlpha(0.3f);
  co_await wait;
  DirtAlpha(0.15f);
  co_await wait;
  DirtAlpha(0);
  if (SB_REQUIRED(animator)) animator->SetInteger("state", 2);  // the crew finishes
  co_await wait;
  // The crew packs up before the vehicle is handed back.
  for (int i = 0; i < 6; ++i) co_await wait;
  // Disabling comes before the event, so a listener that enables the component again gets a new
  // OnEnable and a new wash.
  SetEnabled(false);
  if (LevelLink* level = LevelLink::Current()) {
    if (auto* panel = level->rccControlPanel()) panel->SetActive(true);
    if (auto* panel = level->gameplayPanel()) panel->SetActive(true);
  }
  onFinished.Invoke();
}

}  // namespace game
