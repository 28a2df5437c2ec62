// Damaged, hostile and unusual streams: every fault is an error with the offset of the fault.

#include <gtest/gtest.h>

#include "platform/nrbf/Graph.h"
#include "platform/nrbf/NrbfTestUtil.h"
#include "platform/nrbf/SaveFiles.h"
#include "platform/nrbf/Sidecar.h"

namespace starvane::nrbf {
namespace {

using test::Bytes;

const std::string kLibrary(kDefaultLibrary);

// The generic name embeds the element's class and library, so a change to either changes the type
// name that the root and the list declare.
std::string ListOf(const std::string& element, const std::string& library) {
  return "System.Collections.Generic.List`1[[" + element + ", " + library + "]]";
}

// A HighwayLevels file written by hand, with knobs to get it subtly wrong.
struct HighwayOptions {
  std::string library = kLibrary;
  std::string listLibrary;  // empty: same as library
  std::string elementClass = "HighwayLevel";
  // This is the slot count of the _items array, which decodes as the list's capacity; size is the
  // separate _size member. The two can disagree on purpose.
  std::int32_t length = 4;
  std::int32_t size = 1;
  // Must be ascending, since BuildHighway turns the gaps between neighbours into null runs.
  std::vector<std::int32_t> slots = {0};  // slots holding an element
  bool swapMembers = false;
  std::uint8_t levelPrimitive = 8;  // Int32
  // Writes a null in place of the _items reference and leaves out the array and its elements.
  bool nullItems = false;
};

// The stream plus the offsets where its records begin, so that tests can patch a byte or predict
// an error position. array and firstElement stay 0 when nullItems is set.
struct HighwayFile {
  Bytes bytes;
  std::size_t root = 0;
  std::size_t levelsValue = 0;  // the root's member value (a MemberReference)
  std::size_t list = 0;
  std::size_t array = 0;
  std::size_t firstElement = 0;
};

// Object ids are fixed: root 1, list 3, array 4, elements from 5 up, while 2 is the LibraryId.
// Each offset is taken just before its record is written.
HighwayFile BuildHighway(const HighwayOptions& o = {}) {
  HighwayFile f;
  Bytes& b = f.bytes;
  const std::string listName = ListOf(o.elementClass, o.listLibrary.empty() ? o.library : o.listLibrary);
  b.Start(o.library);
  f.root = b.Size();
  b.U8(5).I32(1).Str("HighwayLevels").I32(1).Str("levels").U8(3).Str(listName).I32(2);
  f.levelsValue = b.Size();
  b.U8(9).I32(3);
  f.list = b.Size();
  // Record type 4 is for system classes and carries no LibraryId, unlike type 5 used for the root
  // and the elements.
  b.U8(4).I32(3).Str(listName).I32(3).Str("_items").Str("_size").Str("_version");
  // The three type bytes come first, then the extra details in the same order: class name and
  // library for _items, primitive type 8 for each integer.
  b.U8(4).U8(0).U8(0).Str(o.elementClass + "[]").I32(2).U8(8).U8(8);
  if (o.nullItems) {
    b.U8(10);
  } else {
    b.U8(9).I32(4);
  }
  b.I32(o.size).I32(1);
  if (!o.nullItems) {
    f.array = b.Size();
    b.U8(7).I32(4).U8(0).I32(1).I32(o.length).U8(4).Str(o.elementClass).I32(2);
    std::int32_t next = 0;
    // With slots {0, 1, 7} and length 10 this writes two references, a run of 7 - 2 = 5 nulls, a
    // third reference, and after the loop a run of 10 - 8 = 2.
    for (std::size_t k = 0; k < o.slots.size(); ++k) {
      if (o.slots[k] > next) b.U8(14).I32(o.slots[k] - next);
      b.U8(9).I32(5 + static_cast<std::int32_t>(k));
      next = o.slots[k] + 1;
    }
    if (o.length > next) b.U8(14).I32(o.length - next);
    for (std::size_t k = 0; k < o.slots.size(); ++k) {
      const auto id = 5 + static_cast<std::int32_t>(k);
      if (k == 0) {
        f.firstElement = b.Size();
        b.U8(5).I32(id).Str(o.elementClass).I32(2);
        // Just the names and types change places; the values further down keep their order. Both
        // are four bytes wide, so the stream stays well formed and the fault appears when it is
        // matched to the expected class.
        if (o.swapMembers) {
          b.Str("score").Str("level").U8(0).U8(0).U8(11).U8(o.levelPrimitive);
        } else {
          b.Str("level").Str("score").U8(0).U8(0).U8(o.levelPrimitive).U8(11);
        }
        b.I32(2);
      } else {
        // Later elements reuse the layout of object 5, which is why the first one has to be
        // written in full.
        b.U8(1).I32(id).I32(5);
      }
      b.I32(static_cast<std::int32_t>(k) + 1).I32(0x43748000);  // level k+1, score 244.5
    }
  }
  b.U8(11);
  return f;
}

TEST(NrbfReader, HandBuiltFileDecodes) {
  HighwayOptions o;
  o.slots = {0, 1, 2};
  o.size = 3;
  const auto decoded = DecodeSaveAs<HighwayLevels>(BuildHighway(o).bytes.data);
  ASSERT_TRUE(decoded) << decoded.GetError().message;
  ASSERT_EQ(decoded->levels->items.size(), 3u);
  // The third element is a record that borrows the first one's layout, so this checks that reuse
  // as well as the values.
  EXPECT_EQ(decoded->levels->items[2]->level, 3);
  EXPECT_EQ(decoded->levels->items[2]->score, 244.5f);
}

TEST(NrbfReader, AcceptsAnyLibraryNameAndSpareCapacity) {
  HighwayOptions o;
  o.library = "Acme.Game, Version=2.5.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";
  o.length = 10;
  o.size = 2;
  o.slots = {0, 1, 7};  // slot 7 lies beyond _size: invisible, like in the runtime list
  const auto bytes = BuildHighway(o).bytes.data;
  const Result<Decoded> decoded = DecodeSave(bytes);
  ASSERT_TRUE(decoded) << decoded.GetError().message;
  EXPECT_EQ(decoded->library, o.library);
  const auto& levels = std::get<HighwayLevels>(decoded->content).levels;
  EXPECT_EQ(levels->capacity, 10);
  // Three elements are in the stream, but _size is 2. The capacity above is the array length, 10.
  EXPECT_EQ(levels->items.size(), 2u);
  EXPECT_NE(ToSidecarJson(decoded.Value()).find("\"library\": \"Acme.Game, Version=2.5.0.0"), std::string::npos);

  // Written back under the same library, it reads the same.
  const auto again = DecodeSave(EncodeSave(decoded.Value()).Value());
  ASSERT_TRUE(again);
  EXPECT_EQ(again.Value(), decoded.Value());
}

TEST(NrbfReader, HugeNullCapacityCostsNoMemoryAndIsNeverWrittenBack) {
  HighwayOptions o;
  o.length = 0x7FFFFFFF;
  o.size = 0;
  // With no elements, a single five-byte null run stands for the whole array, so the huge length
  // adds nothing to the file.
  o.slots = {};
  const Result<Decoded> decoded = DecodeSave(BuildHighway(o).bytes.data);
  ASSERT_TRUE(decoded) << decoded.GetError().message;
  EXPECT_EQ(std::get<HighwayLevels>(decoded->content).levels->capacity, 0x7FFFFFFF);
  // The reference formatter would allocate every slot: such a file must not come from us.
  const auto refused = EncodeSave(decoded.Value());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.GetError().message.find("capacity 2147483647"), std::string::npos);
  // Justified, it is written with the allowance and reads back so.
  Decoded justified = decoded.Value();
  // Lowers the capacity in place, which is why it works on a copy and leaves the decoded value as
  // it was read.
  EXPECT_TRUE(JustifyCapacities(justified.content));
  const auto written = EncodeSave(justified);
  ASSERT_TRUE(written);
  // The bound checks that the file stays small although the list keeps a capacity with no elements
  // in it.
  EXPECT_LT(written->size(), 600u);
  const auto again = DecodeSaveAs<HighwayLevels>(written.Value());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->levels->capacity, kListCapacityAllowance);
}

