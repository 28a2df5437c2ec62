// The reference vectors: each file decodes to its sidecar text and is written back byte for byte.

#include <gtest/gtest.h>

#include <set>

#include "platform/nrbf/Graph.h"
#include "platform/nrbf/NrbfTestUtil.h"
#include "platform/nrbf/SaveFiles.h"
#include "platform/nrbf/Sidecar.h"

namespace starvane::nrbf {
namespace {

using test::Sidecar;
using test::Vector;

// Files in which one string instance is used in several places: the typed content cannot say so,
// so a rewrite from it writes the text again instead of a reference.
const std::set<std::string> kSharedStrings = {
    "codes_duplicate",       "loadout_empty_strings", "loadout_shared_string_members", "loadout_shared_string_records",
    "tutorial_repeated_key", "unlock_shared_name",
};

TEST(NrbfVectors, DirectoryHoldsTheFullSet) {
  const auto names = test::VectorNames();
  EXPECT_EQ(names.size(), 62u);  // the README's table
  for (const std::string& shared : kSharedStrings) {
    EXPECT_TRUE(std::find(names.begin(), names.end(), shared) != names.end()) << shared;
  }
}

class NrbfVector : public ::testing::TestWithParam<std::string> {};

TEST_P(NrbfVector, DecodesToItsSidecarText) {
  const auto bytes = Vector(GetParam());
  ASSERT_FALSE(bytes.empty());
  const Result<Decoded> decoded = DecodeSave(bytes);
  ASSERT_TRUE(decoded) << decoded.GetError().message << " at " << decoded.GetError().offset;
  EXPECT_EQ(ToSidecarJson(decoded.Value()), Sidecar(GetParam()));
}

TEST_P(NrbfVector, GraphRewriteIsByteIdentical) {
  const auto bytes = Vector(GetParam());
  const Result<Graph> graph = ReadGraph(bytes);
  ASSERT_TRUE(graph) << graph.GetError().message << " at " << graph.GetError().offset;
  const auto written = WriteGraph(graph.Value());
  ASSERT_TRUE(written);
  EXPECT_EQ(written.Value(), bytes);
}

TEST_P(NrbfVector, TypedRewriteMatchesWhereNothingIsShared) {
  const auto bytes = Vector(GetParam());
  const Result<Decoded> decoded = DecodeSave(bytes);
  ASSERT_TRUE(decoded);
  const auto written = EncodeSave(decoded.Value()).Value();
  if (kSharedStrings.count(GetParam()) == 0) {
    EXPECT_EQ(written, bytes);
  } else {
    // Each use becomes its own instance: more bytes, the same content.
    EXPECT_GT(written.size(), bytes.size());
    const Result<Decoded> again = DecodeSave(written);
    ASSERT_TRUE(again) << again.GetError().message;
    EXPECT_EQ(ToSidecarJson(again.Value()), Sidecar(GetParam()));
  }
}

TEST_P(NrbfVector, SidecarTextEncodesToTheSameContent) {
  const Result<Decoded> fromJson = FromSidecarJson(Sidecar(GetParam()));
  ASSERT_TRUE(fromJson) << fromJson.GetError().message << " at " << fromJson.GetError().offset;
  const Result<Decoded> fromFile = DecodeSave(Vector(GetParam()));
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromJson.Value(), fromFile.Value());
  if (kSharedStrings.count(GetParam()) == 0) {
    EXPECT_EQ(EncodeSave(fromJson.Value()).Value(), Vector(GetParam()));
  }
}

INSTANTIATE_TEST_SUITE_P(NrbfFiles, NrbfVector, ::testing::ValuesIn(test::VectorNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(NrbfVectors, TypedContentOfSelectedFiles) {
  // Capacity 8 and _size 3 load as exactly three records.
  const auto highway = DecodeSaveAs<HighwayLevels>(Vector("hw_capacity8_size3"));
  ASSERT_TRUE(highway);
  ASSERT_TRUE(highway->levels);
  EXPECT_EQ(highway->levels->capacity, 8);
  EXPECT_EQ(highway->levels->items.size(), 3u);

  // float.NaN keeps its exact bits through decode and encode.
  const auto edges = DecodeSaveAs<HighwayLevels>(Vector("hw_float_edge_values"));
  ASSERT_TRUE(edges);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(edges->levels->items[0]->score), 0xFFC00000u);

  const auto codes = DecodeSaveAs<Codes>(Vector("codes_null_list"));
  ASSERT_TRUE(codes);
  EXPECT_FALSE(codes->_codes.has_value());

  const auto unlocks = DecodeSaveAs<SaveList<UnlockableObject>>(Vector("unlock_null_name"));
  ASSERT_TRUE(unlocks);
  ASSERT_EQ(unlocks->items.size(), 3u);
  EXPECT_FALSE(unlocks->items[1]->_name.has_value());

  const auto rating = DecodeSaveAs<Rating>(Vector("rating_true_int_max"));
  ASSERT_TRUE(rating);
  EXPECT_TRUE(rating->rated);
  EXPECT_EQ(rating->rateCount, 2147483647);

  // Asking for the wrong root is an error, not an empty value.
  EXPECT_FALSE(DecodeSaveAs<Resource>(Vector("rating_true_three")));
}

// Lists grown with Add/RemoveAt carry the capacity and version the runtime list would have.
TEST(NrbfVectors, ListBookkeepingMatchesTheRuntime) {
  struct Case {
    const char* file;
    int removeAt;  // -1: none
  };
  for (const Case c :
       {Case{"hw_one", -1}, Case{"hw_default_growth_5", -1}, Case{"hw_1000_levels", -1}, Case{"hw_after_remove", 1}}) {
    const auto stored = DecodeSaveAs<HighwayLevels>(Vector(c.file));
    ASSERT_TRUE(stored) << c.file;
    HighwayLevels rebuilt;
    rebuilt.levels.emplace();
    for (std::size_t i = 0; i < stored->levels->items.size(); ++i) {
      if (static_cast<int>(i) == c.removeAt) rebuilt.levels->Add(HighwayLevel{99, 1.0f});
      rebuilt.levels->Add(*stored->levels->items[i]);
    }
    if (c.removeAt >= 0) rebuilt.levels->RemoveAt(static_cast<std::size_t>(c.removeAt));
    EXPECT_EQ(EncodeSaveAs(rebuilt).Value(), Vector(c.file)) << c.file;
  }
}

}  // namespace
}  // namespace starvane::nrbf
