/*
 * Converts between the typed save contents and a graph of classes, objects, strings and libraries.
 * On reading, DecodeSave lets ReadGraph parse the bytes, and Decoder then walks the graph from its
 * root, checking each class layout before it reads values by position. On writing, EncodeSave
 * first refuses a list capacity that is too large, then Builder creates the matching graph and
 * WriteGraph turns it into bytes. Both directions describe layouts with the same Expected entries,
 * so a change to a record's members has to be made in the Decoder and in the Builder alike.
 */
#include "platform/nrbf/SaveFiles.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/nrbf/Graph.h"

namespace starvane::nrbf {

namespace {

// Shared by ListName, which assembles a list's class name, and DecodeRoot, which takes one apart;
// the two must agree on this form.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kListSuffix = "]]";

// Builds the full generic name, so element "Tutorial" in library "Lib" gives
// "System.Collections.Generic.List`1[[Tutorial, Lib]]". The comparison in CheckClass is exact,
// down to the space after the comma.
std::string ListName(std::string_view element, std::string_view library) {
  std::string name(kListPrefix);
  name += element;
  name += ", ";
  name += library;
  name += kListSuffix;
  return name;
}

// One expected member: name and type; `className` names the list element for SystemClass
// members and the array element for Class members.
struct Expected {
  std::string_view name;
  BinaryType type;
  // Compared only when `type` is Primitive; the other kinds leave it at None.
  PrimitiveType primitive = PrimitiveType::None;
  std::string_view className = {};
};

// Shorthands for the two commonest members. They keep only a view of the name, so the name must
// outlive the entry; the callers pass literals.
constexpr Expected kInt32(std::string_view name) { return {name, BinaryType::Primitive, PrimitiveType::Int32}; }
constexpr Expected kString(std::string_view name) { return {name, BinaryType::String}; }

// Walks one graph and fills a Decoded. Its steps return false after storing the reason through
// Fail, and callers pass that false straight up, so the first failure is the one reported. It
// holds a reference to the graph, which must therefore outlive it.
class Decoder {
 public:
  Decoder(const Graph& graph, std::size_t streamSize) : graph_(graph), streamSize_(streamSize) {}

  // Returns either the complete content or the stored error; a partly filled `decoded` is dropped
  // on failure.
  Result<Decoded> Run() {
    Decoded decoded;
    if (DecodeRoot(decoded)) return decoded;
    return error_;
  }

 private:
  // Returns false so that a check can record its error and leave in a single return statement.
  bool Fail(std::string message, std::size_t offset) {
    error_ = {std::move(message), offset};
    return false;
  }

  const std::string& LibraryName(std::int32_t library) const {
    return graph_.libraries[static_cast<std::size_t>(library)];
  }

  // Checks class name, library and the members (names, types, order) of object `index`.
  bool CheckClass(std::uint32_t index, std::string_view name, bool system, std::initializer_list<Expected> members) {
    // An object's `classIndex` is meaningful only for the Class kind, so the kind is tested before
    // the class is looked up.
    const Object& object = graph_.objects[index];
    if (object.kind != ObjectKind::Class)
      return Fail("expected a " + std::string(name) + ", found an array", object.offset);
    const ClassInfo& info = graph_.classes[object.classIndex];
    if (info.name != name) return Fail("expected a " + std::string(name) + ", found a " + info.name, object.offset);
    // Libraries are compared by name, not by number, against the one DecodeRoot stored in
    // `library_`. The kSystemLibrary test comes first so that LibraryName is not asked to index
    // the table with that marker.
    const bool libraryOk = system ? info.library == kSystemLibrary
                                  : info.library != kSystemLibrary && LibraryName(info.library) == library_;
    if (!libraryOk) return Fail(info.name + " is not in the expected library", object.offset);
    // Equal counts keep the indexing in the loop below within range, and the fixed order checked
    // there is what lets the decoders read v[0], v[1] and so on by position.
    if (info.members.size() != members.size())
      return Fail(info.name + " does not have the expected members", object.offset);
    std::size_t i = 0;
    for (const Expected& expected : members) {
      const MemberInfo& member = info.members[i++];
      bool same = member.name == expected.name && member.type == expected.type;
      // Each kind of member carries its extra type detail in a different field, so only the
      // matching one is compared; a String member needs no more than its name and type.
      if (same && expected.type == BinaryType::Primitive) same = member.primitive == expected.primitive;
      // The expected entry holds just the element name: "HighwayLevel" here stands for the whole
      // list name that ListName builds with the current library.
      if (same && expected.type == BinaryType::SystemClass)
        same = member.className == ListName(expected.className, library_);
      // For an array member the element "HighwayLevel" has to be stored as "HighwayLevel[]", and
      // its library must be the same as the root's.
      if (same && expected.type == BinaryType::Class) {
        same = member.className == std::string(expected.className) + "[]" && LibraryName(member.library) == library_;
      }
      if (!same) return Fail(info.name + " member " + member.name + " is not the expected one", object.offset);
    }
    return true;
  }