TEST(NrbfWriter, CapacityIsBoundedByWhatTheElementsJustify) {
  struct Case {
    std::int32_t size, capacity;
    bool written;
  };
  const Case cases[] = {
      {0, 0, true},
      {3, 1000, true},  // a list made with a capacity up front
      {0, kListCapacityAllowance, true},
      {0, kListCapacityAllowance + 1, false},
      {40000, 80000, true},  // grown by doubling
      {40000, 80001, false},
      {3, 0x7FFFFFFF, false},
  };
  for (const Case& c : cases) {
    SaveList<Tutorial> list;
    for (int i = 0; i < c.size; ++i) list.Add(Tutorial{"k"});
    list.capacity = c.capacity;
    const auto bytes = EncodeSaveAs(list);
    // Asserted, not just expected, because the code below takes the value of bytes when c.written
    // is true.
    ASSERT_EQ(bytes.Ok(), c.written) << c.size << " " << c.capacity;
    if (!c.written) {
      // A refused capacity must be repairable: the copy is cut to exactly the largest one allowed
      // for its size. For 40000 elements the table puts that edge between 80000 and 80001.
      SaveContent content = list;
      EXPECT_TRUE(JustifyCapacities(content));
      EXPECT_EQ(std::get<SaveList<Tutorial>>(content).capacity, MaxListCapacity(c.size));
      continue;
    }
    const auto back = DecodeSaveAs<SaveList<Tutorial>>(bytes.Value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->capacity, c.capacity);
    EXPECT_EQ(back->items.size(), static_cast<std::size_t>(c.size));
  }
}

