/*
 * Checks the composed themes as sound data, then the component that plays them. The first test
 * composes each theme directly and searches the samples for a passage that comes back at a whole
 * number of beats. The fixture's tests run an engine with a headless audio system and step frames
 * until the wanted theme is heard. Which theme that is depends on the environment last announced
 * through a static call, so a test announces it before it waits.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Music.h"
#include "content/MusicPlayer.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"

using namespace starvane;
using namespace starvane::content;

namespace {

constexpr MusicTheme kThemes[] = {MusicTheme::Menu, MusicTheme::VioletDrift, MusicTheme::TealExpanse,
                                  MusicTheme::EmberBelt, MusicTheme::Invaders};

// Normalised correlation of a loop with itself shifted by `lag` samples (the loop wraps).
double LoopCorrelation(const std::vector<float>& s, std::size_t lag) {
  // The sum is divided by the loop's own energy, so a lag of 0 gives 1 and a silent loop gives 0
  // instead of a division by zero.
  double sum = 0, energy = 0;
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; i += 2) {  // every other sample: plenty below 11 kHz
    // One subtraction is enough only while lag is below n: with n = 10 and lag = 3, i = 8 pairs
    // with sample 1.
    const std::size_t j = i + lag < n ? i + lag : i + lag - n;
    sum += static_cast<double>(s[i]) * s[j];
    energy += static_cast<double>(s[i]) * s[i];
  }
  return energy > 0 ? sum / energy : 0;
}

struct Repeat {
  double worst = 0;  // highest correlation at a shift of whole beats from 2 s to 45 s
  double at = 0;     // seconds of that shift
};

// Music repeats, if anywhere, at a whole number of beats: test every such shift below 45 s.
Repeat StrongestRepeat(const AudioClip& clip, float beat) {
  // The worst value starts at 0, so shifts with negative correlation never count as a repeat.
  Repeat r;
  const double rate = clip.SampleRate();
  for (int beats = 1; beats * beat < 45.0f; ++beats) {
    const double seconds = beats * static_cast<double>(beat);
    // With a beat of 0.5 s the first shift tested is 4 beats (2 s) and the last is 89 (44.5 s).
    // Stopping before the clip's length also keeps the lag within what LoopCorrelation can wrap.
    if (seconds < 2.0 || seconds >= clip.Length()) continue;
    const double c = LoopCorrelation(clip.Samples(), static_cast<std::size_t>(std::lround(seconds * rate)));
    if (c > r.worst) r = {c, seconds};
  }
  return r;
}

double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(MusicTest, EveryThemeIsALongLoopThatDoesNotRepeatWithinItsLap) {
  for (MusicTheme theme : kThemes) {
    const auto t0 = std::chrono::steady_clock::now();
    const AudioClip clip = ComposeMusic(theme);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const Repeat r = StrongestRepeat(clip, MusicBeatSeconds(theme));
    const double rms = Rms(clip.Samples());
    std::printf(
        "[ music    ] %-17s %5.1f s loop, built in %5.1f ms, rms %.1f dBFS, peak %.2f, strongest repeat %.2f at %.1f "
        "s\n",
        clip.Name().c_str(), clip.Length(), ms, 20 * std::log10(rms), clip.Peak(), r.worst, r.at);
    EXPECT_GE(clip.Length(), 45.0f) << clip.Name();
    EXPECT_NEAR(clip.Length(), MusicLoopSeconds(theme), 0.01f) << clip.Name();
    EXPECT_LT(r.worst, 0.6) << clip.Name() << " repeats after " << r.at << " s";
    EXPECT_LE(clip.Peak(), 0.91f) << clip.Name();
  }
}

}  // namespace

namespace {

struct MusicPlayerTest : ::testing::Test {
  Engine engine;
  // Declared after the engine because its initialiser calls into it.
  AudioSystem* audio = engine.AddSystem(CreateHeadlessAudioSystem());
  // The process id keeps test processes that run side by side from writing the same file.
  std::string wav =
      (std::filesystem::temp_directory_path() / ("starvane-music-" + std::to_string(::getpid()) + ".wav")).string();
  ~MusicPlayerTest() override {
    // Recording stops before the file is removed, and the engine member is still alive while this
    // body runs.
    audio->StopRecording();
    std::filesystem::remove(wav);
  }
  MusicPlayer* Player(MusicTheme theme, bool follow) {
    GameObject* go = engine.CreateObject("Music");
    MusicPlayer* p = go->AddComponent<MusicPlayer>();
    p->theme = theme;
    p->followEnvironment = follow;
    return p;
  }
  // Returns how many frames ran before the theme was heard, 0 if it already plays. The -1 on
  // running out of frames fails the callers' minimum checks too.
  int FramesUntilPlaying(MusicPlayer* p, MusicTheme theme, int limit) {
    for (int i = 0; i < limit; ++i) {
      MusicTheme now{};
      if (p->Playing(now) && now == theme) return i;
      engine.RunFrame(1.0 / 60);
    }
    return -1;
  }
};

TEST_F(MusicPlayerTest, NothingIsSynthesisedWhileNobodyCanHearIt) {
  MusicPlayer* p = Player(MusicTheme::Menu, false);
  for (int i = 0; i < 120; ++i) engine.RunFrame(1.0 / 60);
  MusicTheme now{};
  EXPECT_FALSE(p->Playing(now));
  EXPECT_EQ(audio->PlayingCount(), 0);
}

TEST_F(MusicPlayerTest, ThemesArriveInSlicesFadeInAndFollowTheEnvironment) {
  std::string error;
  ASSERT_TRUE(audio->StartRecording(wav, error)) << error;
  MusicPlayer* p = Player(MusicTheme::VioletDrift, true);
  p->sliceSamples = 2'000'000;  // a test can afford bigger slices than a frame
  p->backgroundSamples = 2'000'000;
  // The player was given VioletDrift, yet following the environment must make it play TealExpanse.
  MusicPlayer::EnvironmentShown(1);
  const int frames = FramesUntilPlaying(p, MusicTheme::TealExpanse, 200);
  ASSERT_GE(frames, 2) << "built over several frames, not in one";
  const AudioSource* source = p->GetComponent<AudioSource>();
  EXPECT_LT(source->Volume(), 0.1f) << "fading in";
  // One second of frames is enough for the fade to reach the player's full volume.
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(source->Volume(), p->volume);
  EXPECT_EQ(source->Bus(), AudioBus::Music);
  // A portal: the next environment's theme was prepared meanwhile and crossfades in.
  MusicPlayer::EnvironmentShown(2);
  EXPECT_GE(FramesUntilPlaying(p, MusicTheme::EmberBelt, 200), 40) << "the old theme fades out first";
  EXPECT_NE(MusicClip(MusicTheme::EmberBelt), nullptr);
}

}  // namespace
