/*
 * Checks how audio sources start, mix and end their voices, and how clips are made from JSON
 * descriptions. The playback tests start sounds on one shared source, move time on with Frames,
 * and then either count voices in the mixer or pull samples out with MixInto. The clip tests load
 * descriptions and look at the length, peak and samples they give, or at the error. The current
 * mixer, the master volume and the log are reached through static calls, so they are state that
 * tests share with the code under test.
 */
#include <algorithm>
#include <cmath>

#include "media_fixture.h"
#include "platform/engine/content_dir.h"

using namespace platform;
using media_test::MediaTest;

namespace {

// Every sample has the same value, so the expected mix is plain multiplication, wherever in the
// clip it is read.
std::shared_ptr<AudioClip> Tone(const char* name, double seconds, float level = 0.5f) {
  return AudioClip::Create(name, std::vector<float>(size_t(seconds * AudioClip::kSampleRate), level));
}

class AudioTest : public MediaTest {
 protected:
  // The base class is built first, so engine() can already be used here.
  AudioTest() { source = engine().CreateObject("Sounds")->AddComponent<AudioSource>(); }
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, OneShotsOverlapAndEndAfterTheirLength) {
  auto click = Tone("click", 0.1);
  source->PlayOneShot(click);
  source->PlayOneShot(click);
  EXPECT_EQ(mixer().VoiceCount(source), 2u) << "a second click does not cut the first";
  EXPECT_TRUE(source->isPlaying());
  Frames(5);  // 0.083 s
  EXPECT_TRUE(source->isPlaying());
  Frames(2);  // 0.117 s
  EXPECT_FALSE(source->isPlaying());
  // Without a source the count covers the whole mixer, so this also shows that ended voices are
  // removed, not just skipped.
  EXPECT_EQ(mixer().VoiceCount(), 0u);
}

TEST_F(AudioTest, StopSilencesTheMainClipAndEveryOneShot) {
  // No frames run in this test and the clips last seconds, so nothing but Stop can end them.
  source->clip = Tone("music", 10);
  source->loop = true;
  source->Play();
  source->PlayOneShot(Tone("typing", 2));
  source->PlayOneShot(Tone("count", 2));
  EXPECT_EQ(mixer().VoiceCount(source), 3u);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer().VoiceCount(), 0u);
}

TEST_F(AudioTest, PlayRestartsTheMainClipWithoutTouchingOneShots) {
  source->clip = Tone("music", 1);
  source->Play();
  source->PlayOneShot(Tone("beep", 1));
  Frames(30);
  EXPECT_NEAR(source->time(), 0.5, 1e-6);
  source->Play();
  EXPECT_EQ(source->time(), 0);
  // Still two: the restarted main clip replaces its own voice instead of adding a third.
  EXPECT_EQ(mixer().VoiceCount(source), 2u);
}

TEST_F(AudioTest, SoundsRunInUnscaledTimeAndLoopsWrap) {
  source->clip = Tone("music", 0.5);
  source->loop = true;
  source->Play();
  source->PlayOneShot(Tone("ring", 0.2));
  engine().SetTimeScale(0);  // paused game
  Frames(15);                // 0.25 s
  EXPECT_EQ(mixer().VoiceCount(source), 1u) << "the one-shot ended although the game is paused";
  Frames(30);  // 0.75 s in all
  EXPECT_TRUE(source->isPlaying());
  // 45 frames are 0.75 s, which on a looping clip of 0.5 s wraps round to 0.25 s.
  EXPECT_NEAR(source->time(), 0.25, 1e-6);
}