// One faulty stream with the error it must produce. The message is matched as a part of the text,
// so the wording around it may change.
struct Damage {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::size_t offset;   // expected error offset
  const char* message;  // expected part of the message
};

void ExpectError(const Result<Decoded>& result, const Damage& d) {
  // A failed ASSERT leaves this helper, not the calling test, so GetError is not reached on a
  // success and the caller's loop goes on to the next case.
  ASSERT_FALSE(result) << d.name;
  EXPECT_EQ(result.GetError().offset, d.offset) << d.name << ": " << result.GetError().message;
  EXPECT_NE(result.GetError().message.find(d.message), std::string::npos)
      << d.name << ": " << result.GetError().message;
}

// A generic class "Node" in library 2 with one member "next" of class Node.
Bytes& NodeRecord(Bytes& b, std::int32_t id) {
  // Stops before the value of "next", which the caller must append. The first 2 is the library of
  // the member's type, the second that of the class itself.
  return b.U8(5).I32(id).Str("Node").I32(1).Str("next").U8(4).Str("Node").I32(2).I32(2);
}

std::vector<Damage> StreamDamages() {
  std::vector<Damage> cases;
  // Builds a fresh file for each call, so every case differs from the good one by a single byte.
  // Offsets come from plain, which has the same options and so the same layout.
  auto patched = [](std::size_t at, std::uint8_t value) {
    HighwayFile f = BuildHighway();
    f.bytes.data[at] = value;
    return f.bytes.data;
  };
  const HighwayFile plain = BuildHighway();
  cases.push_back({"record type 8 (MemberPrimitiveTyped)", patched(plain.list, 8), plain.list, "record type 8"});
  cases.push_back({"record type 3 (ClassWithMembers)", patched(plain.list, 3), plain.list, "record type 3"});
  cases.push_back({"record type 0xFF", patched(plain.list, 0xFF), plain.list, "record type 255"});
  // The patched byte is the low byte of the id, but the error is placed at the start of the
  // reference record.
  cases.push_back(
      {"dangling reference", patched(plain.levelsValue + 1, 77), plain.levelsValue, "undefined ObjectId 77"});
  cases.push_back({"no header", patched(0, 12), 0, "SerializedStreamHeader"});
  // Byte 0 is the header's record type, followed by RootId and HeaderId of four bytes each, so the
  // major version starts at 9.
  cases.push_back({"format version 2", patched(9, 2), 9, "version"});
  // The record type takes 1 byte, the id 4 and the array type 1, which puts the rank at 6 and the
  // length at 10.
  cases.push_back({"array rank 2", patched(plain.array + 6, 2), plain.array + 6, "rank"});
  cases.push_back({"array type 1 (jagged)", patched(plain.array + 5, 1), plain.array + 5, "array type"});
  // Record type and id take 5 bytes, the class name 1 + 12, the member count 4 and the two names 6
  // each: 34. The type bytes are at 34 and 35, the primitive types at 36 and 37, the LibraryId at
  // 38.
  cases.push_back(
      {"member type Object", patched(plain.firstElement + 34, 2), plain.firstElement + 34, "unsupported type 2"});
  cases.push_back(
      {"primitive Int64", patched(plain.firstElement + 36, 9), plain.firstElement + 36, "primitive type 9"});
  cases.push_back({"unknown LibraryId", patched(plain.firstElement + 38, 7), plain.firstElement + 38, "LibraryId 7"});
  {
    HighwayFile f = BuildHighway();
    f.bytes.U8(0);
    // Size is read after the extra byte was added, so Size() - 1 is the offset of that byte.
    cases.push_back({"data after MessageEnd", f.bytes.data, f.bytes.Size() - 1, "after MessageEnd"});
  }
  {
    HighwayFile f = BuildHighway();
    f.bytes.data[1] = 9;  // RootId 9
    cases.push_back({"root not defined", f.bytes.data, 1, "root"});
  }
  {
    Bytes b;
    b.Start();
    const std::size_t root = b.Size();
    NodeRecord(b, 1).U8(9).I32(3);
    // Object 3 borrows the layout of object 1 and points back to it. The error is placed at the
    // root, not at the reference that closes the loop.
    b.U8(1).I32(3).I32(1).U8(9).I32(1).U8(11);
    cases.push_back({"circular reference", b.data, root, "circular"});
  }
  {
    Bytes b;
    b.Start();
    const std::size_t root = b.Size();
    NodeRecord(b, 1).U8(9).I32(1).U8(11);
    cases.push_back({"self reference", b.data, root, "circular"});
  }
  {
    // Inline records nested 1000 deep; the 33rd level is refused.
    Bytes b;
    b.Start();
    NodeRecord(b, 1);
    const std::size_t first = b.Size();
    // Each record is the "next" value of the one before and takes 1 + 4 + 4 = 9 bytes, so the 33rd
    // starts 32 * 9 = 288 bytes after the first. The ids differ, so no duplicate is reported
    // instead.
    for (int i = 0; i < 1000; ++i) b.U8(1).I32(100 + i).I32(1);
    b.U8(10).U8(11);
    cases.push_back({"deep nesting", b.data, first + 32 * 9, "nested too deeply"});
  }
  {
    Bytes b;
    b.Start();
    b.U8(5).I32(1).Str("S").I32(1).Str("s").U8(1).I32(2);
    const std::size_t length = b.Size() + 5;
    // The prefix holds seven bits per byte, lowest first: four times 0xFF and then 0x07 make
    // 0x7FFFFFFF. That is a valid length, but far more than the bytes left.
    b.U8(6).I32(3).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).Raw({'a', 'b', 11});
    cases.push_back({"huge string length", b.data, length, "exceeds"});
  }
  {
    Bytes b;
    b.Start();
    b.U8(5).I32(1).Str("S").I32(1).Str("s").U8(1).I32(2);
    const std::size_t length = b.Size() + 5;
    // A last byte of 0x0F sets bit 31 as well, so here the prefix itself is at fault, not the
    // length compared with the stream.
    b.U8(6).I32(3).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).U8(11);
    cases.push_back({"length prefix past 2^31", b.data, length, "length prefix"});
  }
  {
    Bytes b;
    b.Start();
    b.U8(5).I32(1).Str("S");
    // The count comes before the names, so it has to be refused before anything is sized by it.
    const std::size_t count = b.Size();
    b.I32(0x7FFFFFFF).Str("s").U8(11);
    cases.push_back({"huge member count", b.data, count, "member count"});
  }
  {
    HighwayOptions o;
    o.length = 0x7FFFFFFF;
    o.slots = {0};
    HighwayFile f = BuildHighway(o);
    // The array header takes 1 + 4 + 1 + 4 + 4 + 1 + 13 + 4 = 32 bytes and the first reference 5.
    // The cut at 37 falls on a record boundary, and the error is placed at the end of the data.
    f.bytes.data.resize(f.array + 37);  // the array promises far more slots than there are bytes
    cases.push_back({"huge array length", f.bytes.data, f.array + 37, "stream ends inside an array"});
  }
  {
    HighwayOptions o;
    o.slots = {};
    o.size = 0;
    o.length = 4;
    HighwayFile f = BuildHighway(o);
    const std::size_t run = f.bytes.Size() - 6;  // 0E count, then MessageEnd
    // The count, little-endian, becomes 0x7FFFFFFF for an array of 4 slots.
    f.bytes.data[run + 1] = 0xFF;
    f.bytes.data[run + 2] = 0xFF;
    f.bytes.data[run + 3] = 0xFF;
    f.bytes.data[run + 4] = 0x7F;
    cases.push_back({"huge null run", f.bytes.data, run, "null run"});
    // The earlier case holds its own copy of the bytes, so the same file can be patched again. A
    // run of 0 would fill no slot.
    f.bytes.data[run + 1] = 0;
    f.bytes.data[run + 2] = 0;
    f.bytes.data[run + 3] = 0;
    f.bytes.data[run + 4] = 0;
    cases.push_back({"empty null run", f.bytes.data, run, "null run"});
  }
  {
    HighwayOptions o;
    // BuildHighway writes no null run here, since -1 is not above 0.
    o.length = -1;
    o.slots = {};
    o.size = 0;
    HighwayFile f = BuildHighway(o);
    cases.push_back({"negative array length", f.bytes.data, f.array + 10, "negative"});
  }
  {
    Bytes b;
    b.Start();
    b.U8(5).I32(1).Str("S").I32(2).Str("a").Str("b").U8(1).U8(1).I32(2);
    b.U8(6).I32(3).Str("x");
    const std::size_t second = b.Size();
    b.U8(6).I32(3).Str("y").U8(11);
    cases.push_back({"duplicate ObjectId", b.data, second, "defined twice"});
  }
  {
    Bytes b;
    b.Start();
    b.U8(5).I32(1).Str("S").I32(1).Str("s").U8(1).I32(2);
    // Record type, id and a one-byte length come first: 1 + 4 + 1 = 6. The byte C3 calls for a
    // continuation byte, and 28 is not one.
    const std::size_t text = b.Size() + 6;
    b.U8(6).I32(3).Str("\xC3\x28").U8(11);
    cases.push_back({"invalid UTF-8", b.data, text, "UTF-8"});
  }
  {
    Bytes b;
    b.Start();
    b.U8(5).I32(1).Str("B").I32(1).Str("b").U8(0).U8(1).I32(2);
    const std::size_t value = b.Size();
    b.U8(2).U8(11);
    cases.push_back({"Boolean 2", b.data, value, "Boolean"});
  }
  {
    Bytes b;
    b.Start();
    NodeRecord(b, 1);
    const std::size_t value = b.Size();
    b.U8(6).I32(3).Str("text").U8(11);
    cases.push_back({"string in an object member", b.data, value, "string where an object"});
  }
  {
    Bytes b;
    b.Start();
    // The string is read properly through "s"; the fault is that "n", declared as a Node, refers
    // to the same object 3.
    b.U8(5).I32(1).Str("S").I32(2).Str("s").Str("n").U8(1).U8(4).Str("Node").I32(2).I32(2);
    b.U8(6).I32(3).Str("text");
    const std::size_t value = b.Size();
    b.U8(9).I32(3).U8(11);
    cases.push_back({"reference to a string in an object member", b.data, value, "reference to a string"});
  }
  {
    Bytes b;
    b.Start();
    NodeRecord(b, 1);
    const std::size_t value = b.Size();
    b.U8(14).I32(1).U8(11);
    cases.push_back({"null run as a member value", b.data, value, "record type 14"});
  }
  {
    Bytes b;
    b.Start();
    NodeRecord(b, 1);
    // The metadata id follows the record type and the object's own id. No class with id 42 has
    // been defined.
    const std::size_t metadata = b.Size() + 5;
    b.U8(1).I32(3).I32(42).U8(10).U8(11);
    cases.push_back({"ClassWithId without metadata", b.data, metadata, "metadata"});
  }
  {
    Bytes b;
    b.Start();
    // The root id does resolve, but to a string, so the error is placed at the RootId field,
    // offset 1, not at the string record.
    b.U8(6).I32(1).Str("just a string").U8(11);
    cases.push_back({"root is a string", b.data, 1, "root"});
  }
  return cases;
}

