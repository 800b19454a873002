// The driven vehicle's engine note follows the speed and the throttle; the tyres squeal while a
// hard brake scrubs them and fall quiet at a stand; a vehicle nobody drives is silent.
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "platform/media/audio_source.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "vehicles/vehicle_audio.h"

using testing_support::GameFixture;

namespace {

// Each test starts with a van settled on flat ground and a VehicleAudio wired to it by hand, so
// the sources can be read directly after the simulated time has run.
class VehicleAudioTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto* ground = engine().CreateObject("Ground");
    // The slab is 1 high, so a centre at -0.5 puts its top at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<platform::BoxCollider>()->size = {400, 1, 400};
    std::string error;
    auto van = engine().templates().Get("vehicles/van0", &error);
    ASSERT_TRUE(van) << error;
    platform::SceneObject* v = engine().Instantiate(platform::Template(van));
    v->transform().SetPosition({0, 0.6f, 0});
    car = v->GetComponent<platform::VehicleController>();
    auto* o = engine().CreateObject("Listener");
    // The object stays inactive until both clips and the vehicle are set, so the component is
    // never active half wired.
    o->SetActive(false);
    audio = o->AddComponent<VehicleAudio>();
    // Samples of zero are enough: the test reads isPlaying, pitch and volume, not the sound
    // itself.
    audio->engineClip = platform::AudioClip::Create("engine", platform::AudioClip::Samples(44100, 0.f));
    audio->squealClip = platform::AudioClip::Create("squeal", platform::AudioClip::Samples(44100, 0.f));
    audio->vehicle = &v->transform();
    o->SetActive(true);
    Seconds(1);
  }
  platform::Ref<platform::VehicleController> car;
  platform::Ref<VehicleAudio> audio;
};

TEST_F(VehicleAudioTest, TheEngineFollowsTheSpeedAndTheTyresSquealUnderAHardBrake) {
  platform::AudioSource* engineNote = audio->engineSource();
  platform::AudioSource* squeal = audio->squealSource();
  ASSERT_TRUE(engineNote && squeal);
  EXPECT_TRUE(engineNote->isPlaying());
  EXPECT_NEAR(engineNote->pitch, audio->idlePitch, 0.05f);
  EXPECT_FALSE(squeal->isPlaying());
  // Taken before the throttle opens, as the baseline for the louder note expected under way.
  const float idleVolume = engineNote->volume;

  car->SetInputs(1, 0, 0, 0);
  Seconds(3);
  ASSERT_GT(car->speedKmh(), 30);
  EXPECT_GT(engineNote->pitch, audio->idlePitch + 0.5f);
  EXPECT_GT(engineNote->volume, idleVolume);
  EXPECT_FALSE(squeal->isPlaying());

  car->SetInputs(0, 1, 0, 0);
  bool squealed = false;
  // Stops at 0.5 km/h or after 300 frames, so a van that fails to brake cannot hang the test. The
  // squeal is latched frame by frame because it has to be silent again by the end.
  for (int i = 0; i < 60 * 5 && car->speedKmh() > 0.5f; ++i) {
    Frames(1);
    squealed = squealed || squeal->isPlaying();
  }
  EXPECT_TRUE(squealed);
  Seconds(0.5);
  EXPECT_FALSE(squeal->isPlaying());
  EXPECT_NEAR(engineNote->pitch, audio->idlePitch, 0.1f);

  // Nobody at the wheel: no engine.
  car->ClearInputs();
  car->canControl = false;
  Frames(2);
  EXPECT_FALSE(engineNote->isPlaying());
}

}  // namespace
