// libFuzzer target for the two small text files beside the saves: any text must parse without
// fault as preferences, and what it keeps must be written and read back unchanged and whole; and
// as a checksum file, which is taken only when it is exactly what the game writes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "platform/services/Checksums.h"
#include "platform/services/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace starvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PreferencesText parsed = ParsePreferences(text);
  if (parsed.damagedLines < 0 || static_cast<std::size_t>(parsed.damagedLines) > size) std::abort();
  for (const auto& [key, value] : parsed.values)
    if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
      std::fprintf(stderr, "a float that is not finite was taken\n");
      std::abort();
    }
  const std::string written = FormatPreferences(parsed.values);
  const PreferencesText again = ParsePreferences(written);
  if (!again.Whole() || FormatPreferences(again.values) != written) {
    std::fprintf(stderr, "round trip broken: preferences change through a rewrite\n");
    std::abort();
  }
  std::vector<std::uint64_t> versions;
  if (Checksums::Parse(text, versions)) {
    std::vector<std::uint64_t> again;
    if (versions.empty() || !Checksums::Parse(Checksums::Format(versions), again) || again != versions) {
      std::fprintf(stderr, "round trip broken: a checksum file changes through a rewrite\n");
      std::abort();
    }
  }
  return 0;
}
