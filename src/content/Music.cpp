#include "content/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace starvane::content {
namespace {

using W = Waveform;
using F = FilterMode;

constexpr std::array<int, 7> kAeolian{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian{0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> kPhrygian{0, 1, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};

// What one section plays. Parts are off at 0; patterns are numbered as the part builders read them.
struct SectionPlan {
  std::array<int, 4> chords;  // scale degrees, one per bar, played twice over a section of 8 bars
  float pad = 0;              // gain of each pad voice
  int bass = 0;               // 1 whole notes, 2 eighths, 3 syncopated, 4 driving sixteenths
  int drums = 0;              // 1 hats only, 2 groove, 3 full with sixteenth hats and open hats
  int arp = 0;                // 1 rising, 2 rising and falling, 3 seeded order
  int lead = 0;               // 1 the section's motif, 2 an octave up
};

struct Style {
  MusicTheme theme;
  const char* name;
  float bpm;
  int root;  // MIDI note of the key's tonic in the bass octave
  const std::array<int, 7>* scale;
  int barsPerSection;
  std::uint32_t seed;
  W bassWave, arpWave, leadWave, padWave;
  float bassCutoff, arpCutoff, leadCutoff;
  float swing;                          // share of an eighth the off-beat sixteenths are late by
  std::array<SectionPlan, 4> sections;  // opening, groove, breakdown, climax
};

// clang-format off
constexpr Style kStyles[kMusicThemeCount] = {
    {MusicTheme::Menu, "MusicMenu", 84, 38, &kDorian, 5, 43, W::Sine, W::Triangle, W::Triangle, W::Triangle,
     500, 2600, 3200, 0.1f,
     {{{{0, 3, 5, 4}, 0.11f, 1, 0, 0, 0}, {{0, 5, 3, 4}, 0.09f, 2, 1, 1, 1}, {{5, 3, 0, 6}, 0.12f, 1, 0, 3, 0}, {{0, 5, 3, 4}, 0.09f, 2, 1, 2, 2}}}},
    {MusicTheme::VioletDrift, "MusicVioletDrift", 122, 45, &kAeolian, 8, 41, W::Saw, W::Triangle, W::Square, W::Triangle,
     700, 3000, 2600, 0.0f,
     {{{{0, 5, 2, 6}, 0.1f, 1, 1, 1, 0}, {{0, 5, 2, 6}, 0.08f, 2, 2, 2, 1}, {{3, 0, 4, 5}, 0.11f, 1, 1, 3, 0}, {{5, 3, 0, 4}, 0.08f, 3, 3, 2, 2}}}},
    {MusicTheme::TealExpanse, "MusicTealExpanse", 128, 40, &kDorian, 8, 51, W::Square, W::Square, W::Triangle, W::Saw,
     900, 3600, 4200, 0.12f,
     {{{{0, 3, 0, 4}, 0.08f, 1, 1, 2, 0}, {{0, 3, 6, 4}, 0.06f, 3, 2, 1, 1}, {{5, 3, 1, 4}, 0.09f, 1, 1, 3, 0}, {{0, 3, 6, 4}, 0.06f, 2, 3, 2, 2}}}},
    {MusicTheme::EmberBelt, "MusicEmberBelt", 136, 36, &kPhrygian, 8, 61, W::Saw, W::Saw, W::Square, W::Saw,
     600, 2200, 2400, 0.0f,
     {{{{0, 1, 0, 6}, 0.08f, 2, 2, 0, 0}, {{0, 1, 5, 6}, 0.06f, 4, 3, 1, 1}, {{3, 1, 0, 1}, 0.09f, 1, 1, 3, 0}, {{0, 5, 1, 6}, 0.06f, 4, 3, 2, 2}}}},
    {MusicTheme::Invaders, "MusicInvaders", 140, 38, &kAeolian, 8, 42, W::Square, W::Square, W::Square, W::Square,
     700, 2500, 2800, 0.0f,
     {{{{0, 6, 5, 4}, 0.0f, 2, 1, 1, 0}, {{0, 6, 5, 4}, 0.04f, 2, 2, 2, 1}, {{3, 4, 0, 0}, 0.05f, 1, 1, 3, 0}, {{0, 5, 3, 4}, 0.04f, 3, 3, 2, 2}}}},
};
// clang-format on

// Loudness of a finished theme: present under the effects, not a faint bed.
constexpr float kTargetRms = 0.14f;
constexpr float kMaxPeak = 0.9f;

const Style& StyleOf(MusicTheme t) { return kStyles[static_cast<int>(t)]; }

float Note(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

struct Rng {
  std::uint32_t s;
  std::uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

// The composer: notes of every part for every bar, into a list the build mixes a slice at a time.
class Composer {
 public:
  explicit Composer(const Style& s) : s_(s), beat_(60.0f / s.bpm), bar_(4 * beat_) {}

  std::vector<Tone> Compose() {
    for (int section = 0; section < 4; ++section) {
      Rng rng{s_.seed * 2654435761u + static_cast<std::uint32_t>(section) * 40503u + 1};
      const SectionPlan& plan = s_.sections[static_cast<std::size_t>(section)];
      const std::vector<int> motif = Motif(rng);
      for (int b = 0; b < s_.barsPerSection; ++b) {
        const int bar = section * s_.barsPerSection + b;
        const int degree = plan.chords[static_cast<std::size_t>(b % 4)];
        const float t0 = static_cast<float>(bar) * bar_;
        const bool phraseEnd = b % 4 == 3;
        const bool sectionEnd = b == s_.barsPerSection - 1;
        // The second half of a section answers the first: other voicings, orders and octaves.
        const int half = (b / 4) % 2;
        if (plan.pad > 0) Pad(t0, degree, plan.pad, b + half);
        if (plan.bass) Bass(t0, degree, plan.bass, phraseEnd, half, rng);
        if (plan.drums) Drums(t0, plan.drums, sectionEnd, b == 0 && section > 0, rng);
        if (plan.arp) Arp(t0, degree, plan.arp, b, half, rng);
        if (plan.lead) Lead(t0, degree, plan.lead, motif, b, half, rng);
      }
    }
    return std::move(notes_);
  }

 private:
  int Degree(int d, int octave) const {
    const int o = (d >= 0 ? d / 7 : (d - 6) / 7);
    const int i = d - 7 * o;
    return s_.root + 12 * (octave + o) + (*s_.scale)[static_cast<std::size_t>(i)];
  }
  std::array<int, 3> Triad(int degree, int octave) const {
    return {Degree(degree, octave), Degree(degree + 2, octave), Degree(degree + 4, octave)};
  }
  float Swung(float t, int sixteenth) const { return t + (sixteenth % 2 ? s_.swing * beat_ * 0.5f : 0.0f); }

  Tone& Add(W wave, float start, float length, float hz, float gain, Adsr env) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.length = length;
    t.frequency = hz;
    t.gain = gain;
    t.envelope = env;
    notes_.push_back(t);
    return notes_.back();
  }
  static void Filter(Tone& t, F mode, float cutoff, float cutoffEnd = 0, float q = 0.707f) {
    t.filter = mode;
    t.cutoff = cutoff;
    t.cutoffEnd = cutoffEnd;
    t.resonance = q;
  }

  // Chord pads that overlap into the next bar, so chords change without a gap; every other bar
  // turns the voicing (the third on top), which keeps long sections moving.
  void Pad(float t0, int degree, float gain, int bar) {
    std::array<int, 3> v = Triad(degree, 2);
    if (bar % 2) v[0] += 12;
    for (int n : v) {
      Tone& t = Add(s_.padWave, t0, bar_ + 0.45f, Note(n), gain, {0.35f, 0.4f, 0.75f, 0.5f});
      if (s_.padWave == W::Saw) Filter(t, F::LowPass, 1400, 900);
      t.vibratoRate = 0.4f + 0.1f * static_cast<float>(bar % 3);
      t.vibratoDepth = 0.002f;
    }
  }

  void Bass(float t0, int degree, int pattern, bool phraseEnd, int half, Rng& rng) {
    const int root = Degree(degree, 0);
    const int up = half ? 7 : 12;  // the answer leaps a fifth where the call leapt an octave
    const Adsr pluck{0.004f, 0.12f, 0.55f, 0.05f};
    auto note = [&](float at, float len, int midi, float gain) {
      Tone& t = Add(s_.bassWave, at, len, Note(midi), gain, pluck);
      Filter(t, F::LowPass, s_.bassCutoff * 1.8f, s_.bassCutoff, 1.1f);
      if (s_.bassWave == W::Square) t.duty = 0.3f;
    };
    switch (pattern) {
      case 1:  // whole notes with a fifth on the last beat
        note(t0, 3 * beat_, root, 0.42f);
        note(t0 + 3 * beat_, beat_ * 0.9f, root + 7, 0.32f);
        break;
      case 2:  // eighths, the octave on the third of each four
        for (int k = 0; k < 8; ++k) note(t0 + k * beat_ / 2, beat_ * 0.42f, root + (k % 4 == 2 + half ? up : 0), 0.36f);
        break;
      case 3: {  // syncopated: dotted figure
        static constexpr float kAt[] = {0, 0.75f, 1.5f, 2.5f, 3.0f, 3.5f};
        for (float at : kAt) note(t0 + at * beat_, beat_ * 0.55f, root + (at == (half ? 1.5f : 2.5f) ? up : 0), 0.38f);
        break;
      }
      default:  // driving sixteenths with accents
        for (int k = 0; k < 16; ++k)
          note(t0 + k * beat_ / 4, beat_ * 0.2f, root + (k % 8 == 6 - 3 * half ? up : 0), k % 4 == 0 ? 0.4f : 0.27f);
        break;
    }
    // A walk up into the next bar at the end of a phrase.
    if (phraseEnd && pattern > 1) note(t0 + 3.5f * beat_, beat_ * 0.45f, Degree(degree + 1 + rng.Below(2), 0), 0.3f);
  }

  void Kick(float at, float gain) { Add(W::Sine, at, 0.17f, 120, gain, {0.001f, 0.14f, 0, 0.02f}).frequencyEnd = 42; }
  void Snare(float at, float gain) {
    Filter(Add(W::Noise, at, 0.15f, 0, gain, {0.001f, 0.12f, 0, 0.02f}), F::BandPass, 1900, 0, 0.9f);
    Add(W::Triangle, at, 0.07f, 190, gain * 0.5f, {0.001f, 0.06f, 0, 0.01f}).frequencyEnd = 150;
  }
  void Hat(float at, float gain, bool open) {
    Filter(Add(W::Noise, at, open ? 0.14f : 0.035f, 0, gain, {0.0005f, open ? 0.12f : 0.03f, 0, 0.005f}), F::HighPass,
           7500);
  }

  void Drums(float t0, int pattern, bool fill, bool crash, Rng& rng) {
    for (int k = 0; k < 16; ++k) {
      const float at = Swung(t0 + k * beat_ / 4, k);
      const float vel = 0.8f + 0.4f * rng.Unit();  // a hand on the sticks, not a grid
      if (pattern == 1) {
        if (k % 4 == 2) Hat(at, 0.06f * vel, false);
        continue;
      }
      if (fill && k >= 12) {
        Snare(at, (0.18f + 0.05f * static_cast<float>(k - 12)) * vel);
        continue;
      }
      const bool kick = pattern >= 3 ? (k % 4 == 0 || k == 10) : (k == 0 || k == 8 || (k == 11 && rng.Unit() < 0.5f));
      if (kick) Kick(at, 0.5f);
      if (k == 4 || k == 12) Snare(at, 0.26f * vel);
      if (pattern >= 3 ? true : k % 2 == 0) Hat(at, (k % 4 == 2 ? 0.075f : 0.045f) * vel, pattern >= 3 && k % 8 == 6);
    }
    if (crash) Filter(Add(W::Noise, t0, 1.2f, 0, 0.09f, {0.001f, 1.0f, 0, 0.2f}), F::HighPass, 4500);
  }

  void Arp(float t0, int degree, int pattern, int bar, int half, Rng& rng) {
    const std::array<int, 3> chord = Triad(degree, 3);
    static constexpr int kUp[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    static constexpr int kUpDown[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    int order[8];
    for (int k = 0; k < 8; ++k) {
      const int at = (k + 2 * half) % 8;
      order[k] = pattern == 1 ? kUp[at] : pattern == 2 ? kUpDown[at] : rng.Below(4);
    }
    // The octave of the arpeggio climbs over the section's bars and falls back.
    const int lift = (bar % 4 == 3) ? 12 : 0;
    for (int k = 0; k < 16; ++k) {
      const int i = order[k % 8];
      const int midi = (i == 3 ? chord[0] + 12 : chord[static_cast<std::size_t>(i)]) + lift;
      Tone& t = Add(s_.arpWave, Swung(t0 + k * beat_ / 4, k), beat_ * 0.22f, Note(midi), 0.075f,
                    {0.002f, 0.07f, 0.25f, 0.02f});
      Filter(t, F::LowPass, s_.arpCutoff * (0.8f + 0.4f * static_cast<float>((k + bar) % 4) / 3.0f));
      if (s_.arpWave == W::Square) t.duty = 0.25f + 0.05f * static_cast<float>(bar % 3);
    }
  }

  // A two-bar motif: eighth-note slots holding scale steps from the chord root (-99 = rest).
  static std::vector<int> Motif(Rng& rng) {
    std::vector<int> m(16, -99);
    int step = 4 + rng.Below(3);
    for (int k = 0; k < 16; ++k) {
      const bool strong = k % 4 == 0;
      if (!strong && rng.Unit() < 0.45f) continue;
      static constexpr int kMoves[] = {-2, -1, -1, 1, 1, 2, 3, -3};
      step = std::clamp(step + kMoves[rng.Below(8)], 0, 9);
      m[static_cast<std::size_t>(k)] = step;
    }
    return m;
  }

  void Lead(float t0, int degree, int mode, const std::vector<int>& motif, int bar, int half, Rng& rng) {
    const int second = bar % 2;  // first or second bar of the motif
    const bool answer = bar % 4 >= 2;
    for (int k = 0; k < 8; ++k) {
      int step = motif[static_cast<std::size_t>(second * 8 + k)];
      if (step == -99) continue;
      // The answer bends the motif's notes; the last note of a phrase lands on the chord's root.
      if (answer && k % 3 == 1) step += rng.Below(3) - 1;
      if (half && bar % 4 < 2) step += 2;  // the second half sings the call a third higher
      if (bar % 4 == 3 && k >= 6) step = 0;
      int length = 1;
      while (k + length < 8 && motif[static_cast<std::size_t>(second * 8 + k + length)] == -99 && length < 3) ++length;
      const int midi = Degree(degree + step, mode == 2 ? 4 : 3);
      Tone& t = Add(s_.leadWave, t0 + k * beat_ / 2, beat_ * 0.5f * static_cast<float>(length) * 0.92f, Note(midi),
                    0.13f, {0.01f, 0.1f, 0.6f, 0.06f});
      Filter(t, F::LowPass, s_.leadCutoff, s_.leadCutoff * 0.6f);
      t.vibratoRate = 5.0f;
      t.vibratoDepth = length > 1 ? 0.004f : 0.0f;
      if (s_.leadWave == W::Square) t.duty = 0.4f;
    }
  }

  const Style& s_;
  float beat_, bar_;
  std::vector<Tone> notes_;
};

std::int64_t Samples(const Tone& t) { return static_cast<std::int64_t>(t.length * AudioClip::kDefaultSampleRate); }

struct Slot {
  std::unique_ptr<MusicBuild> build;
  const AudioClip* clip = nullptr;
};
std::array<Slot, kMusicThemeCount>& Slots() {
  static std::array<Slot, kMusicThemeCount> slots;
  return slots;
}

}  // namespace

const char* MusicClipName(MusicTheme theme) { return StyleOf(theme).name; }

float MusicBeatSeconds(MusicTheme theme) { return 60.0f / StyleOf(theme).bpm; }

float MusicLoopSeconds(MusicTheme theme) {
  const Style& s = StyleOf(theme);
  return 4.0f * static_cast<float>(4 * s.barsPerSection) * 60.0f / s.bpm;
}

MusicBuild::MusicBuild(MusicTheme theme)
    : theme_(theme), synth_(MusicLoopSeconds(theme), StyleOf(theme).seed, /*wrap=*/true) {
  notes_ = Composer(StyleOf(theme)).Compose();
  for (const Tone& t : notes_) total_ += Samples(t);
}

bool MusicBuild::Step(std::int64_t sampleBudget) {
  if (next_ < notes_.size()) {
    std::int64_t spent = 0;
    while (next_ < notes_.size() && (spent == 0 || spent < sampleBudget)) {
      const Tone& t = notes_[next_++];
      synth_.Add(t);
      spent += Samples(t);
    }
    mixed_ += spent;
    return false;
  }
  // Then the level, measured a slice at a time too (a pass over a minute of samples is a frame's
  // worth of work on a slow phone).
  const std::vector<float>& s = synth_.Samples();
  const std::size_t end =
      std::min(s.size(), measured_ + static_cast<std::size_t>(std::max<std::int64_t>(sampleBudget, 1) * 8));
  for (; measured_ < end; ++measured_) {
    const float v = s[measured_];
    energy_ += static_cast<double>(v) * v;
    peak_ = std::max(peak_, std::fabs(v));
  }
  return Done();
}

float MusicBuild::Progress() const {
  return total_ > 0 ? static_cast<float>(static_cast<double>(mixed_) / static_cast<double>(total_)) : 1.0f;
}

AudioClip MusicBuild::Finish() {
  const std::size_t n = synth_.Samples().size();
  const float rms = n ? static_cast<float>(std::sqrt(energy_ / static_cast<double>(n))) : 0.0f;
  // Levelled by loudness, not by peak (drums would otherwise decide how loud the harmony is), with
  // the peak kept under the ceiling.
  if (rms > 0 && peak_ > 0) synth_.Scale(std::min(kTargetRms / rms, kMaxPeak / peak_));
  return synth_.Build(MusicClipName(theme_));
}

const AudioClip* MusicClip(MusicTheme theme) {
  Slot& slot = Slots()[static_cast<std::size_t>(theme)];
  if (!slot.clip) slot.clip = AudioLibrary::Shared().Find(MusicClipName(theme));
  return slot.clip;
}

const AudioClip* BuildMusicSlice(MusicTheme theme, std::int64_t sampleBudget) {
  if (const AudioClip* done = MusicClip(theme)) return done;
  Slot& slot = Slots()[static_cast<std::size_t>(theme)];
  if (!slot.build) slot.build = std::make_unique<MusicBuild>(theme);
  if (!slot.build->Step(sampleBudget)) return nullptr;
  slot.clip = AudioLibrary::Shared().Add(slot.build->Finish());
  slot.build.reset();
  return slot.clip;
}

AudioClip ComposeMusic(MusicTheme theme) {
  MusicBuild build(theme);
  while (!build.Step(1 << 30)) {
  }
  return build.Finish();
}

}  // namespace starvane::content