  // Turns a null reference into nullopt and copies a real string out of the graph, so the result
  // does not depend on the graph's lifetime. An empty string stays distinct from null.
  std::optional<std::string> Text(Value value) const {
    if (value.kind == ValueKind::String) return graph_.strings[value.data];
    return std::nullopt;
  }

  // Reinterprets the 32 stored bits as signed, so 0xFFFFFFFF becomes -1.
  static std::int32_t Int(Value value) { return static_cast<std::int32_t>(value.data); }

  // Element decoders: check the element class, then read its members.
  bool DecodeElement(std::uint32_t index, HighwayLevel& out) {
    if (!CheckElement(index, "HighwayLevel",
                      {kInt32("level"), {"score", BinaryType::Primitive, PrimitiveType::Single}})) {
      return false;
    }
    const auto& v = graph_.objects[index].values;
    out.level = Int(v[0]);
    // Copies the bits instead of converting the number, which keeps NaN payloads and the sign of
    // zero.
    out.score = std::bit_cast<float>(v[1].data);
    return true;
  }
  bool DecodeElement(std::uint32_t index, InvadersLevel& out) {
    if (!CheckElement(index, "InvadersLevel",
                      {kInt32("level"), {"score", BinaryType::Primitive, PrimitiveType::Single}})) {
      return false;
    }
    const auto& v = graph_.objects[index].values;
    out.level = Int(v[0]);
    out.score = std::bit_cast<float>(v[1].data);
    return true;
  }
  bool DecodeElement(std::uint32_t index, CodeReward& out) {
    if (!CheckElement(index, "CodeReward", {kString("_code"), kInt32("_reward")})) return false;
    const auto& v = graph_.objects[index].values;
    // A null code is accepted and kept as nullopt; it is not an error.
    out._code = Text(v[0]);
    out._reward = Int(v[1]);
    return true;
  }
  bool DecodeElement(std::uint32_t index, ShipLoadout& out) {
    if (!CheckElement(index, "ShipLoadout",
                      {kString("_shipName"), kString("_primary"), kString("_secondary"), kString("_defence")})) {
      return false;
    }
    // The indexes follow the member order in the check above; swapping two of the strings there
    // without swapping them here would mix up fields of the same type unnoticed.
    const auto& v = graph_.objects[index].values;
    out._shipName = Text(v[0]);
    out._primary = Text(v[1]);
    out._secondary = Text(v[2]);
    out._defence = Text(v[3]);
    return true;
  }
  bool DecodeElement(std::uint32_t index, UnlockableObject& out) {
    if (!CheckElement(index, "UnlockableObject", {kString("_name")})) return false;
    out._name = Text(graph_.objects[index].values[0]);
    return true;
  }
  bool DecodeElement(std::uint32_t index, Tutorial& out) {
    if (!CheckElement(index, "Tutorial", {kString("key")})) return false;
    out.key = Text(graph_.objects[index].values[0]);
    return true;
  }

