#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace starvane {

/// Writes RGBA pixels (rows from the top) to a PNG file; false with a reason on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);
/// Reads a PNG file as RGBA pixels (rows from the top); false with a reason on failure.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace starvane
