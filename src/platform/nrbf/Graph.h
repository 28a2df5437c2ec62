#pragma once

// The object graph of one MS-NRBF stream, limited to what the save files use: classes whose
// members are Int32, Single, Boolean, strings or references to other objects, and single-dimension
// arrays of class objects. Nothing in here is ever turned into a live object of the named type.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/nrbf/Result.h"

namespace starvane::nrbf {

/// Library index of the runtime's own library (mscorlib): such classes are "system" classes.
inline constexpr std::int32_t kSystemLibrary = -1;

/// Nested inline records deeper than this are rejected.
inline constexpr int kMaxNesting = 32;

/// How a member's type is described (BinaryTypeEnum); only these four are understood.
enum class BinaryType : std::uint8_t { Primitive = 0, String = 1, SystemClass = 3, Class = 4 };

/// The primitive member types understood (PrimitiveTypeEnum values).
enum class PrimitiveType : std::uint8_t { None = 0, Boolean = 1, Int32 = 8, Single = 11 };

/// One member declaration of a class record.
struct MemberInfo {
  std::string name;                               ///< member name as stored
  BinaryType type = BinaryType::Primitive;        ///< kind of type
  PrimitiveType primitive = PrimitiveType::None;  ///< for Primitive members
  std::string className;                          ///< for SystemClass and Class members
  std::int32_t library = kSystemLibrary;          ///< for Class members: index into Graph::libraries

  /// Same name and type.
  bool operator==(const MemberInfo&) const = default;
};

/// A class as declared by a ClassWithMembersAndTypes or SystemClassWithMembersAndTypes record.
struct ClassInfo {
  std::string name;                       ///< class name as stored, e.g. "HighwayLevel"
  std::int32_t library = kSystemLibrary;  ///< index into Graph::libraries, or kSystemLibrary
  std::vector<MemberInfo> members;        ///< in stream order

  /// Same name, library and members.
  bool operator==(const ClassInfo&) const = default;
};

/// What a Value holds.
enum class ValueKind : std::uint8_t { Null, Boolean, Int32, Single, String, Object };

/// A member value or array slot.
struct Value {
  ValueKind kind = ValueKind::Null;  ///< what `data` means
  std::uint32_t data = 0;            ///< 0/1, int32 bits, float bits, index into Graph::strings or Graph::objects

  /// A null value.
  static Value Null() { return {}; }
  /// A Boolean value.
  static Value Boolean(bool b) { return {ValueKind::Boolean, b ? 1u : 0u}; }
  /// An Int32 value.
  static Value Int32(std::int32_t v) { return {ValueKind::Int32, static_cast<std::uint32_t>(v)}; }
  /// A Single value given by its bit pattern.
  static Value SingleBits(std::uint32_t bits) { return {ValueKind::Single, bits}; }
  /// A reference to string instance `index`.
  static Value String(std::uint32_t index) { return {ValueKind::String, index}; }
  /// A reference to object `index`.
  static Value Object(std::uint32_t index) { return {ValueKind::Object, index}; }

  /// Same kind and data.
  bool operator==(const Value&) const = default;
};

/// Class objects and arrays.
enum class ObjectKind : std::uint8_t { Class, Array };

/// A class object or a single-dimension array of class objects.
struct Object {
  ObjectKind kind = ObjectKind::Class;           ///< class object or array
  std::uint32_t classIndex = 0;                  ///< Class: index into Graph::classes
  std::string elementClass;                      ///< Array: element class name
  std::int32_t elementLibrary = kSystemLibrary;  ///< Array: index into Graph::libraries
  std::int32_t length = 0;                       ///< Array: number of slots
  std::vector<Value> values;                     ///< Class: one per member; Array: the non-null slots
  std::vector<std::int32_t> slots;               ///< Array: slot number of each entry of `values`, ascending
  std::size_t offset = 0;                        ///< where the object's record starts in the stream read
};

/// Everything one stream holds. A string or object used in several places appears once here.
struct Graph {
  std::vector<std::string> libraries;  ///< library full names
  std::vector<ClassInfo> classes;      ///< class declarations
  std::vector<Object> objects;         ///< class objects and arrays
  std::vector<std::string> strings;    ///< string instances (UTF-8)
  std::uint32_t root = 0;              ///< index of the root object
};

/// Parses a stream. Rejects unknown records and types, bad or dangling references, circular
/// object graphs, nesting past kMaxNesting and truncation; memory use is linear in the input.
[[nodiscard]] Result<Graph> ReadGraph(std::span<const std::uint8_t> bytes);

/// Writes a graph the way the reference formatter does: breadth first from the root, strings in
/// place where first met, ObjectIds numbered as the reference numbers them. Fails only on a graph
/// that is inconsistent (bad index, value not matching its member type). Text that is not valid
/// UTF-8 is written with U+FFFD in place of the bad bytes, as the reference does for bad UTF-16.
[[nodiscard]] Result<std::vector<std::uint8_t>> WriteGraph(const Graph& graph);

}  // namespace starvane::nrbf
