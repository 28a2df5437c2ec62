#pragma once
#include <string>

namespace starvane::links {

/// Outside addresses, settings of the build (CMake cache variables). An empty address is not
/// configured: its button is hidden rather than opening nothing.

/// The game's store page.
const std::string& StorePage();
/// The maker's developer page on the store, where their other games are listed.
const std::string& DeveloperPage();
/// The privacy policy: the build's address, else the page shipped with the game (empty when it
/// cannot be found).
const std::string& PrivacyPolicy();
/// The file:// address of a page shipped with the game, for the program at `program`: installed
/// at `installed` under the install prefix (the folder above the program's), else the checkout's
/// copy at `checkout`; empty when neither file exists.
std::string ShippedPage(const std::string& program, const std::string& installed, const std::string& checkout);
/// Where the privacy policy is installed, relative to the install prefix (empty: not installed).
const std::string& InstalledPrivacyPolicy();

}  // namespace starvane::links
