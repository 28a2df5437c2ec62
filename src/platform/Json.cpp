/*
 * Reads JSON text into a tree of JsonValue nodes and writes strings back out as JSON literals.
 * Parsing is a recursive descent over one view of the text with one shared cursor: ParseValue
 * picks a reader from the first character, and the array and object readers call back into
 * ParseValue one level deeper. The first error is recorded with its offset and a false return
 * unwinds the whole descent. Numbers are checked against the grammar but kept as source text, so
 * range and conversion are left to the user of the value. The string reader, the writer and the
 * validator share one UTF-8 check and therefore agree on what is well formed.
 */
#include "platform/Json.h"

#include <cstring>

namespace starvane {

namespace {

// Length of the well-formed UTF-8 sequence at bytes[i], or 0 if it is malformed.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i) {
  // The lead byte is read without a bounds check, so i must be less than bytes.size().
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  // These limits apply to the second byte only; later bytes take the full 0x80 to 0xBF. For
  // example E0 80 80 fails because 0x80 is below the raised low of 0xA0.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only encode values below 0x80 in overlong form. Like
  // stray continuation bytes, they end in the final else.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Written as a subtraction, which cannot wrap since i is inside the text.
  if (bytes.size() - i < length) return 0;
  const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
  if (b1 < low || b1 > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return length;
}

// Splits cp into groups of six bits, lowest group last: 0x20AC becomes E2 82 AC. It does not
// reject surrogates or values past 0x10FFFF; ParseString rules both out before calling.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Single-use parser that keeps a view of the text, not a copy, so the text must outlive it. pos_
// never passes text_.size(); the substr calls and the size subtraction in ReadHex4 depend on that.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonParseResult Run() {
    JsonParseResult result;
    JsonValue value;
    SkipSpace();
    if (ParseValue(value, 0)) {
      SkipSpace();
      if (pos_ != text_.size()) Fail("unexpected content after the JSON value");
    }
    // failed_ decides, not the return value of ParseValue, because trailing content is an error
    // found after a successful parse. On failure the partly built tree is dropped and result.value
    // stays as constructed.
    if (failed_) {
      result.error = error_;
      result.errorOffset = errorOffset_;
    } else {
      result.value = std::move(value);
    }
    return result;
  }

 private:
  bool Fail(const char* message) { return FailAt(message, pos_); }

  // Returns false so that callers can report and leave in one statement. Only the first error is
  // kept.
  bool FailAt(const char* message, std::size_t offset) {
    if (!failed_) {
      failed_ = true;
      error_ = message;
      errorOffset_ = offset;
    }
    return false;
  }

  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // What follows the word is not examined: "nullx" passes here, and the caller then fails on the
  // x.
  bool Literal(const char* word) {
    const std::size_t n = std::strlen(word);
    if (text_.substr(pos_, n) != word) return Fail("invalid literal");
    pos_ += n;
    return true;
  }

