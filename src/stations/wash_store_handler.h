// The drive-through wash: shower gantry, optional soap foam, three rotating brushes. It runs
// once, from the moment its object first becomes active, and ends the level through `onFinished`.
#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/media/animator.h"

namespace game {

class WashStoreHandler final : public platform::Component {
 public:
  platform::Ref<platform::Animator> waterAnimator;
  platform::Ref<platform::Animator> showerAnimator;
  platform::Ref<platform::Animator> cleanerAnimator;
  platform::Ref<platform::Transform> cleaner1, cleaner2, cleaner3;
  platform::Vec3 cleaner1Pos{0, 0, 0}, cleaner2Pos{0, 0, 0}, cleaner3Pos{0, 0, 0};
  bool shineWash = false;
  platform::Seconds waitOneSec{1};
  platform::EndOfFrame waitFrame{};
  platform::Color blackScreenColor{0, 0, 0, 0};
  platform::Color dirtColor{1, 1, 1, 1};
  platform::Color soapColor{1, 1, 1, 0};
  // The end of the wash, which is the level's whole job.
  platform::Event onFinished = platform::LiveEvent("GameManager", "MissionComplete");

  static void Describe(platform::TypeInfo<WashStoreHandler>& t);

  platform::Routine WashingProcess();
  // From the start of the sequence until it hands the level its end.
  bool washing() const { return washing_; }

  // How far a brush may travel per frame while the brushes move in.
  static constexpr float kSideBrushStep = 0.03f;
  static constexpr float kTopBrushStep = 0.01f;

 protected:
  void OnStart() override;

 private:
  void PrepareBrushTargets();
  platform::Routine BlackFade();
  void DirtAlpha(float a);
  void SoapAlpha(float a);
  void ShowBlackScreen();
  void ShowerSound(bool on);
  bool firstFade_ = true;
  bool washing_ = false;
};

}  // namespace game
