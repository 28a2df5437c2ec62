/*
 * Checks the SDL audio backend in two ways. The fixture tests open SDL's dummy driver, or a driver
 * name that does not exist, and compare the AudioSystem's voices with what SDL_mixer reports. The
 * disk tests play clips through SDL's disk driver in real time and measure the samples left in the
 * file. Both choose the driver through environment variables, which must be set before the audio
 * system is created and are put back after the engine is gone.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/render/Camera.h"
#include "platform/services/Log.h"

using namespace starvane;

namespace {

// Sets environment variables for one test and restores them after.
class ScopedEnv {
 public:
  // Copies the old value before setenv can replace it, and records whether there was one, since an
  // unset variable and an empty one need different restores.
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    ::setenv(name, value.c_str(), 1);
  }
  // Undoes the changes newest first, so if one name was set twice, the value from before the first
  // Set is the one that remains.
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        ::setenv(it->name, it->value.c_str(), 1);
      else
        ::unsetenv(it->name);
    }
  }

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool had;
  };
  std::vector<Saved> saved_;
};

// With no decay and full sustain the level is flat between the 2 ms ramps. The disk test derives
// its expected levels from the 0.5 peak.
AudioClip Beep(const char* name, float seconds, float hz = 440) {
  Synth s(seconds);
  Tone t;
  t.length = seconds;
  t.frequency = hz;
  t.envelope = {0.002f, 0, 1, 0.002f};
  s.Add(t);
  s.Normalize(0.5f);
  return s.Build(name);
}

// Members are destroyed in reverse order, so the engine shuts down before env restores the driver
// variable. library must stay ahead of beep, whose initialiser adds a clip to it.
class SdlAudioTest : public ::testing::Test {
 protected:
  void Open(const char* driver) {
    env.Set("SDL_AUDIODRIVER", driver);
    audio = static_cast<AudioSystem*>(engine.AddSystem(CreateSdlAudioSystem()));
  }
  AudioSource* Source() { return engine.CreateObject("speaker")->AddComponent<AudioSource>(); }

  ScopedEnv env;
  Engine engine;
  AudioSystem* audio = nullptr;
  AudioLibrary library;
  const AudioClip* beep = library.Add(Beep("beep", 0.25f));
};

TEST_F(SdlAudioTest, DummyDevicePlaysSourcesOnMixerChannels) {
  Open("dummy");
  ASSERT_TRUE(audio->HasDevice()) << SDL_GetError();
  EXPECT_EQ(engine.GetSystem<AudioSystem>(), audio);
  EXPECT_EQ(Mix_AllocateChannels(-1), AudioSystem::kMaxVoices);

  AudioSource* src = Source();
  src->SetClip(beep);
  src->SetVolume(0.5f);
  src->Play();
  ASSERT_TRUE(audio->RecentPlay()->started);
  int channel = -1;
  // Voice indices double as mixer channel numbers. The scan keeps the highest active index, which
  // identifies the sound because only one is playing.
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
    if (audio->Voice(i).active) channel = i;
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(Mix_Playing(channel));
  EXPECT_EQ(Mix_Volume(channel, -1), 64);

  // The chunk is the clip in the device format: same duration.
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
  const Mix_Chunk* chunk = Mix_GetChunk(channel);
  ASSERT_NE(chunk, nullptr);
  const double bytesPerFrame = channels * (SDL_AUDIO_BITSIZE(format) / 8);
  // Bytes to frames to seconds: in 44100 Hz float stereo, 0.25 s would be 88200 bytes, 8 per
  // frame, so 11025 frames.
  EXPECT_NEAR(chunk->alen / bytesPerFrame / freq, beep->Length(), 0.002);

  src->SetVolume(0.25f);
  EXPECT_EQ(Mix_Volume(channel, -1), 32);
  // The listener volume reaches the channel through its bus; the mixer's master stays open.
  AudioListener::SetVolume(0.5f);
  // Source and listener volumes multiply on SDL_mixer's scale of 0 to 128: 0.25 * 0.5 * 128 = 16.
  // No frame is run in between, so the change must reach a playing channel at once.
  EXPECT_EQ(Mix_Volume(channel, -1), 16);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
  AudioListener::SetVolume(0.0f);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);

  src->Stop();
  EXPECT_FALSE(Mix_Playing(channel));
  EXPECT_FALSE(src->IsPlaying());
}

TEST_F(SdlAudioTest, PitchResamplesOnceAndTheListenerVolumeHoldsFromTheStart) {
  AudioListener::SetVolume(0.25f);  // before the device opens
  Open("dummy");
  ASSERT_TRUE(audio->HasDevice());

  AudioSource* src = Source();
  src->SetClip(beep);
  src->SetPitch(2.0f);
  src->Play();
  int channel = -1;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
    if (audio->Voice(i).active) channel = i;
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_Volume(channel, -1), 32);
  const Mix_Chunk* fast = Mix_GetChunk(channel);
  src->Play();  // the same clip and pitch reuse the cached chunk
  int again = -1;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
    if (audio->Voice(i).active) again = i;
  EXPECT_EQ(Mix_GetChunk(again), fast);

  src->SetPitch(1.0f);
  src->Play();
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
    if (audio->Voice(i).active) again = i;
  const Mix_Chunk* normal = Mix_GetChunk(again);
  // Double pitch halves the frames, 0.25 s to 0.125 s. Reading fast here also needs its chunk to
  // stay alive after another pitch has been built.
  EXPECT_NEAR(static_cast<double>(fast->alen) / normal->alen, 0.5, 0.01);
}

TEST_F(SdlAudioTest, WithoutADeviceTheGameRunsSilentlyAndTheModelStillWorks) {
  const std::string logFile =
      (std::filesystem::temp_directory_path() / ("starvane-audio-log-" + std::to_string(::getpid()))).string();
  Log::Open(logFile, false);
  Open("no-such-audio-driver");
  EXPECT_FALSE(audio->HasDevice());
  AudioSource* src = Source();
  src->SetClip(beep);
  src->Play();
  src->PlayOneShot(beep, 0.5f);
  AudioListener::SetVolume(0.3f);
  audio->Preload(library);
  EXPECT_TRUE(src->IsPlaying());
  // 20 frames of 0.02 s make 0.4 s, more than the 0.25 s beep, so the source must finish on engine
  // time alone.
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02);
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(audio->PlayRequestCount(), 2u);

  // Closed before reading so that the file is complete. One line is expected in total: the two
  // plays and the preload must not repeat the message.
  Log::Close();
  std::ifstream in(logFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(logFile);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Audio unavailable, running silent: ", 0), 0u) << lines[0];
}

// The disk driver writes the mixed output to a file: what the player would hear.
struct Mixed {
  bool skipped = false;                 // SDL audio already held elsewhere in the process
  bool usable = false;                  // the file held float stereo samples
  float peak = 0, left = 0, right = 0;  // largest sample overall and per channel
};

struct Voice {
  const AudioClip* clip;
  glm::vec3 at{0.0f};  // world position, seen by a camera at the origin looking down +z
};

Mixed Mix(const std::vector<Voice>& voices, float listener) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("starvane-audio-" + std::to_string(::getpid()) + ".raw")).string();
  Mixed out;
  Uint16 format = 0;
  int channels = 0;
  {
    // env is declared before engine, so the engine closes the device first and the variables are
    // restored after. format and channels live outside the block because they are needed once it
    // has ended.
    ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", file);
    Engine engine;
    auto* audio = static_cast<AudioSystem*>(engine.AddSystem(CreateSdlAudioSystem()));
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!audio->HasDevice() || !driver || std::string(driver) != "disk") {
      out.skipped = true;
      return out;
    }
    int freq = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    engine.CreateObject("camera")->AddComponent<Camera>();
    AudioListener::SetVolume(listener);
    float longest = 0;
    for (const Voice& v : voices) {
      GameObject* go = engine.CreateObject("s");
      go->GetTransform().SetPosition(v.at);
      AudioSource* src = go->AddComponent<AudioSource>();
      src->SetClip(v.clip);
      src->Play();
      longest = std::max(longest, v.clip->Length());
    }
    SDL_Delay(static_cast<Uint32>(longest * 1000) + 150);  // the disk driver runs in real time
  }                                                        // closing the device flushes the file
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  // usable stays false here, so the caller can tell an unreadable recording from real silence,
  // whose peak is also 0.
  if (bytes.empty() || format != AUDIO_F32SYS || channels != 2) return out;
  std::vector<float> pcm(bytes.size() / sizeof(float));
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * sizeof(float));
  out.usable = true;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    out.left = std::max(out.left, std::fabs(pcm[i]));
    out.right = std::max(out.right, std::fabs(pcm[i + 1]));
  }
  out.peak = std::max(out.left, out.right);
  return out;
}

TEST(SdlDiskAudioTest, MixedOutputCarriesTheClipScaledLinearlyByTheListenerVolume) {
  AudioLibrary library;
  const AudioClip* beep = library.Add(Beep("beep", 0.1f));  // peak 0.5
  const Mixed full = Mix({{beep, {0, 0, 5}}}, 1.0f);
  if (full.skipped) GTEST_SKIP() << "SDL audio is held by another part of this process";
  ASSERT_TRUE(full.usable) << "the disk file was empty or not float stereo";
  // The master bus keeps a little headroom: 0.9 of the clip's level.
  EXPECT_NEAR(full.peak, 0.45f, 0.03f);
  EXPECT_NEAR(full.left, full.right, 0.01f);  // straight ahead: centred
  // Half the volume must halve the peak, 0.45 to 0.225; a squared curve would give about 0.11.
  EXPECT_NEAR(Mix({{beep, {0, 0, 5}}}, 0.5f).peak, 0.225f, 0.02f);
  EXPECT_EQ(Mix({{beep, {0, 0, 5}}}, 0.0f).peak, 0.0f);
}

TEST(SdlDiskAudioTest, LoudMomentsAreLimitedNotClippedAndSoundsSitWhereTheyHappen) {
  AudioLibrary library;
  Synth s(0.2f);
  Tone t;
  t.length = 0.2f;
  t.frequency = 110;
  t.envelope = {0.001f, 0, 1, 0.01f};
  s.Add(t);
  s.Normalize(0.9f);
  const AudioClip* boom = library.Add(s.Build("boom"));
  // Four explosions at once would sum to 3.6 times full scale.
  const Mixed loud = Mix({{boom, {0, 0, 5}}, {boom, {0, 0, 5}}, {boom, {0, 0, 5}}, {boom, {0, 0, 5}}}, 1.0f);
  if (loud.skipped) GTEST_SKIP() << "SDL audio is held by another part of this process";
  ASSERT_TRUE(loud.usable);
  EXPECT_LE(loud.peak, 0.891f);
  EXPECT_GT(loud.peak, 0.8f);  // limited, not dropped

  const AudioClip* beep = library.Add(Beep("beep", 0.1f));
  // Equal x and z put the sound 45 degrees to the right. The far side may still be heard, so only
  // a ratio is required, and the mirrored case rules out a fixed bias to one channel.
  const Mixed right = Mix({{beep, {3, 0, 3}}}, 1.0f);
  ASSERT_TRUE(right.usable);
  EXPECT_GT(right.right, right.left * 1.5f);
  const Mixed left = Mix({{beep, {-3, 0, 3}}}, 1.0f);
  EXPECT_GT(left.left, left.right * 1.5f);
}

}  // namespace
