#pragma once
#include "platform/audio/AudioClip.h"

namespace starvane::content {

/// Clip names of the game's synthesised sound set (keys in the audio library).
namespace sounds {
inline constexpr const char* kPrimaryShot = "PrimaryShot";
inline constexpr const char* kBeam = "Beam";  // loops seamlessly
inline constexpr const char* kSpecialShot = "SpecialShot";
inline constexpr const char* kHit = "Hit";
inline constexpr const char* kExplosion = "Explosion";
inline constexpr const char* kPickupDarkMatter = "PickupDarkMatter";
inline constexpr const char* kPickupHealth = "PickupHealth";
inline constexpr const char* kPickupAmmoPrimary = "PickupAmmoPrimary";
inline constexpr const char* kPickupAmmoSecondary = "PickupAmmoSecondary";
inline constexpr const char* kPickupShield = "PickupShield";
inline constexpr const char* kPickupInvalid = "PickupInvalid";
inline constexpr const char* kPortal = "Portal";
inline constexpr const char* kShieldUp = "ShieldUp";
inline constexpr const char* kShieldDown = "ShieldDown";
inline constexpr const char* kCountdownNumber = "CountdownNumber";  // "3", "2", "1"
inline constexpr const char* kCountdownGo = "CountdownGo";
inline constexpr const char* kButtonClick = "ButtonClick";
inline constexpr const char* kButtonRefuse = "ButtonRefuse";
inline constexpr const char* kLaneWhoosh = "LaneWhoosh";
inline constexpr const char* kWarning = "Warning";  // banners: an enemy coming, a level starting
inline constexpr const char* kAmmoEmpty = "AmmoEmpty";
inline constexpr const char* kWinSting = "WinSting";
inline constexpr const char* kDeathSting = "DeathSting";
}  // namespace sounds

/// The game's clips by role (pointers into the library that built them).
struct SoundSet {
  const AudioClip* primaryShot = nullptr;
  const AudioClip* beam = nullptr;
  const AudioClip* specialShot = nullptr;
  const AudioClip* hit = nullptr;
  const AudioClip* explosion = nullptr;
  const AudioClip* pickupDarkMatter = nullptr;
  const AudioClip* pickupHealth = nullptr;
  const AudioClip* pickupAmmoPrimary = nullptr;
  const AudioClip* pickupAmmoSecondary = nullptr;
  const AudioClip* pickupShield = nullptr;
  const AudioClip* pickupInvalid = nullptr;
  const AudioClip* portal = nullptr;
  const AudioClip* shieldUp = nullptr;
  const AudioClip* shieldDown = nullptr;
  const AudioClip* countdownNumber = nullptr;
  const AudioClip* countdownGo = nullptr;
  const AudioClip* buttonClick = nullptr;
  const AudioClip* buttonRefuse = nullptr;
  const AudioClip* laneWhoosh = nullptr;
  const AudioClip* warning = nullptr;
  const AudioClip* ammoEmpty = nullptr;
  const AudioClip* winSting = nullptr;
  const AudioClip* deathSting = nullptr;
};

/// Synthesises every clip of the set that `library` does not hold yet and returns the whole set.
SoundSet BuildSounds(AudioLibrary& library);

/// The set in the program-wide library, built on first use.
const SoundSet& Sounds();

}  // namespace starvane::content
