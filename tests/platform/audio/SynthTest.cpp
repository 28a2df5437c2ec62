/*
 * Checks the synthesiser numerically: tones are added to a Synth buffer, optionally filtered or
 * normalised, and the samples are then measured for level, sign changes and slope. Expected values
 * come from arithmetic on the tone settings, such as 440 Hz over one second or a tone placed at
 * 0.1 s. Comparisons between filters or loops use a fixed seed or the same tone, so that only the
 * setting under test differs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/Synth.h"

using namespace starvane;
using namespace starvane::audiotest;

namespace {

constexpr std::size_t At(float seconds) { return static_cast<std::size_t>(seconds * 44100); }

Tone Sine(float start, float length, float hz) {
  Tone t;
  t.start = start;
  t.length = length;
  t.frequency = hz;
  return t;
}

TEST(SynthTest, EnvelopeShape) {
  // For a 1 s note the 0.3 s release starts at 0.7. Halfway through it, at 0.85, the level is 0.5
  // * 0.5 * 0.5 = 0.125, so the release follows a square and not a straight line, which would give
  // 0.25.
  const Adsr env{0.1f, 0.2f, 0.5f, 0.3f};
  struct Case {
    float t, level;
  } cases[] = {{-0.01f, 0},  {0, 0},       {0.05f, 0.5f},   {0.1f, 1}, {0.3f, 0.5f},
               {0.5f, 0.5f}, {0.7f, 0.5f}, {0.85f, 0.125f}, {1.0f, 0}, {1.5f, 0}};
  for (const Case& c : cases) EXPECT_NEAR(env.LevelAt(c.t, 1.0f), c.level, 1e-4) << c.t;
  // Decay falls monotonically; a note shorter than its envelope releases from where it got to.
  EXPECT_GT(env.LevelAt(0.15f, 1.0f), env.LevelAt(0.2f, 1.0f));
  // The 0.1 s note ends its attack early: at 0.05 it has reached 0.5 and releases over the 0.05 s
  // left, so 0.075 is halfway, at 0.125.
  EXPECT_NEAR(env.LevelAt(0.05f, 0.1f), 0.5f, 1e-4);
  EXPECT_NEAR(env.LevelAt(0.075f, 0.1f), 0.125f, 1e-4);
  // No attack or release at all: a flat level, used by loops.
  const Adsr flat{0, 0, 1, 0};
  EXPECT_FLOAT_EQ(flat.LevelAt(0, 1), 1);
  EXPECT_FLOAT_EQ(flat.LevelAt(0.999f, 1), 1);
}

TEST(SynthTest, SameTonesAndSeedGiveTheSameSamples) {
  auto build = [](std::uint32_t seed) {
    Synth s(0.3f, seed);
    Tone n;
    n.wave = Waveform::Noise;
    n.length = 0.3f;
    n.filter = FilterMode::LowPass;
    n.cutoff = 4000;
    n.cutoffEnd = 200;
    s.Add(n);
    Tone sq = Sine(0.05f, 0.2f, 300);
    sq.wave = Waveform::Square;
    sq.frequencyEnd = 100;
    s.Add(sq);
    s.Normalize(0.8f);
    return s.Build("x");
  };
  EXPECT_EQ(build(7).Samples(), build(7).Samples());
  EXPECT_NE(build(7).Samples(), build(8).Samples());
}

TEST(SynthTest, TonesSitWhereTheyArePlacedAndClipLengthIsTheBuffer) {
  Synth s(0.5f);
  s.Add(Sine(0.1f, 0.2f, 440));
  AudioClip clip = s.Build("placed");
  EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
  const auto& v = clip.Samples();
  EXPECT_EQ(Rms(v, 0, At(0.1f)), 0.0f);
  EXPECT_EQ(Rms(v, At(0.3f) + 1, v.size()), 0.0f);
  EXPECT_GT(Rms(v, At(0.15f), At(0.25f)), 0.5f);  // a unit sine has an RMS of 0.707
  // Parts before 0 or past the end are cut without wrap.
  Synth edge(0.1f);
  // Only the second half of this tone falls inside the buffer, and only the first 0.02 s of the
  // next.
  edge.Add(Sine(-0.05f, 0.1f, 440));
  edge.Add(Sine(0.08f, 1.0f, 440));
  EXPECT_EQ(edge.Samples().size(), At(0.1f));
}

TEST(SynthTest, WrappedBuffersCarryTailsRoundToTheStart) {
  Synth s(0.2f, 1, true);
  // Runs to 0.25 s in a 0.2 s buffer, so the last 0.05 s lands at the start.
  s.Add(Sine(0.15f, 0.1f, 440));
  const auto& v = s.Samples();
  EXPECT_GT(Rms(v, 0, At(0.05f)), 0.5f);
  EXPECT_EQ(Rms(v, At(0.05f) + 1, At(0.15f)), 0.0f);
}

TEST(SynthTest, OscillatorsRunAtTheirFrequencyAndSweepsMove) {
  for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle}) {
    Synth s(1.0f);
    Tone t = Sine(0, 1.0f, 440);
    t.wave = w;
    s.Add(t);
    EXPECT_NEAR(CrossingHz(s.Samples(), 0, At(1.0f)), 440, 3) << static_cast<int>(w);
    float peak = 0;
    for (float x : s.Samples()) peak = std::max(peak, std::fabs(x));
    EXPECT_LT(peak, 1.3f) << static_cast<int>(w);  // band-limiting overshoots only a little
  }
  for (SweepShape shape : {SweepShape::Linear, SweepShape::Exponential}) {
    Synth s(1.0f);
    // Halfway, linear gives (1000 + 250) / 2 = 625 and exponential sqrt(1000 * 250) = 500. With a
    // tolerance of 60 the two ranges do not meet, so the shapes cannot be confused.
    Tone t = Sine(0, 1.0f, 1000);
    t.frequencyEnd = 250;
    t.sweep = shape;
    s.Add(t);
    EXPECT_NEAR(CrossingHz(s.Samples(), 0, At(0.02f)), 1000, 60);
    EXPECT_NEAR(CrossingHz(s.Samples(), At(0.98f), At(1.0f)), 250, 60);
    // Halfway: 625 Hz on a straight line, 500 Hz on a musical (exponential) one.
    EXPECT_NEAR(CrossingHz(s.Samples(), At(0.49f), At(0.51f)), shape == SweepShape::Linear ? 625 : 500, 60);
  }
}

TEST(SynthTest, FiltersTakeTheTopOffAndASweepMovesIt) {
  auto noise = [](FilterMode mode, float cutoff, float cutoffEnd) {
    Synth s(0.5f, 99);
    Tone n;
    n.wave = Waveform::Noise;
    n.length = 0.5f;
    n.envelope = {0, 0, 1, 0};
    n.filter = mode;
    n.cutoff = cutoff;
    n.cutoffEnd = cutoffEnd;
    s.Add(n);
    // Returned by value, so the samples outlive the local Synth.
    return s.Samples();
  };
  const auto raw = noise(FilterMode::None, 0, 0);
  const auto low = noise(FilterMode::LowPass, 1000, 0);
  const auto high = noise(FilterMode::HighPass, 8000, 0);
  const std::size_t n = raw.size();
  EXPECT_LT(Roughness(low, 0, n), 0.05f * Roughness(raw, 0, n));
  EXPECT_LT(Rms(high, 0, n), Rms(raw, 0, n));
  // Roughness grows with the square of the level but RMS only in proportion, so a quieter signal
  // scores lower here. The high-pass result is the quieter one and must win on brightness.
  EXPECT_GT(Roughness(high, 0, n) / Rms(high, 0, n), Roughness(raw, 0, n) / Rms(raw, 0, n));

  const auto falling = noise(FilterMode::LowPass, 8000, 200);
  EXPECT_GT(CrossingHz(falling, 0, n / 4), 3 * CrossingHz(falling, 3 * n / 4, n));
  const auto rising = noise(FilterMode::BandPass, 200, 8000);
  EXPECT_LT(3 * CrossingHz(rising, 0, n / 4), CrossingHz(rising, 3 * n / 4, n));

  // The whole-buffer filter does the same as the per-tone one.
  Synth s(0.5f, 99);
  Tone t;
  t.wave = Waveform::Noise;
  t.length = 0.5f;
  t.envelope = {0, 0, 1, 0};
  s.Add(t);
  s.Filter(FilterMode::LowPass, 1000);
  EXPECT_NEAR(Roughness(s.Samples(), 0, n), Roughness(low, 0, n), 0.02f * Roughness(low, 0, n) + 1e-6f);
}

TEST(SynthTest, NormaliseSetsThePeakAndLeavesSilenceAlone) {
  Synth s(0.2f);
  s.Add(Sine(0, 0.2f, 300));
  s.Add(Sine(0, 0.2f, 450));
  s.Normalize(0.6f);
  float peak = 0;
  for (float x : s.Samples()) peak = std::max(peak, std::fabs(x));
  EXPECT_FLOAT_EQ(peak, 0.6f);
  Synth quiet(0.1f);
  // A silent buffer has a peak of 0, and scaling by target over peak would divide by zero.
  quiet.Normalize(1.0f);
  for (float x : quiet.Samples()) ASSERT_EQ(x, 0.0f);
}

TEST(SynthTest, PrerolledPeriodicTonesLoopWithoutASeam) {
  Synth s(0.5f, 1, true);
  Tone t = Sine(0, 0.5f, 110);  // 55 cycles
  t.wave = Waveform::Saw;
  t.envelope = {0, 0, 1, 0};
  t.filter = FilterMode::LowPass;
  t.cutoff = 900;
  t.resonance = 2;
  t.preroll = 0.05f;
  s.Add(t);
  const auto& v = s.Samples();
  float largestStep = 0;
  for (std::size_t i = 1; i < v.size(); ++i) largestStep = std::max(largestStep, std::fabs(v[i] - v[i - 1]));
  EXPECT_LE(std::fabs(v.front() - v.back()), largestStep);
  // Half a second holds 55 whole cycles: a settled tone repeats exactly after it, a cold one
  // (filter starting from rest) does not.
  auto drift = [&](float preroll) {
    // Not wrapped, so w[i + v.size()] is the same tone half a second later. The first 2000
    // samples, about 45 ms, are where an unsettled filter would show.
    Synth twice(1.0f);
    Tone u = t;
    u.length = 1.0f;
    u.preroll = preroll;
    twice.Add(u);
    const auto& w = twice.Samples();
    float d = 0;
    for (std::size_t i = 0; i < 2000; ++i) d = std::max(d, std::fabs(w[i] - w[i + v.size()]));
    return d;
  };
  EXPECT_LT(drift(0.05f), 1e-3f);
  // Shows that the preroll is what makes the loop join.
  EXPECT_GT(drift(0.0f), 0.05f);
}

}  // namespace