TEST(NrbfReader, DamagedStreamsGiveErrorsWithOffsets) {
  for (const Damage& d : StreamDamages()) {
    // The low-level reader and the full decoder must report the same offset, so DecodeSave may not
    // move or replace the error.
    const Result<Graph> graph = ReadGraph(d.bytes);
    ASSERT_FALSE(graph) << d.name;
    EXPECT_EQ(graph.GetError().offset, d.offset) << d.name << ": " << graph.GetError().message;
    ExpectError(DecodeSave(d.bytes), d);
  }
}

// Well-formed streams whose classes are not the expected ones.
TEST(NrbfReader, UnexpectedShapesAreErrors) {
  std::vector<Damage> cases;
  // The offset is passed as a function because it is known only once the file has been built with
  // these options.
  auto add = [&cases](const char* name, const HighwayOptions& o, auto offsetOf, const char* message) {
    HighwayFile f = BuildHighway(o);
    cases.push_back({name, f.bytes.data, offsetOf(f), message});
  };
  HighwayOptions o;
  o.swapMembers = true;
  add(
      "members in another order", o, [](const HighwayFile& f) { return f.firstElement; }, "member score");
  o = {};
  o.levelPrimitive = 11;
  add(
      "level stored as Single", o, [](const HighwayFile& f) { return f.firstElement; }, "member level");
  o = {};
  // The class is renamed throughout, so the mismatch already shows in the type the root declares
  // for "levels", before any element is looked at.
  o.elementClass = "InvadersLevel";
  add(
      "Invaders records in a Highway file", o, [](const HighwayFile& f) { return f.root; }, "member levels");
  o = {};
  // The library changes just inside the list's type name; the element records still use the file's
  // own library.
  o.listLibrary = "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  add(
      "list of another library's class", o, [](const HighwayFile& f) { return f.root; }, "member levels");
  o = {};
  o.size = 5;
  add(
      "_size past the capacity", o, [](const HighwayFile& f) { return f.list; }, "_size 5");
  o = {};
  o.size = -1;
  add(
      "negative _size", o, [](const HighwayFile& f) { return f.list; }, "_size -1");
  o = {};
  // Size and capacity agree here, so comparing the two finds nothing wrong. The limit has to come
  // from the length of the stream.
  o.length = 0x7FFFFFFF;
  o.size = 0x7FFFFFFF;
  o.slots = {};
  add(
      "_size of two billion nulls", o, [](const HighwayFile& f) { return f.list; }, "exceeds the stream length");
  o = {};
  o.nullItems = true;
  add(
      "list without _items", o, [](const HighwayFile& f) { return f.list; }, "_items");
  {
    Bytes b;
    b.Start();
    const std::size_t root = b.Size();
    b.U8(5).I32(1).Str("Resource").I32(2).Str("_darkMatter").Str("_extra").U8(0).U8(0).U8(8).U8(8).I32(2);
    b.I32(5).I32(6).U8(11);
    cases.push_back({"Resource with an extra member", b.data, root, "expected members"});
  }
  {
    Bytes b;
    b.Start();
    const std::size_t root = b.Size();
    b.U8(5).I32(1).Str("Progress").I32(1).Str("_darkMatter").U8(0).U8(8).I32(2).I32(5).U8(11);
    cases.push_back({"unknown root class", b.data, root, "unexpected root class Progress"});
  }
  {
    Bytes b;
    b.Start();
    const std::size_t root = b.Size();
    b.U8(7).I32(1).U8(0).I32(1).I32(0).U8(4).Str("Tutorial").I32(2).U8(11);
    cases.push_back({"root is an array", b.data, root, "array"});
  }
  for (const Damage& d : cases) {
    // This separates these cases from StreamDamages: the bytes must parse as a graph, so the error
    // can come only from matching classes.
    ASSERT_TRUE(ReadGraph(d.bytes)) << d.name << ": " << ReadGraph(d.bytes).GetError().message;
    ExpectError(DecodeSave(d.bytes), d);
  }
}

