#pragma once
#include <string>

namespace starvane::links {

/// Outside addresses, settings of the build (CMake cache variables). An empty address is not
/// configured: its button is hidden rather than opening nothing.

/// The game's store page.
const std::string& StorePage();
/// The maker's developer page on the store, where their other games are listed.
const std::string& DeveloperPage();
/// The privacy policy; by default the page shipped with the game.
const std::string& PrivacyPolicy();

}  // namespace starvane::links
