#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace starvane::content {

/// The game's music: a theme for each environment of the lanes, one for the menus, one for Invaders.
enum class MusicTheme : std::uint8_t { Menu, VioletDrift, TealExpanse, EmberBelt, Invaders };
/// Number of themes.
inline constexpr int kMusicThemeCount = 5;

/// Name of a theme's clip in the audio library.
const char* MusicClipName(MusicTheme theme);
/// Seconds of one lap of a theme (its loop length).
float MusicLoopSeconds(MusicTheme theme);
/// Seconds of one beat of a theme.
float MusicBeatSeconds(MusicTheme theme);

/// One theme composed into notes and synthesised a slice at a time, so that no frame pays for a
/// minute of music at once. A theme is four sections (a sparse opening, the full groove, a
/// breakdown, a climax) of several bars over their own chord progressions, with melodies, arpeggios,
/// bass lines and drum patterns generated per section from the theme's seed: it does not repeat
/// before its lap ends. Deterministic: a theme always gives the same samples.
class MusicBuild {
 public:
  /// Composes `theme` (cheap); nothing is synthesised yet.
  explicit MusicBuild(MusicTheme theme);

  /// Mixes notes in until about `sampleBudget` note samples were added (at least one note), then
  /// measures the level in slices; true once the theme is ready to finish.
  bool Step(std::int64_t sampleBudget);
  /// Whether every note is in and the level is measured.
  bool Done() const { return next_ >= notes_.size() && measured_ >= synth_.Samples().size(); }
  /// Share of the note samples mixed so far, 0..1.
  float Progress() const;
  /// The finished clip, levelled to the music's loudness (call once, when done).
  AudioClip Finish();

 private:
  MusicTheme theme_;
  Synth synth_;
  std::vector<Tone> notes_;
  std::size_t next_ = 0;
  std::int64_t total_ = 0, mixed_ = 0;
  std::size_t measured_ = 0;  // samples whose level is counted
  double energy_ = 0;
  float peak_ = 0;
};

/// The theme's clip in the shared library once synthesised, else nullptr.
const AudioClip* MusicClip(MusicTheme theme);
/// Advances the synthesis of `theme` by a slice of about `sampleBudget` note samples; its clip (in
/// the shared library) once complete, nullptr until then.
const AudioClip* BuildMusicSlice(MusicTheme theme, std::int64_t sampleBudget);
/// A whole theme at once, outside any library (tests and measurements).
AudioClip ComposeMusic(MusicTheme theme);

}  // namespace starvane::content