TEST(NrbfReader, EveryTruncationIsAnError) {
  for (const char* name : {"hw_several", "loadout_shared_string_records", "codes_null_and_empty_code", "res_typical",
                           "rating_true_three", "unlock_long_name", "tutorial_300_keys"}) {
    const auto bytes = test::Vector(name);
    ASSERT_FALSE(bytes.empty()) << name;
    // Starts at the empty stream and stops one byte short of the whole, which would decode. The
    // offset may equal n, the end of the data, but not pass it.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      const std::span<const std::uint8_t> prefix(bytes.data(), n);
      const Result<Decoded> decoded = DecodeSave(prefix);
      ASSERT_FALSE(decoded) << name << " cut at " << n;
      ASSERT_LE(decoded.GetError().offset, n) << name << " cut at " << n;
    }
  }
}

// Any single damaged byte either fails cleanly or gives content that survives a rewrite.
TEST(NrbfReader, FlippedBytesFailCleanlyOrRoundTrip) {
  for (const char* name : {"hw_several", "loadout_shared_string_records", "codes_null_and_empty_code"}) {
    const auto original = test::Vector(name);
    for (std::size_t at = 0; at < original.size(); ++at) {
      // Flips the lowest bit, the highest bit or the whole byte. No mask is 0, so the byte does
      // change each time.
      for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
        auto bytes = original;
        bytes[at] ^= mask;
        const Result<Graph> graph = ReadGraph(bytes);
        if (!graph) {
          EXPECT_LE(graph.GetError().offset, bytes.size());
          continue;
        }
        const auto rewritten = WriteGraph(graph.Value());
        ASSERT_TRUE(rewritten) << name << " at " << at;
        const Result<Graph> again = ReadGraph(rewritten.Value());
        ASSERT_TRUE(again) << name << " at " << at << ": " << again.GetError().message;
        // The first rewrite may differ from the damaged input, so it is compared with a second
        // rewrite: writing what was read back must give the same bytes.
        EXPECT_EQ(WriteGraph(again.Value()).Value(), rewritten.Value()) << name << " at " << at;
        const Result<Decoded> decoded = DecodeSave(bytes);
        if (decoded) {
          Decoded justified = decoded.Value();
          // A flipped byte can leave a capacity that EncodeSave refuses. The comparison below
          // therefore uses the justified copy, not the content first decoded.
          JustifyCapacities(justified.content);
          const auto encoded = EncodeSave(justified);
          ASSERT_TRUE(encoded) << name << " at " << at;
          const Result<Decoded> redecoded = DecodeSave(encoded.Value());
          ASSERT_TRUE(redecoded) << name << " at " << at;
          EXPECT_EQ(redecoded.Value(), justified) << name << " at " << at;
        }
      }
    }
  }
}

