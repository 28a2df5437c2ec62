// The JSON sidecar codec and the JSON reader under it.

#include <gtest/gtest.h>

#include <charconv>

#include "platform/Json.h"
#include "platform/nrbf/NrbfTestUtil.h"
#include "platform/nrbf/Sidecar.h"

namespace starvane::nrbf {
namespace {

// The cases hold raw bit patterns, so -0, the smallest denormals and two different NaN patterns
// can be named exactly. Exponent form takes over once the decimal exponent reaches the count of
// shortest digits: 125 has three digits and exponent 2 and stays plain, while 130 has the digits
// 13 and exponent 2 and becomes 1.3E+02.
TEST(NrbfSidecar, FloatDecimalText) {
  struct Case {
    std::uint32_t bits;
    const char* text;
  };
  // The vectors pin the exponent switch for large values ("4E+01", "1.3E+02", "125"); the small
  // side follows the same general format: exponent form below 1E-04.
  const Case cases[] = {
      {0x42200000u, "4E+01"},    {0x43020000u, "1.3E+02"},       {0x42FA0000u, "125"},           {0x47C35000u, "1E+05"},
      {0x47C34FFFu, "99999.99"}, {0x3DCCCCCDu, "0.1"},           {0x7F7FFFFFu, "3.4028235E+38"}, {0x00000001u, "1E-45"},
      {0x80000001u, "-1E-45"},   {0xBFC00000u, "-1.5"},          {0x38D1B717u, "0.0001"},        {0x3727C5ACu, "1E-05"},
      {0x3A83126Fu, "0.001"},    {0x4CEB79A3u, "1.2345679E+08"}, {0x4B800000u, "16777216"},      {0x00000000u, "0"},
      {0x80000000u, "-0"},       {0x7F800000u, "Infinity"},      {0xFF800000u, "-Infinity"},     {0xFFC00000u, "NaN"},
      {0x7F800001u, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloatDec(c.bits), c.text) << std::hex << c.bits;
}

// The step is 102947, which gives about 81 samples for the 8388608 patterns of one exponent. The
// loop ends below 0x7F800000, the pattern of infinity, because different NaN patterns share one
// text and could not read back to their own bits.
TEST(NrbfSidecar, FloatDecimalTextReadsBackToTheSameBits) {
  // A spread of bit patterns over all exponents, denormals included.
  for (std::uint64_t b = 1; b < 0x7F800000u; b += 7919 * 13) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const auto bits = static_cast<std::uint32_t>(b) | sign;
      const std::string text = FormatFloatDec(bits);
      float parsed = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
      // from_chars stops at the first character it cannot use and still reports success, so the
      // end pointer has to be checked as well.
      ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(parsed), bits) << text;
    }
  }
}

// Compares the decoded content of two texts, so key order, whitespace and the choice between raw
// UTF-8 and escapes must leave no trace in the result.
TEST(NrbfSidecar, AnyJsonLayoutReadsTheSame) {
  const Result<Decoded> expected = FromSidecarJson(test::Sidecar("loadout_non_ascii"));
  ASSERT_TRUE(expected);
  // Minified, keys reordered, \u escapes for non-ASCII text (including a surrogate pair).
  const std::string other =
      "{\"value\":{\"items\":[{\"_defence\":\"\\u0429\\u0438\\u0442-2\",\"_secondary\":\"\\ud83d\\ude80 Rakete\","
      "\"_primary\":\"\xE5\x85\x89\xE5\xAD\x90\xE7\xA0\xB2\",\"_shipName\":\"\\u00C4stra \\u03a9\"}],"
      "\"version\":1,\"size\":1,\"capacity\":4},\"root\":\"List<ShipLoadout>\","
      "\"library\":\"Starvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null\"}";
  const Result<Decoded> decoded = FromSidecarJson(other);
  ASSERT_TRUE(decoded) << decoded.GetError().message << " at " << decoded.GetError().offset;
  EXPECT_EQ(decoded.Value(), expected.Value());
}

