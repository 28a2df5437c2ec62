/*
 * Checks how the audio manager turns stored preferences and play requests into listener volume,
 * bus gains and voices. The fixture gives each test its own engine with a headless audio system,
 * and a helper builds the manager on demand. Preferences, listener volume and the clip library are
 * reached through static calls, not through that engine, so tests that depend on a stored value
 * set it before building the manager. Time moves only when a test runs frames, which is how delays
 * and clip endings are reached.
 */
#include <gtest/gtest.h>

#include "flow/AudioManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/services/Preferences.h"

using namespace starvane;

namespace {

// The lookup comes first, so a name already in the shared library returns the existing clip and
// `samples` is ignored.
const AudioClip* Clip(const char* name, int samples) {
  const AudioClip* c = AudioLibrary::Shared().Find(name);
  return c ? c
           : AudioLibrary::Shared().Add(AudioClip(name, std::vector<float>(static_cast<std::size_t>(samples), 0.3f)));
}

struct AudioManagerTest : ::testing::Test {
  Engine engine;
  // Initialised from `engine`, so it must stay declared after it.
  AudioSystem* audio = engine.AddSystem(CreateHeadlessAudioSystem());

  // A scene's audio manager, created after the preferences are in place.
  AudioManager* Manager(bool erasePrefs = false) {
    GameObject* tpl = engine.CreateTemplate("SoundObject");
    tpl->AddComponent<AudioSource>()->SetDestroyWhenFinished(true);
    GameObject* go = engine.CreateObject("Audio");
    // Kept inactive until the template, the erase switch and the AudioSource are in place, because
    // the manager acts on its settings when it is activated.
    go->SetActive(false);
    auto* m = go->AddComponent<AudioManager>();
    m->_audioObj = tpl;
    m->_deletePlayerPrefs = erasePrefs;
    go->AddComponent<AudioSource>();
    go->SetActive(true);
    return m;
  }
};

TEST_F(AudioManagerTest, TheStoredVolumeSetsMuteAtCreation) {
  struct Case {
    bool stored;
    int value;
    bool muted;
    float volume;
  };
  // Muting keeps the listener where the previous scene left it only when the key is absent.
  const Case cases[] = {{false, 0, false, 0.4f}, {true, 0, true, 0.0f}, {true, 1, false, 1.0f}, {true, 2, false, 1.0f}};
  for (const Case& c : cases) {
    Preferences::DeleteAll();
    if (c.stored) Preferences::SetInt("SpaceVolume", c.value);
    AudioListener::SetVolume(0.4f);
    AudioManager* m = Manager();
    EXPECT_EQ(m->_muteStatus, c.muted) << c.stored << " " << c.value;
    EXPECT_FLOAT_EQ(AudioListener::Volume(), c.volume);
    m->SetGlobalVolume(1);  // a restart button
    EXPECT_FLOAT_EQ(AudioListener::Volume(), c.muted ? c.volume : 1.0f) << "muted: the volume stays down";
    // The frame lets the destruction take effect before the next case builds its own manager.
    engine.Destroy(m->GetGameObject());
    engine.RunFrame(0.02);
  }
}

TEST_F(AudioManagerTest, TheDevelopmentSwitchErasesThePreferences) {
  // A stored 0 would mute the manager, so finding it unmuted below shows that the erase comes
  // before the volume is read.
  Preferences::SetInt("SpaceVolume", 0);
  Preferences::SetFloat("highScoreLanes", 12);
  AudioManager* m = Manager(true);
  EXPECT_FALSE(Preferences::HasKey("highScoreLanes"));
  EXPECT_FALSE(m->_muteStatus);
  EXPECT_EQ(AudioManager::instance.Value(), m);
}

TEST_F(AudioManagerTest, GameSoundsPlayOnCopiesAndInterfaceSoundsOnTheManager) {
  AudioManager* m = Manager();
  const AudioClip* shot = Clip("am-shot", 4410);
  AudioManager::PlayClip(shot);
  AudioManager::PlayClip(shot);
  ASSERT_EQ(m->GetTransform().ChildCount(), 2u) << "one copy per sound";
  EXPECT_EQ(m->GetTransform().Child(0)->Position(), glm::vec3(0.0f));
  EXPECT_EQ(audio->PlayingCount(shot), 2);
  AudioManager::PlayOneShotClip(Clip("am-click", 441));
  EXPECT_EQ(audio->RecentPlay()->owner.index, m->GetComponent<AudioSource>()->GetId().index);
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);
  EXPECT_EQ(m->GetTransform().ChildCount(), 0u) << "the template removes its copies once played";
}

TEST_F(AudioManagerTest, TheDeathVolumeDropsLaterUnlessMuted) {
  AudioManager* m = Manager();
  AudioManager::DeathVolumeControl(0.5f);
  // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s delay; the 6 frames after the freeze bring
  // game time to 0.52 s and the drop happens.
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);
  Time::SetTimeScale(0);
  for (int i = 0; i < 50; ++i) engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1) << "game time, frozen while paused";
  Time::SetTimeScale(1);
  for (int i = 0; i < 6; ++i) engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.15f);
  // Raised from 0.15 before muting, since a muted manager ignores this call; a second drop would
  // then show.
  m->SetGlobalVolume(1);
  m->ToggleMute(true);
  AudioManager::DeathVolumeControl(0.1f);
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1) << "nothing is scheduled while muted";
}

TEST_F(AudioManagerTest, WithoutAManagerSoundsAreSkipped) {
  AudioManager::PlayClip(Clip("am-shot", 4410));
  AudioManager::PlayOneShotClip(Clip("am-shot", 4410));
  AudioManager::DeathVolumeControl(0);
  EXPECT_EQ(audio->PlayRequestCount(), 0u);
}

// The music and the effects each at the player's level, live, under the master mute; a stored
// level the settings do not offer plays at full volume.
TEST_F(AudioManagerTest, TheMusicAndEffectsVolumesScaleTheirBusesUnderTheMasterMute) {
  Preferences::DeleteAll();
  Preferences::SetInt("SpaceVolume", 1);
  Preferences::SetInt("MusicVolume", 50);
  Preferences::SetInt("EffectsVolume", 25);
  AudioManager* m = Manager();
  const AudioClip* clip = Clip("volumes/bed", 48000);
  // Both voices loop so that they are still active after the frames run below.
  const AudioVoiceId music = audio->Play({.clip = clip, .loop = true, .bus = AudioBus::Music});
  const AudioVoiceId effect = audio->Play({.clip = clip, .loop = true});
  const auto gain = [&](AudioVoiceId v) { return audio->EffectiveGain(audio->Voice(v.index)); };
  EXPECT_FLOAT_EQ(gain(music), 0.5f);
  EXPECT_FLOAT_EQ(gain(effect), 0.25f);

  Preferences::SetInt("MusicVolume", 0);  // a click in the volumes dialog
  Preferences::SetInt("EffectsVolume", 60);
  // Changed levels are picked up during a frame, whereas the master mute further down acts at
  // once.
  engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(gain(music), 0.0f);
  EXPECT_FLOAT_EQ(gain(effect), 1.0f) << "not a level the settings offer";

  Preferences::SetInt("MusicVolume", 75);
  engine.RunFrame(0.02);
  EXPECT_FLOAT_EQ(gain(music), 0.75f);
  m->SetGlobalVolume(0);  // the master mute silences both whatever their levels
  EXPECT_FLOAT_EQ(gain(music), 0.0f);
  EXPECT_FLOAT_EQ(gain(effect), 0.0f);
}

}  // namespace
