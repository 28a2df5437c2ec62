/*
 * Synthesizes the game's sound effects in code and hands them out as a SoundSet of clip pointers.
 * A builder creates a Synth with a length and a seed, adds tones shaped by Make, Filtered and
 * Swept, sets the level with Normalize and returns a named clip. The table kEntries ties each name
 * to its builder and its SoundSet field. BuildSounds walks the table and synthesizes only what the
 * library lacks, and Sounds does this once for the shared library, after taking over clips
 * prepared ahead. The set points at clips held by the library, so the library has to outlive it.
 */
#include "content/Sounds.h"

#include <cmath>
#include <initializer_list>

#include "content/Ahead.h"
#include "platform/audio/Synth.h"

namespace starvane::content {
namespace {

using W = Waveform;
using F = FilterMode;

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float Note(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// Fills in what all tones here need and leaves the rest at Tone's defaults. Times are in seconds
// from the clip's start; noise tones pass 0 Hz, as they have no pitch.
Tone Make(W wave, float start, float length, float hz, float gain, Adsr env) {
  Tone t;
  t.wave = wave;
  t.start = start;
  t.length = length;
  t.frequency = hz;
  t.gain = gain;
  t.envelope = env;
  return t;
}

// Takes and returns a copy, like Swept. The two set different fields, so they can be nested in
// either order. Tones with a steady cutoff leave cutoffEnd at 0, and a q of 0.707 gives a flat
// response without a resonant peak.
Tone Filtered(Tone t, F mode, float cutoff, float cutoffEnd = 0, float q = 0.707f) {
  t.filter = mode;
  t.cutoff = cutoff;
  t.cutoffEnd = cutoffEnd;
  t.resonance = q;
  return t;
}

Tone Swept(Tone t, float hzEnd) {
  t.frequencyEnd = hzEnd;
  return t;
}

// Effects: short, each recognisable with the screen off.

AudioClip PrimaryShot(const char* name) {
  // The clip is slightly longer than its longest tone, 0.14 against 0.13 seconds, so the release
  // isn't cut off.
  Synth s(0.14f, 11);
  s.Add(Filtered(Swept(Make(W::Square, 0, 0.13f, 1500, 1.0f, {0.001f, 0.09f, 0.25f, 0.04f}), 320), F::LowPass, 9000,
                 2500));
  s.Add(Swept(Make(W::Sine, 0, 0.05f, 3000, 0.3f, {0.0005f, 0.04f, 0, 0.005f}), 900));
  // Gains within a clip only set the balance between its tones; this call decides the final level.
  s.Normalize(0.55f);
  return s.Build(name);
}

// A sustained buzz that loops: every partial, the tremolo and the vibrato complete whole cycles in
// the half second, and the preroll settles the filters before the first sample.
AudioClip Beam(const char* name) {
  constexpr float kLength = 0.5f;
  // The partials make 55, 83 and 111 cycles in the half second, the tremolo 8 and the vibrato 3.
  // With this length a new rate must be an even number of hertz, or the loop clicks at the seam.
  Synth s(kLength, 12, true);
  // No attack and no release: a fade at either end would be heard as a dip at each repeat.
  const Adsr flat{0, 0, 1, 0};
  Tone a = Filtered(Make(W::Saw, 0, kLength, 110, 0.6f, flat), F::LowPass, 1800, 0, 2.0f);
  a.tremoloRate = 16;
  a.tremoloDepth = 0.35f;
  a.vibratoRate = 6;
  a.vibratoDepth = 0.004f;
  a.preroll = 0.05f;
  Tone b = Filtered(Make(W::Square, 0, kLength, 166, 0.3f, flat), F::LowPass, 1800, 0, 2.0f);
  b.duty = 0.3f;
  b.preroll = 0.05f;
  Tone c = Filtered(Make(W::Saw, 0, kLength, 222, 0.25f, flat), F::LowPass, 2400, 0, 1.0f);
  c.preroll = 0.05f;
  s.Add(a);
  s.Add(b);
  s.Add(c);
  s.Normalize(0.45f);
  return s.Build(name);
}

AudioClip SpecialShot(const char* name) {
  Synth s(0.56f, 13);
  // The noise swells over 0.06 seconds while its filter opens from 350 to 2400 Hz. The two tones
  // below fall meanwhile, so the sound spreads in both directions.
  s.Add(Filtered(Make(W::Noise, 0, 0.55f, 0, 1.0f, {0.06f, 0.2f, 0.6f, 0.25f}), F::LowPass, 350, 2400, 3.0f));
  s.Add(Filtered(Swept(Make(W::Saw, 0, 0.5f, 180, 0.35f, {0.01f, 0.3f, 0.3f, 0.2f}), 90), F::LowPass, 800));
  s.Add(Swept(Make(W::Sine, 0, 0.45f, 360, 0.25f, {0.02f, 0.2f, 0.4f, 0.2f}), 240));
  s.Normalize(0.6f);
  return s.Build(name);
}

AudioClip Hit(const char* name) {
  Synth s(0.08f, 14);
  // A sustain of 0 lets the decay alone end the sound, which keeps it a dry tick.
  s.Add(Filtered(Make(W::Noise, 0, 0.07f, 0, 1.0f, {0.0005f, 0.05f, 0, 0.01f}), F::HighPass, 1500));
  s.Add(Swept(Make(W::Square, 0, 0.03f, 700, 0.35f, {0.0005f, 0.025f, 0, 0.004f}), 300));
  s.Normalize(0.5f);
  return s.Build(name);
}

// Noise through a falling low-pass, a low thump and a short crackle.
AudioClip Explosion(const char* name) {
  Synth s(1.4f, 15);
  s.Add(Filtered(Make(W::Noise, 0, 1.4f, 0, 1.0f, {0.002f, 1.2f, 0, 0.15f}), F::LowPass, 6000, 120, 0.8f));
  s.Add(Swept(Make(W::Sine, 0, 0.6f, 120, 1.2f, {0.002f, 0.5f, 0, 0.08f}), 38));
  s.Add(Filtered(Make(W::Noise, 0, 0.35f, 0, 0.4f, {0.001f, 0.3f, 0, 0.04f}), F::BandPass, 1800, 0, 2.0f));
  // Saturation changes the peaks, so it has to come before the level is set.
  s.Saturate(1.5f);
  s.Normalize(0.9f);
  return s.Build(name);
}

// Describes a run of notes for Arp. The initializer list only refers to its numbers, which live as
// long as the calling expression in the uses below, so don't keep an Arpeggio beyond the call.
struct Arpeggio {
  std::initializer_list<int> notes;  // MIDI numbers, rising
  W wave;
  float spacing;  // seconds between note starts
  // May be longer than the spacing, so that notes overlap, or shorter for a gap: 0.045 with a
  // spacing of 0.06 leaves 15 ms of silence.
  float noteLength;
  float lastLength;   // the last note rings longer
  float cutoff;       // low-pass, 0 for none
  float octaveBelow;  // gain of a sine an octave down (warmth)
  float octaveAbove;  // gain of a sine an octave up (sparkle)
  float duty;
  Adsr env;
};

// Plays the notes one spacing apart and layers optional sines on each. The list must not be empty,
// since size() - 1 would wrap around to a huge length.
AudioClip Arp(const char* name, std::uint32_t seed, const Arpeggio& a) {
  // The last note's start plus its length and a small margin: three notes at 0.055 with a last
  // length of 0.22 make 0.34 seconds.
  const float total = a.spacing * static_cast<float>(a.notes.size() - 1) + a.lastLength + 0.01f;
  Synth s(total, seed);
  float at = 0;
  std::size_t i = 0;
  for (int n : a.notes) {
    const bool last = ++i == a.notes.size();
    const float len = last ? a.lastLength : a.noteLength;
    Tone t = Make(a.wave, at, len, Note(n), 1.0f, a.env);
    t.duty = a.duty;
    // Only the main wave is filtered; the sine layers have no overtones to remove.
    if (a.cutoff > 0) t = Filtered(t, F::LowPass, a.cutoff);
    s.Add(t);
    // Twelve semitones are an octave, so this sine has half the note's frequency and the next one
    // double.
    if (a.octaveBelow > 0) s.Add(Make(W::Sine, at, len, Note(n - 12), a.octaveBelow, a.env));
    if (a.octaveAbove > 0) s.Add(Make(W::Sine, at, len, Note(n + 12), a.octaveAbove, a.env));
    at += a.spacing;
  }
  s.Normalize(0.5f);
  return s.Build(name);
}

AudioClip PickupDarkMatter(const char* name) {
  // A major triad, high up, with overlapping notes. The cutoff of 0 leaves it unfiltered, and the
  // octave above adds sparkle.
  return Arp(name, 21,
             {{88, 92, 95}, W::Triangle, 0.055f, 0.09f, 0.22f, 0, 0, 0.3f, 0.5f, {0.002f, 0.06f, 0.5f, 0.05f}});
}
AudioClip PickupHealth(const char* name) {
  // Also a major triad, but 16 semitones lower, low-passed and with an octave below, so it sounds
  // softer than the dark matter pick-up.
  return Arp(name, 22,
             {{72, 76, 79}, W::Triangle, 0.075f, 0.12f, 0.26f, 2200, 0.4f, 0, 0.5f, {0.01f, 0.08f, 0.6f, 0.08f}});
}
AudioClip PickupAmmoPrimary(const char* name) {
  // Two short square notes a fifth apart. The secondary ammo below uses three lower notes and a
  // wider pulse, which tells the two apart.
  return Arp(name, 23, {{74, 81}, W::Square, 0.06f, 0.045f, 0.06f, 3500, 0, 0, 0.25f, {0.001f, 0.03f, 0.3f, 0.01f}});
}
AudioClip PickupAmmoSecondary(const char* name) {
  return Arp(name, 24, {{67, 71, 74}, W::Square, 0.06f, 0.045f, 0.06f, 2800, 0, 0, 0.4f, {0.001f, 0.03f, 0.3f, 0.01f}});
}
AudioClip PickupShield(const char* name) {
  Synth s(0.46f, 25);
  float at = 0;
  for (int n : {81, 85, 88}) {
    // The last note is recognised by its number, so changing the chord means changing this test
    // too. It starts at 0.14 and ends at 0.44, inside the clip's 0.46 seconds.
    const float len = n == 88 ? 0.3f : 0.15f;
    Tone t = Make(W::Sine, at, len, Note(n), 1.0f, {0.01f, 0.05f, 0.7f, 0.1f});
    t.vibratoRate = 7;
    t.vibratoDepth = 0.01f;
    s.Add(t);
    s.Add(Make(W::Triangle, at, len, Note(n - 12), 0.25f, {0.01f, 0.05f, 0.7f, 0.1f}));
    at += 0.07f;
  }
  s.Normalize(0.5f);
  return s.Build(name);
}

AudioClip PickupInvalid(const char* name) {
  Synth s(0.17f, 26);
  // Pitch falls from 180 to 140 Hz under a dull filter, against the rising notes of the valid
  // pick-ups.
  s.Add(Filtered(Swept(Make(W::Triangle, 0, 0.16f, 180, 1.0f, {0.003f, 0.1f, 0.3f, 0.05f}), 140), F::LowPass, 500));
  s.Add(Make(W::Sine, 0, 0.16f, 90, 0.5f, {0.003f, 0.1f, 0.3f, 0.05f}));
  s.Normalize(0.5f);
  return s.Build(name);
}

// Filtered noise sweeping upwards.
AudioClip Portal(const char* name) {
  Synth s(1.1f, 27);
  s.Add(Filtered(Make(W::Noise, 0, 1.1f, 0, 1.0f, {0.35f, 0.3f, 0.7f, 0.35f}), F::BandPass, 250, 6000, 4.0f));
  // A second, higher band starts 0.1 seconds late and ends together with the first at 1.1.
  s.Add(Filtered(Make(W::Noise, 0.1f, 1.0f, 0, 0.5f, {0.3f, 0.3f, 0.6f, 0.35f}), F::BandPass, 400, 9000, 6.0f));
  s.Add(Swept(Make(W::Sine, 0, 1.1f, 220, 0.25f, {0.3f, 0, 1, 0.4f}), 880));
  s.Normalize(0.6f);
  return s.Build(name);
}

// One recipe for both directions. Rising goes from 80 to 160 Hz while the filter opens; falling
// goes from 160 to 70 Hz while it closes.
AudioClip ShieldHum(const char* name, std::uint32_t seed, bool rising) {
  Synth s(0.6f, seed);
  const float lo = rising ? 80 : 160, hi = rising ? 160 : 70;
  Tone hum = Filtered(
      Swept(Make(W::Saw, 0, 0.6f, lo, 1.0f, rising ? Adsr{0.08f, 0.1f, 0.8f, 0.2f} : Adsr{0.01f, 0.15f, 0.7f, 0.25f}),
            hi),
      F::LowPass, rising ? 300 : 2200, rising ? 2200 : 250, 1.5f);
  hum.tremoloRate = rising ? 14 : 10;
  hum.tremoloDepth = 0.3f;
  s.Add(hum);
  // Doubles both ends of the sweep, so it stays an octave above the hum, and shares its envelope
  // so that both fade together.
  s.Add(Swept(Make(W::Sine, 0, 0.6f, lo * 2, 0.4f, hum.envelope), hi * 2));
  s.Normalize(0.5f);
  return s.Build(name);
}
AudioClip ShieldUp(const char* name) { return ShieldHum(name, 28, true); }
AudioClip ShieldDown(const char* name) { return ShieldHum(name, 29, false); }

AudioClip CountdownNumber(const char* name) {
  Synth s(0.18f, 31);
  s.Add(Make(W::Sine, 0, 0.18f, 880, 1.0f, {0.003f, 0.05f, 0.7f, 0.08f}));
  s.Add(Make(W::Sine, 0, 0.18f, 1760, 0.15f, {0.003f, 0.05f, 0.7f, 0.08f}));
  s.Normalize(0.5f);
  return s.Build(name);
}

AudioClip CountdownGo(const char* name) {
  Synth s(0.55f, 32);
  // Note 88 is seven semitones, a fifth, above the 880 Hz of the countdown numbers, and the clip
  // is three times as long, so the start stands out.
  s.Add(Make(W::Sine, 0, 0.55f, Note(88), 1.0f, {0.003f, 0.1f, 0.75f, 0.25f}));
  s.Add(Make(W::Sine, 0, 0.55f, Note(100), 0.15f, {0.003f, 0.1f, 0.75f, 0.25f}));
  s.Normalize(0.55f);
  return s.Build(name);
}

AudioClip ButtonClick(const char* name) {
  Synth s(0.035f, 33);
  s.Add(Swept(Make(W::Sine, 0, 0.03f, 1100, 1.0f, {0.0005f, 0.025f, 0, 0.004f}), 600));
  s.Add(Filtered(Make(W::Noise, 0, 0.008f, 0, 0.3f, {0.0005f, 0.006f, 0, 0.001f}), F::LowPass, 4000));
  s.Normalize(0.35f);
  return s.Build(name);
}

AudioClip ButtonRefuse(const char* name) {
  Synth s(0.23f, 34);
  // Two buzzes of 0.09 seconds with 0.04 of silence between them.
  for (float at : {0.0f, 0.13f}) {
    s.Add(Filtered(Make(W::Square, at, 0.09f, Note(43), 1.0f, {0.004f, 0.02f, 0.8f, 0.02f}), F::LowPass, 900, 0, 1.0f));
    // One percent sharp of the square's 98 Hz, which makes the two waves beat and sound rough.
    s.Add(Filtered(Make(W::Saw, at, 0.09f, Note(43) * 1.01f, 0.5f, {0.004f, 0.02f, 0.8f, 0.02f}), F::LowPass, 900));
  }
  s.Normalize(0.45f);
  return s.Build(name);
}

// A band of noise sweeping up and back down: air rushing past as the ship slides a lane over.
AudioClip LaneWhoosh(const char* name) {
  Synth s(0.3f, 35);
  // The band itself moves from 500 to 2600 Hz; the falling away at the end comes from the
  // envelope's release of 0.14 seconds.
  s.Add(Filtered(Make(W::Noise, 0, 0.3f, 0, 1.0f, {0.06f, 0.1f, 0.6f, 0.14f}), F::BandPass, 500, 2600, 2.5f));
  s.Add(Filtered(Make(W::Noise, 0.02f, 0.26f, 0, 0.5f, {0.05f, 0.1f, 0.5f, 0.12f}), F::HighPass, 3000, 6000));
  s.Normalize(0.55f);
  return s.Build(name);
}

// Two alternating tones, twice: an alarm that an enemy or the level banner is coming.
AudioClip Warning(const char* name) {
  Synth s(0.62f, 36);
  for (int k = 0; k < 4; ++k) {
    const float at = 0.15f * static_cast<float>(k);
    // Even steps play 880 Hz and odd ones about 659, so the pattern is high, low, high, low. The
    // steps start 0.15 seconds apart and the last ends at 0.59.
    const float hz = k % 2 ? Note(76) : Note(81);
    Tone t = Filtered(Make(W::Square, at, 0.14f, hz, 1.0f, {0.004f, 0.03f, 0.7f, 0.03f}), F::LowPass, 3200);
    t.duty = 0.35f;
    s.Add(t);
    s.Add(Make(W::Sine, at, 0.14f, hz / 2, 0.4f, {0.004f, 0.03f, 0.7f, 0.03f}));
  }
  s.Normalize(0.42f);
  return s.Build(name);
}

// A dry, dead click: the trigger pulled on an empty weapon.
AudioClip AmmoEmpty(const char* name) {
  Synth s(0.07f, 37);
  s.Add(Filtered(Make(W::Noise, 0, 0.012f, 0, 1.0f, {0.0005f, 0.01f, 0, 0.002f}), F::BandPass, 2200, 0, 3.0f));
  // Starts at 0.012, just as the noise ends, so click and thud follow each other without overlap.
  s.Add(Swept(Make(W::Triangle, 0.012f, 0.05f, 260, 0.6f, {0.001f, 0.04f, 0, 0.008f}), 180));
  s.Normalize(0.4f);
  return s.Build(name);
}

// A rising major fanfare with a shimmer: the level is won.
AudioClip WinSting(const char* name) {
  Synth s(1.9f, 38);
  const int notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    const float at = 0.11f * static_cast<float>(k);
    // The top note starts at 0.33 and rings until 1.78, while the three before it are short. It is
    // also the only one with vibrato.
    const float len = k == 3 ? 1.45f : 0.5f;
    const Adsr env{0.006f, 0.2f, 0.55f, k == 3 ? 0.9f : 0.2f};
    Tone lead = Filtered(Make(W::Saw, at, len, Note(notes[k]), 0.5f, env), F::LowPass, 5000, 1800);
    lead.vibratoRate = 5.5f;
    lead.vibratoDepth = k == 3 ? 0.006f : 0;
    s.Add(lead);
    s.Add(Make(W::Triangle, at, len, Note(notes[k] + 12), 0.3f, env));
  }
  // The chord underneath enters together with the top note at 0.33 and ends at 1.88, just inside
  // the clip's 1.9 seconds.
  for (int n : {48, 55, 60, 64}) s.Add(Make(W::Triangle, 0.33f, 1.55f, Note(n), 0.25f, {0.05f, 0.3f, 0.6f, 0.9f}));
  s.Add(Filtered(Make(W::Noise, 0.3f, 1.5f, 0, 0.12f, {0.4f, 0.3f, 0.4f, 0.7f}), F::HighPass, 6000));
  s.Normalize(0.6f);
  return s.Build(name);
}

// A falling minor figure over a sub drop: the ship is lost.
AudioClip DeathSting(const char* name) {
  Synth s(1.8f, 39);
  const int notes[] = {67, 63, 60, 55};
  for (int k = 0; k < 4; ++k) {
    const float at = 0.16f * static_cast<float>(k);
    const float len = k == 3 ? 1.3f : 0.4f;
    const Adsr env{0.01f, 0.15f, 0.6f, k == 3 ? 0.9f : 0.15f};
    s.Add(Filtered(Make(W::Square, at, len, Note(notes[k]), 0.45f, env), F::LowPass, 2400, 900));
    s.Add(Make(W::Sine, at, len, Note(notes[k] - 12), 0.5f, env));
  }
  // The drop starts with the last note at 0.48 and ends with it at 1.78, sliding from 90 to 30 Hz.
  s.Add(Swept(Make(W::Sine, 0.48f, 1.3f, 90, 0.7f, {0.005f, 0.6f, 0.3f, 0.6f}), 30));
  s.Normalize(0.6f);
  return s.Build(name);
}

// One row of the table: the library name, the builder to call if it is missing, and the SoundSet
// member that receives the clip.
struct Entry {
  const char* name;
  AudioClip (*build)(const char*);
  const AudioClip* SoundSet::*field;
};

// A new sound needs a row here besides its SoundSet field, as BuildSounds fills only the fields
// listed. The order of rows has no effect on the result.
constexpr Entry kEntries[] = {
    {sounds::kPrimaryShot, PrimaryShot, &SoundSet::primaryShot},
    {sounds::kBeam, Beam, &SoundSet::beam},
    {sounds::kSpecialShot, SpecialShot, &SoundSet::specialShot},
    {sounds::kHit, Hit, &SoundSet::hit},
    {sounds::kExplosion, Explosion, &SoundSet::explosion},
    {sounds::kPickupDarkMatter, PickupDarkMatter, &SoundSet::pickupDarkMatter},
    {sounds::kPickupHealth, PickupHealth, &SoundSet::pickupHealth},
    {sounds::kPickupAmmoPrimary, PickupAmmoPrimary, &SoundSet::pickupAmmoPrimary},
    {sounds::kPickupAmmoSecondary, PickupAmmoSecondary, &SoundSet::pickupAmmoSecondary},
    {sounds::kPickupShield, PickupShield, &SoundSet::pickupShield},
    {sounds::kPickupInvalid, PickupInvalid, &SoundSet::pickupInvalid},
    {sounds::kPortal, Portal, &SoundSet::portal},
    {sounds::kShieldUp, ShieldUp, &SoundSet::shieldUp},
    {sounds::kShieldDown, ShieldDown, &SoundSet::shieldDown},
    {sounds::kCountdownNumber, CountdownNumber, &SoundSet::countdownNumber},
    {sounds::kCountdownGo, CountdownGo, &SoundSet::countdownGo},
    {sounds::kButtonClick, ButtonClick, &SoundSet::buttonClick},
    {sounds::kButtonRefuse, ButtonRefuse, &SoundSet::buttonRefuse},
    {sounds::kLaneWhoosh, LaneWhoosh, &SoundSet::laneWhoosh},
    {sounds::kWarning, Warning, &SoundSet::warning},
    {sounds::kAmmoEmpty, AmmoEmpty, &SoundSet::ammoEmpty},
    {sounds::kWinSting, WinSting, &SoundSet::winSting},
    {sounds::kDeathSting, DeathSting, &SoundSet::deathSting},
};

}  // namespace

// Can run on a library that is empty, partly filled or complete; the set is filled from the table
// in each case.
SoundSet BuildSounds(AudioLibrary& library) {
  SoundSet set;
  for (const Entry& e : kEntries) {
    // A clip already stored under the name is used as it is, and its builder isn't run.
    const AudioClip* clip = library.Find(e.name);
    if (!clip) clip = library.Add(e.build(e.name));
    set.*e.field = clip;
  }
  return set;
}

const SoundSet& Sounds() {
  // A local static is initialized once, on the first call, even when threads arrive together. That
  // call pays for any synthesis still needed; later ones just return the set.
  static const SoundSet set = [] {
    AudioLibrary& shared = AudioLibrary::Shared();
    // Adoption has to come before BuildSounds, so that the lookups by name find those clips. With
    // none ready the pointer is null, and the missing sounds are synthesized here.
    if (AudioLibrary* ahead = TakeAheadSounds()) shared.Adopt(*ahead);
    return BuildSounds(shared);
  }();
  return set;
}

}  // namespace starvane::content
