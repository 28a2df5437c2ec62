/*
 * Turns a decoded save into JSON text and reads such text back. Writing is plain string appending:
 * std::visit picks the AppendRoot overload for the content held, which goes down through lists and
 * elements to single values. Reading first parses the text into a JsonValue tree, then
 * SidecarReader walks it from the root name to the fields. There Keys has to pass on an object
 * before Int, Text or Float look into it, since they dereference the found member without a test.
 * The first failure lands in error_ and false travels back up to Run.
 */
#include "platform/nrbf/Sidecar.h"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <initializer_list>

#include "platform/Json.h"

namespace starvane::nrbf {

namespace {

// Writing

void Indent(std::string& out, int n) { out.append(static_cast<std::size_t>(n), ' '); }

void AppendInt(std::string& out, std::int32_t v) { out += std::to_string(v); }

// An absent text becomes null and an empty one an empty JSON string, so the reader's Text can
// restore the difference.
void AppendText(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    AppendJsonString(out, *text);
  } else {
    out += "null";
  }
}

// Writes the bits in hex, which the reader takes as the value, and a decimal that it checks
// against them. 1.5 gives hex 0x3FC00000 and dec 1.5.
void AppendFloat(std::string& out, float value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto bits = std::bit_cast<std::uint32_t>(value);
  out += "{\"hex\": \"0x";
  for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kHex[(bits >> shift) & 0xF]);
  out += "\", \"dec\": \"";
  out += FormatFloatDec(bits);
  out += "\"}";
}

void AppendElement(std::string& out, const HighwayLevel& e) {
  out += "{\"level\": ";
  AppendInt(out, e.level);
  out += ", \"score\": ";
  AppendFloat(out, e.score);
  out += '}';
}
void AppendElement(std::string& out, const InvadersLevel& e) {
  out += "{\"level\": ";
  AppendInt(out, e.level);
  out += ", \"score\": ";
  AppendFloat(out, e.score);
  out += '}';
}
void AppendElement(std::string& out, const CodeReward& e) {
  out += "{\"_code\": ";
  AppendText(out, e._code);
  out += ", \"_reward\": ";
  AppendInt(out, e._reward);
  out += '}';
}
void AppendElement(std::string& out, const ShipLoadout& e) {
  out += "{\"_shipName\": ";
  AppendText(out, e._shipName);
  out += ", \"_primary\": ";
  AppendText(out, e._primary);
  out += ", \"_secondary\": ";
  AppendText(out, e._secondary);
  out += ", \"_defence\": ";
  AppendText(out, e._defence);
  out += '}';
}
void AppendElement(std::string& out, const UnlockableObject& e) {
  out += "{\"_name\": ";
  AppendText(out, e._name);
  out += '}';
}
void AppendElement(std::string& out, const Tutorial& e) {
  out += "{\"key\": ";
  AppendText(out, e.key);
  out += '}';
}

// `indent` is the indent of the line the list's opening brace is on.
template <class T>
void AppendList(std::string& out, const SaveList<T>& list, int indent) {
  // No indent before this brace, because the caller has already written the start of the line.
  // With indent 4 the keys stand behind 6 spaces, the items behind 8 and the closing brace behind
  // 4.
  out += "{\n";
  Indent(out, indent + 2);
  out += "\"capacity\": ";
  AppendInt(out, list.capacity);
  out += ",\n";
  Indent(out, indent + 2);
  out += "\"size\": ";
  out += std::to_string(list.items.size());
  out += ",\n";
  Indent(out, indent + 2);
  out += "\"version\": ";
  AppendInt(out, list.version);
  out += ",\n";
  Indent(out, indent + 2);
  out += "\"items\": [";
  if (!list.items.empty()) {
    out += '\n';
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      Indent(out, indent + 4);
      // A missing element still takes a place and counts in the size, so later elements keep their
      // index.
      if (list.items[i]) {
        AppendElement(out, *list.items[i]);
      } else {
        out += "null";
      }
      out += i + 1 < list.items.size() ? ",\n" : "\n";
    }
    Indent(out, indent + 2);
  }
  out += "]\n";
  Indent(out, indent);
  out += '}';
}

