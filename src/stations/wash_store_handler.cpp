/*
 * Plays the wash as a single timed routine. OnStart first fixes where the brushes will stop and
 * reads the level's dirt and soap colours, then starts the routine. The routine fades the screen,
 * takes the dirt's alpha down under the shower, optionally brings the soap's alpha up, moves the
 * brushes in and takes the soap off. Colours live in members and are written whole to the level's
 * materials, so a step changes only alpha. Level, materials and screen are looked up at each use
 * and skipped when absent.
 */
#include "stations/wash_store_handler.h"

#include "core/level_link.h"
#include "core/sound_manager.h"
#include "core/static_objects.h"
#include "platform/engine/required.h"
#include "platform/media/audio_source.h"
#include "platform/physics/physics_world.h"
#include "stations/blades.h"
#include "stations/station_steps.h"

namespace game {

using platform::Transform;
using platform::Vec3;

void WashStoreHandler::Describe(platform::TypeInfo<WashStoreHandler>& t) {
  t.field("waterAnimator", &WashStoreHandler::waterAnimator)
      .required()
      .field("showerAnimator", &WashStoreHandler::showerAnimator)
      .required()
      .field("cleanerAnimator", &WashStoreHandler::cleanerAnimator)
      .required()
      .field("cleaner1", &WashStoreHandler::cleaner1)
      .required()
      .field("cleaner2", &WashStoreHandler::cleaner2)
      .required()
      .field("cleaner3", &WashStoreHandler::cleaner3)
      .required()
      .field("cleaner1Pos", &WashStoreHandler::cleaner1Pos)
      .field("cleaner2Pos", &WashStoreHandler::cleaner2Pos)
      .field("cleaner3Pos", &WashStoreHandler::cleaner3Pos)
      .field("shineWash", &WashStoreHandler::shineWash)
      .field("blackScreenColor", &WashStoreHandler::blackScreenColor)
      .field("dirtColor", &WashStoreHandler::dirtColor)
      .field("soapColor", &WashStoreHandler::soapColor)
      .field("onFinished", &WashStoreHandler::onFinished);
}

namespace {
using stations::Child;
using stations::SetActive;

// The brush's target keeps its starting local position except along the axis the ray measured.
// The hit point is taken into the brush's parent space, so a gantry placed anywhere in the town
// brings its brushes against the vehicle rather than towards the world's origin.
bool CastFrom(const Transform& brush, Vec3 direction, Vec3& hitLocal) {
  // Without a physics world or a hit the output is left untouched, and the caller keeps the target
  // it had.
  auto* world = platform::PhysicsWorld::Current();
  if (!world) return false;
  platform::RaycastHit hit;
  if (!world->Raycast(brush.position(), direction, hit)) return false;
  // For a brush without a parent, local and world positions are the same, so the hit point serves
  // as it is.
  hitLocal = brush.parent() ? brush.parent()->InverseTransformPoint(hit.point) : hit.point;
  return true;
}

// Each path is a chain of child indices from the animator's object: {1, 0} is the first child of
// its second child. Paths that lead nowhere are skipped.
void SetEffects(const platform::Ref<platform::Animator>& a, bool on,
                std::initializer_list<std::initializer_list<size_t>> paths) {
  if (!a) return;
  for (auto path : paths) SetActive(Child(&a->transform(), path), on);
}
}  // namespace

// The colours have to be read before the first alpha step, which writes the member back to the
// material; otherwise the default white would replace the material's own tint.
void WashStoreHandler::OnStart() {
  PrepareBrushTargets();
  if (LevelLink* level = LevelLink::Current()) {
    if (level->dirtMat()) dirtColor = level->dirtMat()->GetColor(StaticObjects::_Color);
    if (level->soapMat()) soapColor = level->soapMat()->GetColor(StaticObjects::_Color);
  }
  washing_ = true;
  StartRoutine(WashingProcess());
}

void WashStoreHandler::PrepareBrushTargets() {
  // The present position is the fallback target: a brush whose ray hits nothing then has no
  // distance to travel and stays put.
  if (SB_REQUIRED(cleaner1)) cleaner1Pos = cleaner1->localPosition();
  if (SB_REQUIRED(cleaner2)) cleaner2Pos = cleaner2->localPosition();
  if (SB_REQUIRED(cleaner3)) cleaner3Pos = cleaner3->localPosition();
  // The vehicle has just been put into the bay: the rays must see it where it stands now.
  if (auto* world = platform::PhysicsWorld::Current()) world->SyncTransforms();
  Vec3 hit;
  // Each ray replaces a single coordinate: z for the first brush, y for the other two. The rest of
  // the target stays at the starting position, so the brush does not drift sideways towards the
  // hit point.
  if (cleaner1 && CastFrom(*cleaner1, cleaner1->right(), hit)) cleaner1Pos.z = hit.z;
  if (cleaner2 && CastFrom(*cleaner2, -cleaner2->up(), hit)) cleaner2Pos.y = hit.y;
  if (cleaner3 && CastFrom(*cleaner3, cleaner3->up(), hit)) cleaner3Pos.y = hit.y;
}

void WashStoreHandler::DirtAlpha(float a) {
  dirtColor.a = a;
  if (LevelLink* level = LevelLink::Current(); level && level->dirtMat())
    level->dirtMat()->SetColor(StaticObjects::_Color, dirtColor);
}

void WashStoreHandler::SoapAlpha(float a) {
  soapColor.a = a;
  if (LevelLink* level = LevelLink::Current(); level && level->soapMat())
    level->soapMat()->SetColor(StaticObjects::_Color, soapColor);
}

void WashStoreHandler::ShowBlackScreen() {
  if (LevelLink* level = LevelLink::Current(); level && level->blackScreen())
    level->blackScreen()->color = blackScreenColor;
}

// One fade lasts 100 frames: 50 steps of 0.02 take alpha from 0 to about 1, and 50 more bring it
// back. The awaiting routine resumes only after the screen has cleared.
platform::Routine WashStoreHandler::BlackFade() {
  // The colour is a configurable field, so its alpha may start anywhere; only the first fade
  // resets it, and later ones continue from where the previous one ended.
  if (firstFade_) {
    firstFade_ = false;
    blackScreenColor.a = 0;
  }
  for (int i = 0; i < 50; ++i) {
    blackScreenColor.a += 0.02f;
    ShowBlackScreen();
    co_await waitFrame;
  }
  for (int i = 0; i < 50; ++i) {
    blackScreenColor.a -= 0.02f;
    ShowBlackScreen();
    co_await waitFrame;
  }
}

// The shower's water runs as a loop for as long as the shower is on.
void WashStoreHandler::ShowerSound(bool on) {
  auto* source = gameObject().GetComponent<platform::AudioSource>();
  if (!on) {
    if (source) source->Stop();
    return;
  }
  SoundManager* sound = SoundManager::instance.get().get();
  if (!sound || !sound->waterShowerClip) return;
  // The source is created on first need and found again by later calls, so the foam stage reuses
  // the shower's. Turning the sound off never creates one.
  if (!source) {
    source = gameObject().AddComponent<platform::AudioSource>();
    source->playOnAwake = false;
  }
  source->clip = sound->waterShowerClip;
  source->loop = true;
  // The volume is taken over at each start, so a change made while the loop is playing is not
  // picked up until the next start.
  if (sound->soundsAudioSource) source->volume = sound->soundsAudioSource->volume;
  source->Play();
}

platform::Routine WashStoreHandler::WashingProcess() {
  platform::Routine fade1 = BlackFade();
  co_await fade1;
  co_await waitOneSec;

  // Shower on.
  if (SB_REQUIRED(showerAnimator)) showerAnimator->SetEnabled(true);
  SetEffects(showerAnimator, true, {{0, 0}, {1, 0}});
  ShowerSound(true);
  co_await waitOneSec;
  // Dirt drops by a quarter each second, reaching 0 four seconds after the shower starts.
  DirtAlpha(0.75f);
  co_await waitOneSec;
  DirtAlpha(0.5f);
  co_await waitOneSec;
  DirtAlpha(0.25f);
  co_await waitOneSec;
  DirtAlpha(0);
  if (SB_REQUIRED(showerAnimator)) showerAnimator->SetEnabled(false);
  SetEffects(showerAnimator, false, {{0, 0}, {1, 0}});
  ShowerSound(false);
  platform::Routine fade2 = BlackFade();
  co_await fade2;

  // The foam stage mirrors the shower, with soap rising by a quarter each second to fully opaque.
  // Without it the brushes follow directly after the second fade.
  if (shineWash) {
    if (SB_REQUIRED(waterAnimator)) waterAnimator->SetEnabled(true);
    SetEffects(waterAnimator, true, {{0, 0}});
    ShowerSound(true);
    co_await waitOneSec;
    SoapAlpha(0.25f);
    co_await waitOneSec;
    SoapAlpha(0.5f);
    co_await waitOneSec;
    SoapAlpha(0.75f);
    co_await waitOneSec;
    SoapAlpha(1);
    if (SB_REQUIRED(waterAnimator)) waterAnimator->SetEnabled(false);
    SetEffects(waterAnimator, false, {{0, 0}});
    ShowerSound(false);
    platform::Routine fade3 = BlackFade();
    co_await fade3;
  }

  // Brushes move in.
  const platform::NextFrame nextFrame{};
  // In 40 frames the first brush can travel 40 * 0.03 = 1.2 units and the other two 0.4, in their
  // parents' space. A target farther away is not reached, and the wash carries on from wherever
  // the brush is.
  for (int i = 0; i < 40; ++i) {
    if (SB_REQUIRED(cleaner1))
      cleaner1->SetLocalPosition(stations::MoveTowards(cleaner1->localPosition(), cleaner1Pos, kSideBrushStep));
    if (SB_REQUIRED(cleaner2))
      cleaner2->SetLocalPosition(stations::MoveTowards(cleaner2->localPosition(), cleaner2Pos, kTopBrushStep));
    if (SB_REQUIRED(cleaner3))
      cleaner3->SetLocalPosition(stations::MoveTowards(cleaner3->localPosition(), cleaner3Pos, kTopBrushStep));
    co_await nextFrame;
  }

  // Brushes on; they keep spinning after the wash.
  for (const auto* brush : {&cleaner1, &cleaner2, &cleaner3})
    if (*brush)
      if (auto* blades = (*brush)->gameObject().GetComponent<Blades>()) blades->SetEnabled(true);
  // The effect object sits one level below the first brush but two levels below the others, hence
  // the different paths.
  if (SB_REQUIRED(cleaner1)) SetActive(Child(cleaner1.get(), {0}), true);
  if (SB_REQUIRED(cleaner2)) SetActive(Child(cleaner2.get(), {0, 0}), true);
  if (SB_REQUIRED(cleaner3)) SetActive(Child(cleaner3.get(), {0, 0}), true);
  if (SB_REQUIRED(cleanerAnimator)) cleanerAnimator->SetEnabled(true);
  co_await waitOneSec;

  // The soap comes off under the brushes, whether or not foam went on.
  SoapAlpha(0.75f);
  co_await waitOneSec;
  SoapAlpha(0.5f);
  co_await waitOneSec;
  SoapAlpha(0.25f);
  co_await waitOneSec;
  SoapAlpha(0);
  if (SB_REQUIRED(cleanerAnimator)) cleanerAnimator->SetEnabled(false);
  co_await waitOneSec;

  // Cleared first, so listeners to the event find washing() already false.
  washing_ = false;
  onFinished.Invoke();
}

}  // namespace game