// Sends one list through both codecs, JSON and binary, and expects equal content from each.
TEST(NrbfSidecar, ControlCharactersAndNullElementsRoundTrip) {
  SaveList<Tutorial> tutorials;
  tutorials.Add(Tutorial{std::string("bell\x01\x1F\r\b\f", 9)});
  // Goes straight into the item vector, past the bookkeeping that Add does, so the capacity is
  // then set by hand. It must not fall below the item count, which the reader rejects.
  tutorials.items.emplace_back();  // a null slot inside the list
  tutorials.capacity = 4;
  // A present record whose key is null, which must stay distinct from the null slot before it.
  tutorials.Add(Tutorial{std::nullopt});
  const Decoded decoded{std::string(kDefaultLibrary), tutorials};
  const std::string json = ToSidecarJson(decoded);
  // Carriage return, backspace and form feed use the short escapes; the other control characters
  // here become four lowercase hex digits.
  EXPECT_NE(json.find(R"({"key": "bell\u0001\u001f\r\b\f"},)"), std::string::npos) << json;
  EXPECT_NE(json.find("      null,\n"), std::string::npos) << json;
  const Result<Decoded> back = FromSidecarJson(json);
  ASSERT_TRUE(back) << back.GetError().message;
  EXPECT_EQ(back.Value(), decoded);
  const Result<Decoded> fromBytes = DecodeSave(EncodeSave(decoded).Value());
  ASSERT_TRUE(fromBytes) << fromBytes.GetError().message;
  EXPECT_EQ(fromBytes.Value(), decoded);
}

// Each bad document is an error at the fault: `inTo` is the fault's offset inside the replacement,
// or -1 when `anchor` (unique in the document) marks it.
TEST(NrbfSidecar, BadDocumentsAreErrorsAtTheFault) {
  const std::string base = test::Sidecar("hw_several");
  // One fault is made by replacing the first occurrence of `from` in a valid document with `to`.
  struct Case {
    const char* name;
    std::string_view from;
    std::string_view to;
    int inTo;
    const char* anchor;
    const char* message;
  };
  // Down to "extra root member" the text is still well-formed JSON that breaks a rule of the
  // sidecar; from "trailing comma" on the fault lies in the JSON text itself.
  const Case cases[] = {
      {"size differs from items", "\"size\": 3", "\"size\": 2", 8, nullptr, "\"size\" differs"},
      {"capacity below size", "\"capacity\": 4", "\"capacity\": 2", 12, nullptr, "\"capacity\" is smaller"},
      {"dec disagrees with hex", "\"dec\": \"0.1\"", "\"dec\": \"0.2\"", 7, nullptr, "does not denote"},
      {"dec says NaN for a number", "\"dec\": \"0.1\"", "\"dec\": \"NaN\"", 7, nullptr, "does not denote"},
      {"dec spelled inf", "\"dec\": \"0.1\"", "\"dec\": \"inf\"", 7, nullptr, "does not denote"},
      {"hex too short", "\"0x3DCCCCCD\"", "\"0x3DCCCCC\"", 0, nullptr, "8 hex digits"},
      {"level not an integer", "\"level\": 1,", "\"level\": 1.5,", 9, nullptr, "32-bit integer"},
      {"level out of range", "\"level\": 1,", "\"level\": 2147483648,", 9, nullptr, "32-bit integer"},
      {"unknown root", "\"root\": \"HighwayLevels\"", "\"root\": \"Levels\"", 8, nullptr, "unknown root"},
      {"extra key", "\"level\": 1,", "\"level\": 1, \"bonus\": 2,", 12, nullptr, "unexpected key \"bonus\""},
      {"duplicate key", "\"level\": 1,", "\"level\": 1, \"level\": 2,", 12, nullptr, "duplicate key"},
      {"missing key", "\"version\": 3,", "", -1, "{\n      \"capacity\"", "missing key \"version\""},
      {"extra root member", "\"levels\":", "\"levels\": null, \"x\":", 16, nullptr, "unexpected key \"x\""},
      {"trailing comma", "\"version\": 3,", "\"version\": 3,,", 13, nullptr, "JSON: expected a string key"},
      {"lone surrogate", "HighwayLevels\"", "HighwayLevels\\ud800\"", 13, nullptr, "surrogate"},
      {"raw newline in string", "\"root\": \"High", "\"root\": \"\nHigh", 9, nullptr, "control character"},
      {"bad UTF-8", "Starvane,", "Starvane\xC0\xAF,", 8, nullptr, "UTF-8"},
      {"content after the document", "\n}\n", "\n}\n{}", 3, nullptr, "after the JSON value"},
  };
  for (const Case& c : cases) {
    std::string text = base;
    const std::size_t at = text.find(c.from);
    // Without a match there would be nothing to replace, so a changed vector file has to stop the
    // test here.
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    // Worked case: in "size": 2 the quoted key takes 6 characters, the colon and the space 2 more,
    // so offset 8 is the digit. The anchor is searched after the replacement because removing text
    // can shift it; for a missing key it finds the opening brace of the object.
    const std::size_t expected = c.inTo >= 0 ? at + static_cast<std::size_t>(c.inTo) : text.find(c.anchor);
    const Result<Decoded> result = FromSidecarJson(text);
    ASSERT_FALSE(result) << c.name;
    EXPECT_NE(result.GetError().message.find(c.message), std::string::npos)
        << c.name << ": " << result.GetError().message;
    EXPECT_EQ(result.GetError().offset, expected) << c.name << ": " << result.GetError().message;
  }
}

