/*
 * Serves three addresses fixed at compile time, each from a macro that the build can define ahead
 * of the fallback here. The returned references stay valid until the program exits.
 */
#include "platform/services/Links.h"

#ifndef STARVANE_STORE_URL
#define STARVANE_STORE_URL ""
#endif
#ifndef STARVANE_DEVELOPER_URL
#define STARVANE_DEVELOPER_URL ""
#endif
#ifndef STARVANE_PRIVACY_URL
#define STARVANE_PRIVACY_URL ""
#endif

namespace starvane::links {

const std::string& StorePage() {
  static const std::string url = STARVANE_STORE_URL;
  return url;
}

const std::string& DeveloperPage() {
  static const std::string url = STARVANE_DEVELOPER_URL;
  return url;
}

const std::string& PrivacyPolicy() {
  static const std::string url = STARVANE_PRIVACY_URL;
  return url;
}

}  // namespace starvane::links
