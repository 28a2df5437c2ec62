/*
 * Supplies web and file addresses fixed at build time through macros, each kept in a
 * function-local static. The privacy policy alone is searched for at run time when no address is
 * configured, and that result is kept until the program ends.
 */
#include "platform/services/Links.h"

#ifndef STARVANE_STORE_URL
// An undefined setting becomes an empty string, so the code compiles without it.
#define STARVANE_STORE_URL ""
#endif
#ifndef STARVANE_DEVELOPER_URL
#define STARVANE_DEVELOPER_URL ""
#endif
#ifndef STARVANE_PRIVACY_URL
#define STARVANE_PRIVACY_URL ""
#endif
#ifndef STARVANE_PRIVACY_INSTALLED
#define STARVANE_PRIVACY_INSTALLED ""
#endif
#ifndef STARVANE_PRIVACY_CHECKOUT
#define STARVANE_PRIVACY_CHECKOUT ""
#endif

#include <filesystem>
#include <system_error>

namespace starvane::links {

const std::string& StorePage() {
  static const std::string url = STARVANE_STORE_URL;
  return url;
}

const std::string& DeveloperPage() {
  static const std::string url = STARVANE_DEVELOPER_URL;
  return url;
}

namespace fs = std::filesystem;

std::string ShippedPage(const std::string& program, const std::string& installed, const std::string& checkout) {
  std::error_code ec;
  if (!program.empty() && !installed.empty()) {
    // Two steps up from the program give the prefix: "/usr/bin/game" with "share/p.html" becomes
    // "/usr/share/p.html".
    const fs::path page = (fs::path(program).parent_path().parent_path() / installed).lexically_normal();
    if (fs::is_regular_file(page, ec)) return "file://" + page.string();
  }
  if (!checkout.empty() && fs::is_regular_file(checkout, ec))
    return "file://" + fs::path(checkout).lexically_normal().string();
  return {};
}

const std::string& InstalledPrivacyPolicy() {
  static const std::string path = STARVANE_PRIVACY_INSTALLED;
  return path;
}

const std::string& PrivacyPolicy() {
  static const std::string url = [] {
    const std::string configured = STARVANE_PRIVACY_URL;
    if (!configured.empty()) return configured;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the empty program path skips the installed page and leaves the
    // checkout's.
    return ShippedPage(ec ? std::string() : program.string(), InstalledPrivacyPolicy(), STARVANE_PRIVACY_CHECKOUT);
  }();
  return url;
}

}  // namespace starvane::links
