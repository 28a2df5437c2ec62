#include "platform/desktop/Png.h"

namespace starvane {

// The browser build links no libpng: screenshots of a page are the browser's business.
bool WritePng(const std::string& path, int, int, const std::vector<std::uint8_t>&, std::string& error) {
  error = "cannot write " + path + ": the browser build writes no PNG files";
  return false;
}

bool ReadPng(const std::string& path, int&, int&, std::vector<std::uint8_t>&, std::string& error) {
  error = "cannot read " + path + ": the browser build reads no PNG files";
  return false;
}

}  // namespace starvane