// Compares whole texts, so the writer must reproduce the indentation and key order of the stored
// file as well as its unescaped characters.
TEST(NrbfSidecar, NonAsciiIsWrittenAsIs) {
  const std::string json = test::Sidecar("unlock_non_ascii");
  const Result<Decoded> decoded = FromSidecarJson(json);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(ToSidecarJson(decoded.Value()), json);
}

TEST(Json, AcceptsAndRejects) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The tab case holds a real tab character, since C++ resolves that escape before the parser
  // runs; the doubled backslashes do reach the parser as escapes. A low surrogate alone is
  // refused, while a high and low pair is accepted.
  const Case cases[] = {
      {"0", true},
      {"-0", true},
      {"1e5", true},
      {"-12.5E-3", true},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"+1", false},
      {"\"\\u00e9\"", true},
      {"\"\\x41\"", false},
      {"[1,2]", true},
      {"[1,]", false},
      {"{\"a\":1}", true},
      {"{\"a\":1,}", false},
      {"{a:1}", false},
      {"nul", false},
      {"true false", false},
      {"", false},
      {" \n[ ] ", true},
      {"\"\\ud83d\\ude80\"", true},
      {"\"\\ude80\"", false},
      {"\"tab\there\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseJson(c.text).value.has_value(), c.ok) << c.text;
}

TEST(Json, NestingIsBounded) {
  const std::string deep(100000, '[');
  const JsonParseResult result = ParseJson(deep);
  ASSERT_FALSE(result.value);
  // Exactly kJsonMaxDepth levels are accepted below, so the bracket at index kJsonMaxDepth is the
  // first one too deep, and the reported offset is the position just after it.
  EXPECT_EQ(result.errorOffset, static_cast<std::size_t>(kJsonMaxDepth + 1));
  EXPECT_TRUE(ParseJson(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']')).value);
}

TEST(Json, DecodesEscapesAndKeepsNumberText) {
  const JsonParseResult result = ParseJson(R"({"s": "a\"b\\c\/\n\u00e9\ud83d\ude80", "n": -1.50e+3})");
  ASSERT_TRUE(result.value) << result.error;
  EXPECT_EQ(result.value->Find("s")->text, "a\"b\\c/\n\xC3\xA9\xF0\x9F\x9A\x80");
  // Numbers keep their source spelling and are not normalised to -1500, so a caller can still tell
  // how the number was written.
  EXPECT_EQ(result.value->Find("n")->text, "-1.50e+3");
  EXPECT_EQ(result.value->Find("missing"), nullptr);
}

}  // namespace
}  // namespace starvane::nrbf