  // Elements of one list share a class record almost always: check each class only once.
  bool CheckElement(std::uint32_t index, std::string_view name, std::initializer_list<Expected> members) {
    const Object& object = graph_.objects[index];
    // The kind is tested as well because an array object's `classIndex` says nothing about its
    // class. A matching index means this very class record already passed for the current list, so
    // name and members need no second comparison.
    if (object.kind == ObjectKind::Class && object.classIndex == checkedElementClass_) return true;
    if (!CheckClass(index, name, false, members)) return false;
    checkedElementClass_ = object.classIndex;
    return true;
  }

  // Reads one list in stages: the list object, its `_items` array, the size limits, then the
  // elements. A null value succeeds and leaves `out` empty. If an element fails, `out` holds a
  // partial list, which the callers discard along with the result.
  template <class T>
  bool DecodeList(Value value, std::string_view element, std::optional<SaveList<T>>& out) {
    if (value.kind == ValueKind::Null) {
      out.reset();
      return true;
    }
    const std::uint32_t index = value.data;
    if (!CheckClass(
            index, ListName(element, library_), true,
            {{"_items", BinaryType::Class, PrimitiveType::None, element}, kInt32("_size"), kInt32("_version")})) {
      return false;
    }
    const Object& list = graph_.objects[index];
    // The positions follow the member order just checked: 0 is `_items`, 1 is `_size`, 2 is
    // `_version`.
    if (list.values[0].kind != ValueKind::Object) return Fail("list without _items", list.offset);
    const Object& array = graph_.objects[list.values[0].data];
    if (array.kind != ObjectKind::Array || array.elementClass != element ||
        LibraryName(array.elementLibrary) != library_) {
      return Fail("_items is not an array of " + std::string(element), array.offset);
    }
    // The array's length counts all slots, null ones included, so a list with capacity 4 may have
    // a `_size` from 0 to 4.
    const std::int32_t size = Int(list.values[1]);
    if (size < 0 || size > array.length) {
      return Fail("_size " + std::to_string(size) + " does not fit the array of " + std::to_string(array.length),
                  list.offset);
    }
    // A null run costs a few bytes for any number of slots; refuse to expand more slots than the
    // stream has bytes, which no real file comes near.
    if (static_cast<std::size_t>(size) > streamSize_) {
      return Fail("_size " + std::to_string(size) + " exceeds the stream length", list.offset);
    }
    SaveList<T>& result = out.emplace();
    // The capacity is kept even if it is above MaxListCapacity; such content can be read, but
    // EncodeSave refuses it until JustifyCapacities has lowered the capacity.
    result.capacity = array.length;
    result.version = Int(list.values[2]);
    // All slots start as null because the array lists only its filled ones in `slots`, with the
    // objects at the same positions in `values`.
    result.items.assign(static_cast<std::size_t>(size), std::nullopt);
    // The remembered class was checked against one element type, so it must not carry over to
    // another list. ~0u serves as an index that matches no class.
    checkedElementClass_ = ~0u;
    // Stopping at the first slot at or past `size` relies on ascending slots. With `size` 3 and
    // slots 0, 2 and 5, items 0 and 2 are filled, item 1 stays null and slot 5 is neither read nor
    // checked.
    for (std::size_t k = 0; k < array.slots.size() && array.slots[k] < size; ++k) {
      T item;
      if (!DecodeElement(array.values[k].data, item)) return false;
      result.items[static_cast<std::size_t>(array.slots[k])] = std::move(item);
    }
    return true;
  }

  template <class T>
  bool DecodeRootList(std::string_view element, Decoded& decoded) {
    std::optional<SaveList<T>> list;
    if (!DecodeList(Value::Object(graph_.root), element, list)) return false;
    // The root reference passed to DecodeList is not null, so success means `list` has a value.
    decoded.content = std::move(*list);
    return true;
  }