  // Expects a freshly constructed value, since the array and object readers append without
  // clearing. The root has depth 0, and the limit bounds the recursion and so the stack use.
  bool ParseValue(JsonValue& value, int depth) {
    if (depth > kJsonMaxDepth) return Fail("JSON nested too deeply");
    if (pos_ >= text_.size()) return Fail("unexpected end of JSON text");
    value.offset = pos_;
    switch (text_[pos_]) {
      case 'n':
        value.kind = JsonKind::Null;
        return Literal("null");
      case 't':
        value.kind = JsonKind::Boolean;
        value.boolean = true;
        return Literal("true");
      case 'f':
        value.kind = JsonKind::Boolean;
        value.boolean = false;
        return Literal("false");
      case '"':
        value.kind = JsonKind::String;
        return ParseString(value.text);
      case '[':
        value.kind = JsonKind::Array;
        return ParseArray(value, depth);
      case '{':
        value.kind = JsonKind::Object;
        return ParseObject(value, depth);
      // Any other character is tried as a number, so the ']' in "[1,]" is reported as an invalid
      // number.
      default:
        value.kind = JsonKind::Number;
        return ParseNumber(value.text);
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool ParseNumber(std::string& out) {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return Fail("invalid number");
    // A leading zero ends the integer part. In "01" the 1 is left over and the caller rejects it.
    if (text_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return Fail("invalid number");
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return Fail("invalid number");
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    out.assign(text_.substr(start, pos_ - start));
    return true;
  }

  bool ReadHex4(std::uint32_t& value) {
    // Guarantees four characters, so the loop below can read without further checks.
    if (text_.size() - pos_ < 4) return Fail("truncated \\u escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        // The cursor has already moved past the bad digit, hence the step back.
        return FailAt("invalid \\u escape", pos_ - 1);
      }
    }
    return true;
  }

  bool ParseString(std::string& out) {
    ++pos_;  // opening quote
    out.clear();
    while (true) {
      if (pos_ >= text_.size()) return Fail("unterminated string");
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return Fail("control character in string");
      if (c == '\\') {
        // Kept so that a bad escape, including a broken surrogate pair, is reported at its first
        // backslash.
        const std::size_t escapeStart = pos_;
        ++pos_;
        if (pos_ >= text_.size()) return Fail("unterminated string");
        const char e = text_[pos_++];
        switch (e) {
          case '"':
            out.push_back('"');
            break;
          case '\\':
            out.push_back('\\');
            break;
          case '/':
            out.push_back('/');
            break;
          case 'b':
            out.push_back('\b');
            break;
          case 'f':
            out.push_back('\f');
            break;
          case 'n':
            out.push_back('\n');
            break;
          case 'r':
            out.push_back('\r');
            break;
          case 't':
            out.push_back('\t');
            break;
          case 'u': {
            std::uint32_t cp = 0;
            if (!ReadHex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return FailAt("lone surrogate in \\u escape", escapeStart);
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              std::uint32_t low = 0;
              if (text_.substr(pos_, 2) != "\\u") return FailAt("lone surrogate in \\u escape", escapeStart);
              pos_ += 2;
              if (!ReadHex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) return FailAt("lone surrogate in \\u escape", escapeStart);
              // Each half carries ten bits. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200, plus
              // 0x10000 gives 0x1F600. The largest pair gives 0x10FFFF.
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(out, cp);
            break;
          }
          default:
            return FailAt("invalid escape in string", escapeStart);
        }
        continue;
      }
      const std::size_t length = Utf8SequenceLength(text_, pos_);
      if (length == 0) return Fail("invalid UTF-8 in string");
      out.append(text_.substr(pos_, length));
      pos_ += length;
    }
  }

  bool ParseArray(JsonValue& value, int depth) {
    ++pos_;
    SkipSpace();
    // The empty array is settled here because the loop demands a value on each pass, which is also
    // what rejects a trailing comma.
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      SkipSpace();
      // The item is parsed in place. The reference stays valid because the nested call grows only
      // the item's own containers, not value.items.
      JsonValue& item = value.items.emplace_back();
      if (!ParseValue(item, depth + 1)) return false;
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("unterminated array");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or ']' in array");
    }
  }

  bool ParseObject(JsonValue& value, int depth) {
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    while (true) {
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a string key in object");
      JsonMember member;
      member.keyOffset = pos_;
      if (!ParseString(member.key)) return false;
      // Duplicate keys are found by a linear scan; the key cap keeps that linear in the text size.
      if (value.members.size() >= kMaxKeys) return FailAt("too many keys in object", member.keyOffset);
      for (const JsonMember& other : value.members) {
        if (other.key == member.key) return FailAt("duplicate key in object", member.keyOffset);
      }
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':' in object");
      ++pos_;
      SkipSpace();
      if (!ParseValue(member.value, depth + 1)) return false;
      value.members.push_back(std::move(member));
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("unterminated object");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Fail("expected ',' or '}' in object");
    }
  }

  // Applies to each object separately: 256 keys are accepted and the 257th fails.
  static constexpr std::size_t kMaxKeys = 256;

  std::string_view text_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  std::string error_;
  std::size_t errorOffset_ = 0;
};

}  // namespace

// Returns null when the key is absent or the value has no members. The pointer refers into this
// value, so it lasts only until members is changed or destroyed.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const JsonMember& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

// The tree owns copies of its strings, so text is needed only during the call.
JsonParseResult ParseJson(std::string_view text) { return Parser(text).Run(); }

// Appends to out, quotes included, and keeps what is already there.
void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char ch = utf8[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      // Multi-byte sequences pass through; a malformed byte becomes U+FFFD so the text stays JSON.
      const std::size_t length = Utf8SequenceLength(utf8, i);
      // Only one byte is consumed per replacement: a truncated E2 82 at the end yields two of
      // them.
      if (length == 0) {
        out += "\xEF\xBF\xBD";
      } else {
        out.append(utf8.substr(i, length));
        // The loop's own increment supplies the last step.
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

// Stops at the first malformed sequence; empty input is valid.
bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace starvane
