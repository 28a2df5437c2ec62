#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace starvane {

/// Application services: outside addresses, the editor flag.
class Application {
 public:
  /// Opens an http(s) or store address, or a page shipped with the game (file:// of an existing
  /// .html file), in the browser, without a shell (the address is one argument to xdg-open). Other
  /// schemes and addresses that could read as options are refused.
  static bool OpenURL(std::string_view url);
  /// Whether the game runs inside an engine editor: never.
  static bool IsEditor() { return false; }
  /// Replaces the opener (tests and platforms with their own browser hand-off).
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
  /// Whether `url` is an address the game may open.
  static bool IsOpenableUrl(std::string_view url);
};

}  // namespace starvane