  // Picks the root shape from the class name and sets `library_` before any class check, since
  // those checks compare against it. The library is thus taken from the root, and the rest of the
  // graph has to agree with it.
  bool DecodeRoot(Decoded& decoded) {
    const Object& root = graph_.objects[graph_.root];
    if (root.kind != ObjectKind::Class) return Fail("the root is an array", root.offset);
    const ClassInfo& info = graph_.classes[root.classIndex];
    // A root in the system library can only be a bare list, whose record library appears inside
    // its generic name and not in the class's own library field.
    if (info.library == kSystemLibrary) {
      const std::string_view name = info.name;
      const std::size_t comma = name.find(", ");
      if (name.starts_with(kListPrefix) && name.ends_with(kListSuffix) && comma != std::string_view::npos &&
          comma + 2 + kListSuffix.size() <= name.size()) {
        // For element "Tutorial" and library "Lib" the prefix takes 35 characters and the comma
        // sits at 43, so the element is 8 characters from 35, and the library is 50 - 43 - 2 - 2 =
        // 3 characters from 45. The length test above keeps that subtraction from wrapping.
        const std::string_view element = name.substr(kListPrefix.size(), comma - kListPrefix.size());
        library_ = name.substr(comma + 2, name.size() - comma - 2 - kListSuffix.size());
        decoded.library = library_;
        if (element == "ShipLoadout") return DecodeRootList<ShipLoadout>(element, decoded);
        if (element == "UnlockableObject") return DecodeRootList<UnlockableObject>(element, decoded);
        if (element == "Tutorial") return DecodeRootList<Tutorial>(element, decoded);
      }
      // Reached both when the name does not have the list form and when the element is not one of
      // the three stored as a bare list.
      return Fail("unexpected root class " + info.name, root.offset);
    }
    library_ = LibraryName(info.library);
    decoded.library = library_;
    // Only a reference is taken here; the values are read after CheckClass has confirmed the
    // layout.
    const auto& v = root.values;
    if (info.name == "HighwayLevels") {
      if (!CheckClass(graph_.root, "HighwayLevels", false,
                      {{"levels", BinaryType::SystemClass, PrimitiveType::None, "HighwayLevel"}})) {
        return false;
      }
      // Filled locally and moved into `decoded` only once the list has been read completely.
      HighwayLevels content;
      if (!DecodeList(v[0], "HighwayLevel", content.levels)) return false;
      decoded.content = std::move(content);
      return true;
    }
    if (info.name == "InvadersLevels") {
      if (!CheckClass(graph_.root, "InvadersLevels", false,
                      {{"levels", BinaryType::SystemClass, PrimitiveType::None, "InvadersLevel"}})) {
        return false;
      }
      InvadersLevels content;
      if (!DecodeList(v[0], "InvadersLevel", content.levels)) return false;
      decoded.content = std::move(content);
      return true;
    }
    if (info.name == "Codes") {
      if (!CheckClass(graph_.root, "Codes", false,
                      {{"_codes", BinaryType::SystemClass, PrimitiveType::None, "CodeReward"}})) {
        return false;
      }
      Codes content;
      if (!DecodeList(v[0], "CodeReward", content._codes)) return false;
      decoded.content = std::move(content);
      return true;
    }
    if (info.name == "Resource") {
      if (!CheckClass(graph_.root, "Resource", false, {kInt32("_darkMatter")})) return false;
      decoded.content = Resource{Int(v[0])};
      return true;
    }
    if (info.name == "Rating") {
      if (!CheckClass(graph_.root, "Rating", false,
                      {{"rated", BinaryType::Primitive, PrimitiveType::Boolean}, kInt32("rateCount")})) {
        return false;
      }
      decoded.content = Rating{v[0].data != 0, Int(v[1])};
      return true;
    }
    return Fail("unexpected root class " + info.name, root.offset);
  }

  const Graph& graph_;
  std::size_t streamSize_;
  Error error_;
  // Library that the record classes must belong to, set by DecodeRoot from the root object.
  std::string library_;
  // Class index that CheckElement last accepted for the current list.
  std::uint32_t checkedElementClass_ = ~0u;
};

// Builds the graph the game's classes would have: one list class, one element class.
class Builder {
 public:
  // The record library becomes entry 0 of the table, which is why AddClass and AddList write
  // library number 0.
  explicit Builder(const Decoded& decoded) : library_(decoded.library) { graph_.libraries.push_back(decoded.library); }