template <class T>
void AppendOptionalList(std::string& out, const std::optional<SaveList<T>>& list, int indent) {
  if (list) {
    AppendList(out, *list, indent);
  } else {
    out += "null";
  }
}

// The opening brace follows the value key, on a line indented by 2; hence 4 spaces for the members
// and 2 for the closing brace.
void AppendRoot(std::string& out, const HighwayLevels& c) {
  out += "{\n    \"levels\": ";
  AppendOptionalList(out, c.levels, 4);
  out += "\n  }";
}
void AppendRoot(std::string& out, const InvadersLevels& c) {
  out += "{\n    \"levels\": ";
  AppendOptionalList(out, c.levels, 4);
  out += "\n  }";
}
void AppendRoot(std::string& out, const Codes& c) {
  out += "{\n    \"_codes\": ";
  AppendOptionalList(out, c._codes, 4);
  out += "\n  }";
}
void AppendRoot(std::string& out, const Resource& c) {
  out += "{\n    \"_darkMatter\": ";
  AppendInt(out, c._darkMatter);
  out += "\n  }";
}
void AppendRoot(std::string& out, const Rating& c) {
  out += "{\n    \"rated\": ";
  out += c.rated ? "true" : "false";
  out += ",\n    \"rateCount\": ";
  AppendInt(out, c.rateCount);
  out += "\n  }";
}
template <class T>
void AppendRoot(std::string& out, const SaveList<T>& list) {
  AppendList(out, list, 2);
}

// Reading

// Built piecewise: GCC 12 warns falsely (-Wrestrict) about "\"" + std::string(...) chains.
std::string KeyMessage(std::string_view key, std::string_view what) {
  std::string message = "\"";
  message += key;
  message += '"';
  message += what;
  return message;
}

// Apart from IsDecimal, the methods returning bool give false after Fail has recorded the reason,
// so callers just pass false on.
class SidecarReader {
 public:
  // Syntax errors carry the parser's own offset and a JSON prefix. On failure the half-filled
  // Decoded is dropped.
  Result<Decoded> Run(std::string_view text) {
    JsonParseResult parsed = ParseJson(text);
    if (!parsed.value) return Error{"JSON: " + parsed.error, parsed.errorOffset};
    Decoded decoded;
    if (ReadTop(*parsed.value, decoded)) return decoded;
    return error_;
  }

 private:
  bool Fail(std::string message, std::size_t offset) {
    error_ = {std::move(message), offset};
    return false;
  }

  // `value` must be an object with exactly these keys.
  bool Keys(const JsonValue& value, std::initializer_list<std::string_view> keys, std::string_view what) {
    if (value.kind != JsonKind::Object) return Fail(std::string(what) + " must be an object", value.offset);
    // Unknown keys are looked for before missing ones, so a misspelt key is reported at its own
    // offset rather than as the absence of the right one.
    for (const JsonMember& member : value.members) {
      bool known = false;
      for (std::string_view key : keys) known = known || member.key == key;
      if (!known) return Fail("unexpected key \"" + member.key + "\" in " + std::string(what), member.keyOffset);
    }
    for (std::string_view key : keys) {
      if (value.Find(key) == nullptr) {
        return Fail("missing key \"" + std::string(key) + "\" in " + std::string(what), value.offset);
      }
    }
    return true;
  }

