#include "app/Tools.h"

#include <cstdio>

namespace starvane {

int RunTool(const AppOptions& o) {
  std::fprintf(stderr, "starvane: %s is not available yet\n", o.tool.c_str());
  return 1;
}

}  // namespace starvane
