// The one music source of a run: the copy a menu reload brings never plays, and free mode (and
// the menu after it) has music.
#include <gtest/gtest.h>

#include "core/sound_manager.h"
#include "menus/home_fixture.h"
#include "platform/media/audio_mixer.h"

using namespace game;

using testing_support::HomeFixture;

namespace {

class SoundTest : public HomeFixture {
 protected:
  platform::AudioMixer& mixer() { return *platform::AudioMixer::Current(); }
  // The voices that play the music track, whichever source they belong to.
  std::vector<const platform::AudioSource*> MusicVoices() {
    std::vector<const platform::AudioSource*> out;
    for (const auto& v : mixer().Voices())
      if (!v.oneShot && v.clip && v.clip->name == "music") out.push_back(v.source);
    return out;
  }
  void ExpectOnlyTheKeptSourcePlays(const char* when) {
    const platform::AudioSource* kept = SoundManager::instance.get()->bgAudioSource.get();
    EXPECT_EQ(MusicVoices(), std::vector<const platform::AudioSource*>{kept}) << when;
  }
};

TEST_F(SoundTest, TheMenuLoadedAgainKeepsItsMusicWithoutASecondPlay) {
  LoadHome();
  ASSERT_EQ(mixer().PlayCount("music"), 1);
  ExpectOnlyTheKeptSourcePlays("first menu");
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  EXPECT_EQ(mixer().PlayCount("music"), 1) << "the copy's source started";
  Frames(2);
  EXPECT_EQ(engine().CountComponents(platform::TypeRegistry::Of<SoundManager>()), 1u);
  EXPECT_EQ(mixer().PlayCount("music"), 1);
  ExpectOnlyTheKeptSourcePlays("menu again");
}

TEST_F(SoundTest, FreeModeAndTheMenuAfterItHaveMusic) {
  prefs().SetInt("Mode", 0);
  LoadHome();
  ASSERT_TRUE(engine().LoadSceneNow("game"));
  Frames(2);
  ExpectOnlyTheKeptSourcePlays("free mode");
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  Frames(2);
  ExpectOnlyTheKeptSourcePlays("menu after free mode");
}

}  // namespace