  // Moves the graph out, so a Builder is good for one Run.
  Graph Run(const Decoded& decoded) {
    std::visit([this](const auto& content) { Add(content); }, decoded.content);
    return std::move(graph_);
  }

 private:
  // Expands the short Expected entries into the full type names that CheckClass compares with, and
  // returns the index of the new class.
  std::uint32_t AddClass(std::string name, bool system, std::initializer_list<Expected> members) {
    ClassInfo info;
    info.name = std::move(name);
    info.library = system ? kSystemLibrary : 0;
    for (const Expected& e : members) {
      MemberInfo member;
      member.name = e.name;
      member.type = e.type;
      member.primitive = e.primitive;
      if (e.type == BinaryType::SystemClass) member.className = ListName(e.className, library_);
      if (e.type == BinaryType::Class) {
        member.className = std::string(e.className) + "[]";
        member.library = 0;
      }
      info.members.push_back(std::move(member));
    }
    graph_.classes.push_back(std::move(info));
    return static_cast<std::uint32_t>(graph_.classes.size() - 1);
  }

  // Returns an index, not a reference, because adding further objects may reallocate the vector.
  // The kind keeps its default here; AddList sets it explicitly for arrays.
  std::uint32_t AddObject(std::uint32_t classIndex, std::vector<Value> values) {
    Object& object = graph_.objects.emplace_back();
    object.classIndex = classIndex;
    object.values = std::move(values);
    return static_cast<std::uint32_t>(graph_.objects.size() - 1);
  }

  // Adds a new table entry on each call, so two equal texts become two separate strings.
  Value Text(const std::optional<std::string>& text) {
    if (!text) return Value::Null();
    graph_.strings.push_back(*text);
    return Value::String(static_cast<std::uint32_t>(graph_.strings.size() - 1));
  }

  // The pointer parameter only selects the overload by type and is not read, so AddList can pass
  // null. The member order must match the Values overload for the same type.
  std::uint32_t ElementClass(const HighwayLevel*) {
    return AddClass("HighwayLevel", false, {kInt32("level"), {"score", BinaryType::Primitive, PrimitiveType::Single}});
  }
  std::uint32_t ElementClass(const InvadersLevel*) {
    return AddClass("InvadersLevel", false, {kInt32("level"), {"score", BinaryType::Primitive, PrimitiveType::Single}});
  }
  std::uint32_t ElementClass(const CodeReward*) {
    return AddClass("CodeReward", false, {kString("_code"), kInt32("_reward")});
  }
  std::uint32_t ElementClass(const ShipLoadout*) {
    return AddClass("ShipLoadout", false,
                    {kString("_shipName"), kString("_primary"), kString("_secondary"), kString("_defence")});
  }
  std::uint32_t ElementClass(const UnlockableObject*) {
    return AddClass("UnlockableObject", false, {kString("_name")});
  }
  std::uint32_t ElementClass(const Tutorial*) { return AddClass("Tutorial", false, {kString("key")}); }

  // Gives the values in the order ElementClass declares the members; the score goes in as raw
  // bits, the reverse of the Decoder's bit_cast.
  std::vector<Value> Values(const HighwayLevel& e) {
    return {Value::Int32(e.level), Value::SingleBits(std::bit_cast<std::uint32_t>(e.score))};
  }
  std::vector<Value> Values(const InvadersLevel& e) {
    return {Value::Int32(e.level), Value::SingleBits(std::bit_cast<std::uint32_t>(e.score))};
  }
  std::vector<Value> Values(const CodeReward& e) { return {Text(e._code), Value::Int32(e._reward)}; }
  std::vector<Value> Values(const ShipLoadout& e) {
    // A braced list is evaluated left to right, so the strings enter the table in member order.
    return {Text(e._shipName), Text(e._primary), Text(e._secondary), Text(e._defence)};
  }
  std::vector<Value> Values(const UnlockableObject& e) { return {Text(e._name)}; }
  std::vector<Value> Values(const Tutorial& e) { return {Text(e.key)}; }

