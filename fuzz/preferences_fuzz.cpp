// libFuzzer target for the preferences parser: any text must parse without fault, and what it
// keeps must be written and read back unchanged and whole.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/services/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace starvane;
  const PreferencesText parsed = ParsePreferences(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.damagedLines < 0 || static_cast<std::size_t>(parsed.damagedLines) > size) std::abort();
  const std::string written = FormatPreferences(parsed.values);
  const PreferencesText again = ParsePreferences(written);
  // Compared as text: a float NaN is not equal to itself.
  if (!again.Whole() || FormatPreferences(again.values) != written) {
    std::fprintf(stderr, "round trip broken: preferences change through a rewrite\n");
    std::abort();
  }
  return 0;
}
