/*
 * Parses the command line, then runs the app unless parsing already gave an exit code.
 */
#include "app/Options.h"

int main(int argc, char** argv) {
  starvane::AppOptions options;
  if (auto code = starvane::ParseCommandLine(argc, argv, options)) return *code;
  return starvane::RunApp(options);
}