  static constexpr std::string_view ElementName(const HighwayLevel*) { return "HighwayLevel"; }
  static constexpr std::string_view ElementName(const InvadersLevel*) { return "InvadersLevel"; }
  static constexpr std::string_view ElementName(const CodeReward*) { return "CodeReward"; }
  static constexpr std::string_view ElementName(const ShipLoadout*) { return "ShipLoadout"; }
  static constexpr std::string_view ElementName(const UnlockableObject*) { return "UnlockableObject"; }
  static constexpr std::string_view ElementName(const Tutorial*) { return "Tutorial"; }

  // Returns the list object's index; the list, its array and its elements are added.
  template <class T>
  std::uint32_t AddList(const SaveList<T>& list) {
    // The element type is known from T alone, which makes this work for an empty list too.
    const std::string_view element = ElementName(static_cast<const T*>(nullptr));
    const std::uint32_t listClass =
        AddClass(ListName(element, library_), true,
                 {{"_items", BinaryType::Class, PrimitiveType::None, element}, kInt32("_size"), kInt32("_version")});
    const std::uint32_t elementClass = ElementClass(static_cast<const T*>(nullptr));
    const auto size = static_cast<std::int32_t>(list.items.size());
    // Added without values because the array's index is not known yet. This puts the objects in
    // the order list, array, elements.
    const std::uint32_t listIndex = AddObject(listClass, {});
    const auto arrayIndex = static_cast<std::uint32_t>(graph_.objects.size());
    {
      // The reference is confined to this block, since adding the elements below may move the
      // objects; later accesses go through `arrayIndex`.
      Object& array = graph_.objects.emplace_back();
      array.kind = ObjectKind::Array;
      array.elementClass = element;
      array.elementLibrary = 0;
      // A capacity below the item count is raised: capacity 0 with 3 items gives an array of 3.
      array.length = std::max(list.capacity, size);
    }
    graph_.objects[listIndex].values = {Value::Object(arrayIndex), Value::Int32(size), Value::Int32(list.version)};
    graph_.objects.reserve(graph_.objects.size() + list.items.size());
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      // A null item adds no object, only a gap in `slots`. Items A, null, B with capacity 4 give
      // two values, slots 0 and 2, and length 4; the Decoder restores the null from the gap.
      if (!list.items[i]) continue;
      const std::uint32_t elementIndex = AddObject(elementClass, Values(*list.items[i]));
      graph_.objects[arrayIndex].values.push_back(Value::Object(elementIndex));
      graph_.objects[arrayIndex].slots.push_back(static_cast<std::int32_t>(i));
    }
    return listIndex;
  }

  template <class T>
  Value OptionalList(const std::optional<SaveList<T>>& list) {
    // A missing list becomes a null reference, which is different from an empty list: that one
    // still gets a list object and an array.
    if (!list) return Value::Null();
    return Value::Object(AddList(*list));
  }

  void Add(const HighwayLevels& c) {
    const std::uint32_t cls =
        AddClass("HighwayLevels", false, {{"levels", BinaryType::SystemClass, PrimitiveType::None, "HighwayLevel"}});
    // The root is added before its list so that it is the first object; its single value is filled
    // in once the list exists.
    graph_.root = AddObject(cls, {});
    graph_.objects[graph_.root].values = {OptionalList(c.levels)};
  }
  void Add(const InvadersLevels& c) {
    const std::uint32_t cls =
        AddClass("InvadersLevels", false, {{"levels", BinaryType::SystemClass, PrimitiveType::None, "InvadersLevel"}});
    graph_.root = AddObject(cls, {});
    graph_.objects[graph_.root].values = {OptionalList(c.levels)};
  }
  void Add(const Codes& c) {
    const std::uint32_t cls =
        AddClass("Codes", false, {{"_codes", BinaryType::SystemClass, PrimitiveType::None, "CodeReward"}});
    graph_.root = AddObject(cls, {});
    graph_.objects[graph_.root].values = {OptionalList(c._codes)};
  }
  void Add(const Resource& c) {
    graph_.root = AddObject(AddClass("Resource", false, {kInt32("_darkMatter")}), {Value::Int32(c._darkMatter)});
  }
  void Add(const Rating& c) {
    const std::uint32_t cls =
        AddClass("Rating", false, {{"rated", BinaryType::Primitive, PrimitiveType::Boolean}, kInt32("rateCount")});
    graph_.root = AddObject(cls, {Value::Boolean(c.rated), Value::Int32(c.rateCount)});
  }
  template <class T>
  void Add(const SaveList<T>& list) {
    // The list object itself is the root, with no record class around it, which is the form
    // DecodeRoot recognises by the system library.
    graph_.root = AddList(list);
  }