TEST_F(AudioTest, DisablingOrDestroyingTheSourceSilencesIt) {
  source->PlayOneShot(Tone("a", 5));
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(Tone("b", 5));
  EXPECT_EQ(mixer().VoiceCount(), 0u);
  EXPECT_TRUE(Log::Contains("disabled or its object is inactive"));

  auto* other = engine().CreateObject("Other")->AddComponent<AudioSource>();
  other->PlayOneShot(Tone("c", 5));
  engine().Destroy(&other->gameObject());
  // The voice count is read only after a frame, which gives the destruction time to take effect.
  Frames(1);
  EXPECT_EQ(mixer().VoiceCount(), 0u);
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipWhenTheObjectShows) {
  auto* obj = engine().CreateObject("Music");
  // Hidden before the source is added, so the clip and loop can be set before anything starts to
  // play.
  obj->SetActive(false);
  auto* music = obj->AddComponent<AudioSource>();
  music->clip = Tone("music", 3);
  music->loop = true;
  EXPECT_FALSE(music->isPlaying());
  obj->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  obj->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, MasterVolumeAndSourceVolumeScaleTheMix) {
  source->volume = 0.5f;
  source->PlayOneShot(Tone("tone", 1, 0.8f), 0.5f);
  // Room for 32 frames of two interleaved channels, so out[63] is the second channel of the last
  // frame.
  std::vector<float> out(64);
  struct Case {
    float master, expected;
  };
  // At full master the level is 0.8 * 0.5 (source) * 0.5 (one-shot) = 0.2. A master of 7 is
  // clamped to 1 and gives 0.2 again. The buffer is not cleared between cases, so the values hold
  // only if MixInto overwrites what was there.
  for (Case c : {Case{1, 0.2f}, Case{0.5f, 0.1f}, Case{0, 0}, Case{7, 0.2f}}) {
    AudioMixer::SetMasterVolume(c.master);
    mixer().MixInto(out.data(), 32, 44100, 2);
    EXPECT_NEAR(out[0], c.expected, 1e-6f) << "master " << c.master;
    EXPECT_NEAR(out[63], c.expected, 1e-6f) << "both channels, last frame";
  }
  EXPECT_FLOAT_EQ(AudioMixer::MasterVolume(), 1.f) << "clamped to 0..1";
  source->mute = true;
  Frames(1);
  mixer().MixInto(out.data(), 32, 44100, 1);
  EXPECT_EQ(out[0], 0.f);
}

TEST_F(AudioTest, MixAddsVoicesClipsAndStopsAtTheClipEnd) {
  source->PlayOneShot(Tone("loud", 1, 0.7f));
  source->PlayOneShot(Tone("loud", 1, 0.7f));
  source->PlayOneShot(AudioClip::Create("short", std::vector<float>(10, 0.1f)));
  std::vector<float> out(20);
  mixer().MixInto(out.data(), 20, 44100);
  // 0.7 + 0.7 + 0.1 = 1.5, limited to 1.
  EXPECT_FLOAT_EQ(out[0], 1.f) << "1.5 is clipped";
  AudioMixer::SetMasterVolume(0.5f);
  mixer().MixInto(out.data(), 20, 44100);
  // Sample 19 holds the two loud voices alone: 1.4 * 0.5 = 0.7. The limit must come after the
  // master volume; limiting 1.4 to 1 first would give 0.5.
  EXPECT_FLOAT_EQ(out[19], 0.7f) << "the 10-sample clip has run out";
}

// Pitch plays the clip faster and higher: a second-long clip at pitch 2 ends after half a second,
// and the mix reads its samples twice as fast; the source's pitch is read while it plays.
TEST_F(AudioTest, PitchSpeedsTheClipUpWhileItPlays) {
  std::vector<float> ramp(AudioClip::kSampleRate);
  // Each sample's value gives its own position, so the mix reveals which sample was read.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(ramp.size());
  source->clip = AudioClip::Create("ramp", ramp);
  source->pitch = 2;
  source->Play();
  std::vector<float> out(4);
  mixer().MixInto(out.data(), 4, AudioClip::kSampleRate);
  // At pitch 2 the output sample 3 comes from clip sample 6.
  EXPECT_NEAR(out[3], 6 / float(ramp.size()), 1e-6f);
  // 27 frames at double speed cover 0.9 s of the one-second clip; the 4 further frames bring it to
  // 1.03 s, past the end.
  Frames(27);  // 0.45 s
  EXPECT_TRUE(source->isPlaying());
  Frames(4);
  EXPECT_FALSE(source->isPlaying());
  // A pitch that is not a number plays the clip as recorded.
  source->pitch = std::nanf("");
  source->Play();
  // 55 frames are 0.92 s, still inside the clip at normal speed, while the earlier pitch of 2
  // would have ended it after 0.5 s.
  Frames(55);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, PlayCountsCountEveryStartPerClipName) {
  auto ring = Tone("phone_ring", 0.1);
  source->PlayOneShot(ring);
  source->PlayOneShot(ring);
  source->clip = Tone("music", 1);
  source->Play();
  // Counts go by clip name and include starts through both PlayOneShot and Play.
  EXPECT_EQ(mixer().PlayCount("phone_ring"), 2);
  EXPECT_EQ(mixer().PlayCount("music"), 1);
  EXPECT_EQ(mixer().PlayCount("coin_pick"), 0);
  mixer().Reset();  // a relaunch starts counting again
  EXPECT_EQ(mixer().PlayCount("phone_ring"), 0);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, WithoutAMixerSourcesStaySilentAndSaySo) {
  {
    // The fixture's mixer is still alive, but the end of this one does not make it current again.
    AudioMixer second;  // Current() is now `second`, then nothing once it is gone
  }
  ASSERT_EQ(AudioMixer::Current(), nullptr);
  source->PlayOneShot(Tone("x", 1));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Log::Contains("no audio mixer is running"));
}

