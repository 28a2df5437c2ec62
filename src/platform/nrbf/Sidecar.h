#pragma once

// The JSON form of a decoded save file ("sidecar"): the text `saves dump` prints and
// `saves write` reads. Layout: two-space indent, one list element per line, "\n" line ends.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/nrbf/Result.h"
#include "platform/nrbf/SaveFiles.h"

namespace starvane::nrbf {

/// The content as sidecar JSON text, byte for byte in the reference layout.
[[nodiscard]] std::string ToSidecarJson(const Decoded& decoded);

/// Reads sidecar JSON (any JSON layout, keys in any order). A float's "hex" gives its bits; its
/// "dec" must denote the same bits. A list's "size" must equal its item count and its
/// "capacity" must be at least that. Errors carry the byte offset in the text.
[[nodiscard]] Result<Decoded> FromSidecarJson(std::string_view text);

/// The "dec" text of a float: the shortest decimal that reads back to the same bits, in
/// exponent form ("1.5E+03") when it has fewer digits than its integer part or is below 1E-04;
/// "NaN", "Infinity", "-Infinity" and "-0" for the special values.
[[nodiscard]] std::string FormatFloatDec(std::uint32_t bits);

}  // namespace starvane::nrbf
