// An interstitial placement: when its object is shown, it checks the connection and shows an
// interstitial by the rule of its location. The end-of-level rule walks the networks in the
// remotely configured order, falling back to the next when one has nothing ready.
#pragma once

#include "platform/engine/engine.h"

namespace game {

SB_ENUM(AdLocation, MainMenu, Selection, Pause, GameEnd)

class Adscaller_Vorn final : public platform::Component {
 public:
  using AdLocation = ::game::AdLocation;

  AdLocation adLocation = AdLocation::MainMenu;
  // The step of the network sequence this placement is at; back to 0 only when the sequence
  // shows an interstitial.
  int count = 0;
  platform::Ref<platform::SceneObject> AdloadP;

  static void Describe(platform::TypeInfo<Adscaller_Vorn>& t);

  void WaitToAdLoad();
  void InternetResponce(bool resp);
  void AdsCall();
  void ShowMainMenuAd();
  void ShowSelectionAd();
  void ShowPauseAd();
  void AdSequence();
  void AdCallMnager(int adnum);
  void AdmobInterstitail();
  void ThirdNetInterstitail();
  void ApplovinInterstial();

 protected:
  void OnEnable() override { WaitToAdLoad(); }

 private:
  // A network that has nothing ready hands on to the next step of the sequence, if any is left.
  void NextInSequence();
};

}  // namespace game