// ---- synthesised clips ----------------------------------------------------------------------

class ClipTest : public media_test::MediaContentTest {};

TEST_F(ClipTest, EverySynthKindMakesASoundAtTheAskedPeak) {
  for (const std::string& kind : AudioClip::SynthNames()) {
    Json desc = {{"synth", kind}, {"volume", 0.6}};
    // Music takes its length from tempo and bars, as the next test shows, so no duration is given
    // for it.
    if (kind != "music") desc["duration"] = 0.3;
    auto clip = Load<AudioClip>(desc);
    ASSERT_TRUE(clip) << kind;
    EXPECT_EQ(clip->sampleRate, 44100);
    if (kind != "music") {
      EXPECT_NEAR(clip->length(), 0.3, 1e-3) << kind;
    }
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    // The volume sets the loudest sample itself, whatever the kind of sound, so each synth has to
    // be scaled to its own peak.
    EXPECT_NEAR(peak, 0.6f, 1e-4f) << kind;
  }
}

TEST_F(ClipTest, MusicLastsWholeBars) {
  auto music = Load<AudioClip>(Json{{"synth", "music"}, {"bpm", 120}, {"bars", 4}});
  ASSERT_TRUE(music);
  // 4 bars of 4 beats at 120 beats a minute: 16 * 0.5 s = 8 s.
  EXPECT_NEAR(music->length(), 8.0, 1e-3);
}

TEST_F(ClipTest, SameDescriptionSameSamples) {
  Json desc = {{"synth", "water"}, {"duration", 0.2}};
  auto a = Load<AudioClip>(desc), b = Load<AudioClip>(desc);
  ASSERT_TRUE(a && b);
  // Any noise in the synth must therefore be repeatable from the description alone.
  EXPECT_EQ(a->samples(), b->samples());
}

TEST_F(ClipTest, NamedClipsComeFromTheClipsFolder) {
  content.Write("clips/ui/click.json", R"({"synth": "click", "duration": 0.05})");
  auto clip = Load<AudioClip>("ui/click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "ui/click");
  // The same pointer, not just an equal clip: a named clip is shared between loads.
  EXPECT_EQ(Load<AudioClip>("ui/click"), clip);
}

TEST_F(ClipTest, BadDescriptionsAreRefused) {
  struct Case {
    // Either a description object or, as in the last case, the name of a clip file.
    Json desc;
    const char* fragment;
  };
  const Case cases[] = {
      {{{"synth", "laser"}}, "unknown synth \"laser\" (beep, click"},
      {{{"duration", 1}}, "a clip needs a \"synth\""},
      {{{"synth", "beep"}, {"duration", -1}}, "\"duration\" must be between"},
      {{{"synth", "beep"}, {"frequency", "high"}}, "\"frequency\" must be a number"},
      {{{"synth", "beep"}, {"pitch", 2}}, "unknown clip key \"pitch\""},
      {"missing", "clip \"missing\": "},
  };
  for (const Case& c : cases) {
    std::string error = LoadError<AudioClip>(c.desc);
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.desc.dump() << " gave: " << error;
  }
}

TEST_F(MediaTest, EveryShippedClipLoads) {
  auto root = std::filesystem::path(SB_CONTENT_DIR) / "clips";
  ASSERT_TRUE(std::filesystem::exists(root));
  int count = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json") continue;
    // Turns root/ui/click.json into "ui/click", the form Load expects, with forward slashes on
    // every platform.
    std::string name = std::filesystem::relative(e.path(), root).replace_extension("").generic_string();
    auto clip = Load<AudioClip>(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 0) << name;
    ++count;
  }
  // Without this, an empty folder would pass with nothing checked.
  EXPECT_GT(count, 0);
}

}  // namespace