TEST(NrbfWriter, RejectsInconsistentGraphs) {
  const Result<Graph> good = ReadGraph(test::Vector("codes_one"));
  ASSERT_TRUE(good);
  struct Case {
    const char* name;
    void (*spoil)(Graph&);
  };
  const Case cases[] = {
      {"root out of range", [](Graph& g) { g.root = 1000; }},
      {"string index out of range",
       [](Graph& g) {
         for (Object& o : g.objects) {
           for (Value& v : o.values) {
             if (v.kind == ValueKind::String) v.data = 1000;
           }
         }
       }},
      {"Int32 where a string belongs",
       [](Graph& g) {
         for (Object& o : g.objects) {
           for (Value& v : o.values) {
             if (v.kind == ValueKind::String) v = Value::Int32(3);
           }
         }
       }},
      {"missing member value", [](Graph& g) { g.objects[g.root].values.clear(); }},
      {"array slot past the length",
       [](Graph& g) {
         // Each slot index becomes the array length, one past the last valid index, while the
         // number of slots stays the same.
         for (Object& o : g.objects) {
           if (o.kind == ObjectKind::Array) o.slots.assign(o.slots.size(), o.length);
         }
       }},
  };
  for (const Case& c : cases) {
    // Each case spoils its own copy, so the faults do not add up.
    Graph g = good.Value();
    c.spoil(g);
    EXPECT_FALSE(WriteGraph(g)) << c.name;
  }
}

TEST(NrbfWriter, InvalidUtf8IsWrittenAsReplacementCharacters) {
  SaveList<Tutorial> tutorials;
  // FF cannot occur in UTF-8, and C3 lacks its second byte because the string ends there. Each bad
  // byte becomes its own EF BF BD, while "ok" is kept.
  tutorials.Add(Tutorial{std::string("ok\xFF\xC3")});
  const auto decoded = DecodeSaveAs<SaveList<Tutorial>>(EncodeSaveAs(tutorials).Value());
  ASSERT_TRUE(decoded) << decoded.GetError().message;
  EXPECT_EQ(decoded->items[0]->key, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace starvane::nrbf