  // Accepts a JSON number written as a plain integer. 1.0 and 1e3 are refused although their
  // values are whole.
  bool Int(const JsonValue& object, std::string_view key, std::int32_t& out) {
    const JsonValue& value = *object.Find(key);
    const std::string& t = value.text;
    const bool integral = value.kind == JsonKind::Number && t.find_first_of(".eE") == std::string::npos;
    // Parsing into 64 bits lets 2147483648 be read exactly and then fail the range test; a number
    // too long even for 64 bits fails through ec.
    std::int64_t wide = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), wide);
    if (!integral || ec != std::errc() || end != t.data() + t.size() || wide < INT32_MIN || wide > INT32_MAX) {
      return Fail(KeyMessage(key, " must be a 32-bit integer"), value.offset);
    }
    out = static_cast<std::int32_t>(wide);
    return true;
  }

  bool Text(const JsonValue& object, std::string_view key, std::optional<std::string>& out) {
    const JsonValue& value = *object.Find(key);
    if (value.kind == JsonKind::Null) {
      out.reset();
      return true;
    }
    if (value.kind != JsonKind::String) return Fail(KeyMessage(key, " must be a string or null"), value.offset);
    out = value.text;
    return true;
  }

  // Matches an optional minus, digits, an optional fraction and an optional exponent, up to the
  // end of the text. 1.5E+03 passes; .5, 5., +5 and the empty text do not. The number parsers
  // called after it take a wider syntax, such as inf or nan.
  static bool IsDecimal(std::string_view s) {
    std::size_t i = 0;
    auto digits = [&] {
      const std::size_t start = i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      return i > start;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (!digits()) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      if (!digits()) return false;
    }
    return i == s.size();
  }

  // Takes the value from hex and uses dec as a cross-check: dec 2.5 beside hex 0x3FC00000 fails,
  // as those bits are 1.5.
  bool Float(const JsonValue& object, std::string_view key, float& out) {
    const JsonValue& value = *object.Find(key);
    if (!Keys(value, {"hex", "dec"}, key)) return false;
    const JsonValue& hex = *value.Find("hex");
    const JsonValue& dec = *value.Find("dec");
    std::uint32_t bits = 0;
    const std::string& h = hex.text;
    // The length test comes first, since the indexing and the fixed end at 10 need ten characters.
    // from_chars stops at the first character that is no hex digit, so a pointer short of the end
    // marks a bad digit.
    if (hex.kind != JsonKind::String || h.size() != 10 || h[0] != '0' || (h[1] != 'x' && h[1] != 'X') ||
        std::from_chars(h.data() + 2, h.data() + 10, bits, 16).ptr != h.data() + 10) {
      return Fail("\"hex\" must be \"0x\" and 8 hex digits", hex.offset);
    }
    if (dec.kind != JsonKind::String) return Fail("\"dec\" must be a string", dec.offset);
    const std::string& d = dec.text;
    // Exponent bits all set with a nonzero fraction. Any such pattern goes with the text NaN, for
    // example 0x7FC00000 and 0xFFC00000; hex keeps the exact one.
    const bool isNaN = (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
    bool same = false;
    if (d == "NaN") {
      same = isNaN;
    } else if (d == "Infinity") {
      same = bits == 0x7F800000u;
    } else if (d == "-Infinity") {
      same = bits == 0xFF800000u;
    } else if (IsDecimal(d)) {
      float parsed = 0.0f;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
      // This libc++ has no floating-point from_chars; strtof reads the same decimal syntax.
      const std::string text(d);
      char* stop = nullptr;
      errno = 0;
      parsed = std::strtof(text.c_str(), &stop);
      same = errno == 0 && stop == text.c_str() + text.size() && std::bit_cast<std::uint32_t>(parsed) == bits;
#else
      // Bits are compared instead of values because -0 and 0 compare equal as floats, and dec 0
      // must not pass for hex 0x80000000.
      const auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), parsed);
      same = ec == std::errc() && end == d.data() + d.size() && std::bit_cast<std::uint32_t>(parsed) == bits;
#endif
    }
    if (!same) return Fail("\"dec\" " + d + " does not denote the bits of \"hex\" " + h, dec.offset);
    out = std::bit_cast<float>(bits);
    return true;
  }

  bool Element(const JsonValue& v, HighwayLevel& e) {
    return Keys(v, {"level", "score"}, "a HighwayLevel") && Int(v, "level", e.level) && Float(v, "score", e.score);
  }
  bool Element(const JsonValue& v, InvadersLevel& e) {
    return Keys(v, {"level", "score"}, "an InvadersLevel") && Int(v, "level", e.level) && Float(v, "score", e.score);
  }
  bool Element(const JsonValue& v, CodeReward& e) {
    return Keys(v, {"_code", "_reward"}, "a CodeReward") && Text(v, "_code", e._code) && Int(v, "_reward", e._reward);
  }
  bool Element(const JsonValue& v, ShipLoadout& e) {
    return Keys(v, {"_shipName", "_primary", "_secondary", "_defence"}, "a ShipLoadout") &&
           Text(v, "_shipName", e._shipName) && Text(v, "_primary", e._primary) &&
           Text(v, "_secondary", e._secondary) && Text(v, "_defence", e._defence);
  }
  bool Element(const JsonValue& v, UnlockableObject& e) {
    return Keys(v, {"_name"}, "an UnlockableObject") && Text(v, "_name", e._name);
  }
  bool Element(const JsonValue& v, Tutorial& e) { return Keys(v, {"key"}, "a Tutorial") && Text(v, "key", e.key); }

  // Null is a legal absent list for a field, where nullable is true. For a root list null goes on
  // to Keys and fails there as not being an object.
  template <class T>
  bool List(const JsonValue& v, bool nullable, std::optional<SaveList<T>>& out) {
    if (v.kind == JsonKind::Null && nullable) {
      out.reset();
      return true;
    }
    if (!Keys(v, {"capacity", "size", "version", "items"}, "a list")) return false;
    SaveList<T>& list = out.emplace();
    std::int32_t size = 0;
    if (!Int(v, "capacity", list.capacity) || !Int(v, "size", size) || !Int(v, "version", list.version)) return false;
    const JsonValue& items = *v.Find("items");
    if (items.kind != JsonKind::Array) return Fail("\"items\" must be an array", items.offset);
    if (size < 0 || static_cast<std::size_t>(size) != items.items.size()) {
      return Fail("\"size\" differs from the number of items", v.Find("size")->offset);
    }
    // As size is known to be zero or more here, a negative capacity fails as well.
    if (list.capacity < size) return Fail("\"capacity\" is smaller than \"size\"", v.Find("capacity")->offset);
    // Reserves by the items really present instead of the capacity in the text, so a huge stated
    // capacity takes no memory.
    list.items.reserve(items.items.size());
    for (const JsonValue& item : items.items) {
      if (item.kind == JsonKind::Null) {
        list.items.emplace_back();
        continue;
      }
      T element;
      if (!Element(item, element)) return false;
      list.items.emplace_back(std::move(element));
    }
    return true;
  }

  template <class T>
  bool RootList(const JsonValue& v, Decoded& decoded) {
    std::optional<SaveList<T>> list;
    if (!List(v, false, list)) return false;
    decoded.content = std::move(*list);
    return true;
  }

  // The root name decides which type the value is read as, so it is checked before value is looked
  // into.
  bool ReadTop(const JsonValue& top, Decoded& decoded) {
    if (!Keys(top, {"library", "root", "value"}, "the document")) return false;
    const JsonValue& library = *top.Find("library");
    const JsonValue& root = *top.Find("root");
    const JsonValue& v = *top.Find("value");
    if (library.kind != JsonKind::String) return Fail("\"library\" must be a string", library.offset);
    decoded.library = library.text;
    if (root.kind != JsonKind::String) return Fail("\"root\" must be a string", root.offset);
    const std::string& r = root.text;
    // These names must equal what RootName gives for each content type, or text from ToSidecarJson
    // could not be read back.
    if (r == "HighwayLevels") {
      HighwayLevels c;
      if (!Keys(v, {"levels"}, "a HighwayLevels") || !List(*v.Find("levels"), true, c.levels)) return false;
      decoded.content = std::move(c);
    } else if (r == "InvadersLevels") {
      InvadersLevels c;
      if (!Keys(v, {"levels"}, "an InvadersLevels") || !List(*v.Find("levels"), true, c.levels)) return false;
      decoded.content = std::move(c);
    } else if (r == "Codes") {
      Codes c;
      if (!Keys(v, {"_codes"}, "a Codes") || !List(*v.Find("_codes"), true, c._codes)) return false;
      decoded.content = std::move(c);
    } else if (r == "Resource") {
      Resource c;
      if (!Keys(v, {"_darkMatter"}, "a Resource") || !Int(v, "_darkMatter", c._darkMatter)) return false;
      decoded.content = c;
    } else if (r == "Rating") {
      Rating c;
      if (!Keys(v, {"rated", "rateCount"}, "a Rating")) return false;
      const JsonValue& rated = *v.Find("rated");
      if (rated.kind != JsonKind::Boolean) return Fail("\"rated\" must be true or false", rated.offset);
      c.rated = rated.boolean;
      if (!Int(v, "rateCount", c.rateCount)) return false;
      decoded.content = c;
    } else if (r == "List<ShipLoadout>") {
      return RootList<ShipLoadout>(v, decoded);
    } else if (r == "List<UnlockableObject>") {
      return RootList<UnlockableObject>(v, decoded);
    } else if (r == "List<Tutorial>") {
      return RootList<Tutorial>(v, decoded);
    } else {
      return Fail("unknown root \"" + r + "\"", root.offset);
    }
    return true;
  }

  Error error_;
};

}  // namespace

