#pragma once
#include <cstdint>

#include "content/Music.h"
#include "platform/core/Engine.h"

namespace starvane {
class AudioSource;
}

namespace starvane::content {

/// Plays a scene's music theme on the music bus. A theme is synthesised a slice per frame until it
/// is complete (start-up pays nothing for it), then fades in; in the lanes the player follows the
/// environment on show and crossfades at a portal, and prepares the other environments' themes in
/// the background once one plays. Nothing is synthesised while nobody can hear it (no audio device
/// and no recording), so bots and the simulator do not pay for music.
class MusicPlayer final : public Component {
  STARVANE_COMPONENT(MusicPlayer)

 public:
  MusicTheme theme = MusicTheme::Menu;     ///< the theme, or the first one while following environments
  bool followEnvironment = false;          ///< take the theme of the environment on show (the lanes)
  float volume = 0.4f;                     ///< source volume once faded in
  float fadeSeconds = 0.8f;                ///< real seconds of a fade in or out
  std::int64_t sliceSamples = 300000;      ///< note samples synthesised per frame for the theme wanted now
  std::int64_t backgroundSamples = 60000;  ///< per frame for the themes prepared in the background

  /// An environment came into view; `index` is its place among the lanes' environments.
  static void EnvironmentShown(int index);
  /// The theme of an environment by its index.
  static MusicTheme EnvironmentTheme(int index);

  /// The theme sounding (or fading in), if any has started.
  bool Playing(MusicTheme& out) const;

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  MusicTheme Wanted() const;
  void Prepare(MusicTheme wanted);
  void Fade(float dt, MusicTheme wanted);

  AudioSource* source_ = nullptr;
  MusicTheme playing_ = MusicTheme::Menu;
  bool started_ = false;
  float level_ = 0;  // 0..1 of `volume`
};

}  // namespace starvane::content
