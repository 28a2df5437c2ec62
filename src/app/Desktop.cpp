#include <cstdio>

#include "app/Tools.h"

namespace starvane {

int RunDesktop(const AppOptions&, Engine&) {
  std::fprintf(stderr, "starvane: this build has no window yet; run with --headless\n");
  return 1;
}

}  // namespace starvane
