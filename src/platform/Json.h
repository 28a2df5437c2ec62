#pragma once

// A small strict JSON reader (RFC 8259) and the string escaping used by the JSON writers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace starvane {

/// Kind of a parsed JSON value.
enum class JsonKind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

struct JsonMember;

/// A parsed JSON value; a number keeps its source text so that no precision is lost.
struct JsonValue {
  JsonKind kind = JsonKind::Null;   ///< what this value is
  bool boolean = false;             ///< the value of a Boolean
  std::string text;                 ///< the decoded UTF-8 of a String, the source text of a Number
  std::vector<JsonValue> items;     ///< the elements of an Array
  std::vector<JsonMember> members;  ///< the members of an Object, in source order, keys unique
  std::size_t offset = 0;           ///< byte offset of the value in the parsed text

  /// The member named `key` of an Object, or nullptr.
  [[nodiscard]] const JsonValue* Find(std::string_view key) const;
};

/// One key and value of a JSON object.
struct JsonMember {
  std::string key;            ///< the decoded key
  JsonValue value;            ///< the member's value
  std::size_t keyOffset = 0;  ///< byte offset of the key in the parsed text
};

/// Outcome of ParseJson: the value, or an error message and the byte offset where the fault lies.
struct JsonParseResult {
  std::optional<JsonValue> value;  ///< set on success
  std::string error;               ///< set on failure
  std::size_t errorOffset = 0;     ///< byte offset of the fault
};

/// Nesting deeper than this is rejected, so parsing never exhausts the stack.
inline constexpr int kJsonMaxDepth = 64;

/// Parses one JSON text: valid UTF-8, no duplicate keys, at most 256 keys per object, no trailing content.
[[nodiscard]] JsonParseResult ParseJson(std::string_view text);

/// Appends `utf8` as a quoted JSON string; only '"', '\\' and U+0000..U+001F are escaped, bad UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8);

/// True if `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view bytes);

}  // namespace starvane