  std::string library_;
  Graph graph_;
};

}  // namespace

// Uses the enum value as an index, so the table must keep the order of SaveRoot, and `root` must
// be one of its eight values.
std::string_view RootName(SaveRoot root) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "HighwayLevels",     "InvadersLevels",         "Resource",      "Codes", "Rating",
      "List<ShipLoadout>", "List<UnlockableObject>", "List<Tutorial>"};
  return kNames[static_cast<std::size_t>(root)];
}

// The byte count goes along as the Decoder's limit on list sizes. The graph lives until Run has
// returned, and the result holds its own copies of the strings.
Result<Decoded> DecodeSave(std::span<const std::uint8_t> bytes) {
  Result<Graph> graph = ReadGraph(bytes);
  if (!graph) return graph.GetError();
  return Decoder(graph.Value(), bytes.size()).Run();
}

namespace {
// Calls `f` on every list of the content.
template <class Content, class F>
void ForEachList(Content& content, F&& f) {
  std::visit(
      [&](auto& root) {
        using T = std::decay_t<decltype(root)>;
        // The branch is chosen by which member the root type has, and a null list is skipped. If
        // `content` is const, `f` receives a const list.
        if constexpr (requires { root.levels; }) {
          if (root.levels) f(*root.levels);
        } else if constexpr (requires { root._codes; }) {
          if (root._codes) f(*root._codes);
        } else if constexpr (requires { root.items; }) {
          f(root);
        } else {
          // A new root type that has none of these members stops the build here, so its lists
          // cannot be passed over silently.
          static_assert(std::is_same_v<std::remove_const_t<T>, Resource> ||
                        std::is_same_v<std::remove_const_t<T>, Rating>);
        }
      },
      content);
}
}  // namespace

bool JustifyCapacities(SaveContent& content) {
  bool changed = false;
  ForEachList(content, [&](auto& list) {
    // With 10 items the limit is the allowance of 65536, so a capacity of 100000 drops to 65536;
    // with 40000 items the limit is 80000.
    const std::int32_t most = MaxListCapacity(static_cast<std::int32_t>(list.items.size()));
    if (list.capacity > most) {
      list.capacity = most;
      changed = true;
    }
  });
  return changed;
}

Result<std::vector<std::uint8_t>> EncodeSave(const Decoded& decoded) {
  // The lambda cannot return from EncodeSave itself, so it leaves the refusal here for the test
  // after the visit. Roots without a list, or with a null one, are not subject to it.
  std::optional<Error> refused;
  ForEachList(decoded.content, [&](const auto& list) {
    const auto size = static_cast<std::int32_t>(list.items.size());
    // Tests the capacity as given, before AddList raises one that is below the size. The error's
    // offset is 0 because there is no input text to point into.
    if (!refused && list.capacity > MaxListCapacity(size))
      refused = Error{"list capacity " + std::to_string(list.capacity) + " is more than the " +
                          std::to_string(MaxListCapacity(size)) + " that " + std::to_string(size) +
                          " elements allow; the reference formatter could not load it",
                      0};
  });
  if (refused) return *refused;
  const Graph graph = Builder(decoded).Run(decoded);
  // The builder only makes consistent graphs, so writing cannot fail.
  return WriteGraph(graph);
}

}  // namespace starvane::nrbf