// Bit tests settle NaN, the infinities and the zeros. For the rest std::to_chars yields digits and
// an exponent, which are laid out anew: 1500 comes as 1.5e+03, so digits is 15 and scale 4, and
// since 4 exceeds the two digits the result is 1.5E+03.
std::string FormatFloatDec(std::uint32_t bits) {
  const bool negative = (bits >> 31) != 0;
  if ((bits & 0x7F800000u) == 0x7F800000u) {
    if ((bits & 0x007FFFFFu) != 0) return "NaN";
    return negative ? "-Infinity" : "Infinity";
  }
  if ((bits & 0x7FFFFFFFu) == 0) return negative ? "-0" : "0";

  // Shortest round-trip digits, as "d[.ddd]e[+-]XX".
  std::array<char, 48> buffer{};
  // The sign bit is cleared so that the digits start the text; the minus is put back when out is
  // set up.
  const float magnitude = std::bit_cast<float>(bits & 0x7FFFFFFFu);
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
  const std::string_view sci(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = sci.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  const int count = static_cast<int>(digits.size());
  const int scale = exponent + 1;  // digits are 0.ddd times 10^scale

  std::string out = negative ? "-" : "";
  // Exponent form applies when plain notation would need zeros after the digits, or more than
  // three between point and digits. 100 has one digit and scale 3, giving 1E+02; 0.0001 has scale
  // -3 and stays plain, while 0.00001 has scale -4 and becomes 1E-05.
  if (scale > count || scale < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitudeExp = exponent < 0 ? -exponent : exponent;
    if (magnitudeExp < 10) out += '0';
    out += std::to_string(magnitudeExp);
  } else if (scale > 0) {
    // The point falls inside or right after the digits: 125 with scale 2 gives 12.5, and 123 with
    // scale 3 gives 123 without a point.
    out.append(digits, 0, static_cast<std::size_t>(scale));
    if (count > scale) {
      out += '.';
      out.append(digits, static_cast<std::size_t>(scale));
    }
  } else {
    out += "0.";
    // For 0.025 the digits are 25 and the scale is -1, so one zero goes in between.
    out.append(static_cast<std::size_t>(-scale), '0');
    out += digits;
  }
  return out;
}

std::string ToSidecarJson(const Decoded& decoded) {
  std::string out;
  out.reserve(256);
  out += "{\n  \"library\": ";
  AppendJsonString(out, decoded.library);
  out += ",\n  \"root\": \"";
  // The root name goes in unescaped, so it must hold no character that JSON would escape.
  out += RootName(decoded.Root());
  out += "\",\n  \"value\": ";
  // The lambda is compiled for each type content can hold, so a new type needs its own AppendRoot,
  // and a branch in ReadTop to be read back.
  std::visit([&out](const auto& content) { AppendRoot(out, content); }, decoded.content);
  out += "\n}\n";
  return out;
}

Result<Decoded> FromSidecarJson(std::string_view text) { return SidecarReader().Run(text); }

}  // namespace starvane::nrbf
