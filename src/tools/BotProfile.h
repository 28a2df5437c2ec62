#pragma once
#include <string_view>

namespace starvane {

/// How much of a person's limits a bot plays with. The perfect bot sees every object the moment it
/// exists and reads its lane exactly; the human profile notices an object only once it has been on
/// screen for a reaction time, sees nothing the camera does not show, and now and then takes an
/// object for one in the neighbouring lane. Balance is measured against the human profile.
struct BotProfile {
  const char* name = "perfect";
  /// Seconds from an object coming on screen (or into being) to the bot acting on it.
  float reactionSeconds = 0;
  /// Only what the main camera shows is seen.
  bool onScreenOnly = false;
  /// Share of the hazards and enemy shots whose lane is misread by one.
  float misreadChance = 0;
  /// A misread lane is put right once the object is this close, in seconds of flight: too late to
  /// steer clear at the reaction time, but not at once.
  float misreadSeenWithin = 0;
};

inline constexpr BotProfile kPerfectBot{};
inline constexpr BotProfile kHumanBot{
    .name = "human", .reactionSeconds = 0.25f, .onScreenOnly = true, .misreadChance = 0.03f, .misreadSeenWithin = 0.3f};

/// The names `--bot` takes.
inline constexpr std::string_view kBotProfileNames[] = {"human", "perfect"};

/// The profile of a name, or null.
inline const BotProfile* FindBotProfile(std::string_view name) {
  if (name == kHumanBot.name) return &kHumanBot;
  if (name == kPerfectBot.name) return &kPerfectBot;
  return nullptr;
}

}  // namespace starvane
