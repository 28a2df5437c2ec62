/*
 * Turns the bytes of one stream into a Graph in three passes: parse the records, resolve
 * references by id, then reject cycles. The parse descends recursively through nested class and
 * array records, appending to shared vectors of classes, objects and strings, and noting each
 * defined id and each reference as it meets them. References may point forward in the stream, so
 * they stay null until the parse has ended and the definitions are sorted for lookup. The passes
 * must run in that order, and the first failure ends the run with a message and a stream offset.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/Json.h"
#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Records.h"

namespace starvane::nrbf {

namespace {

// What a MemberReference must point at, given where it occurs.
enum class Expect : std::uint8_t { String, Object, ClassObject };

// A reference met while parsing, kept until all ids are known. It holds indices, not pointers,
// because the vector of objects reallocates as it grows and the owner's values are attached only
// once they have all been read.
struct PendingReference {
  std::uint32_t object;  // object holding the reference
  std::uint32_t value;   // index into that object's values
  std::int32_t id;
  Expect expect;
  std::size_t offset;
};

// Ties an ObjectId to what it names. Strings and objects share one id space, so `isString` decides
// whether `index` counts into Graph::strings or Graph::objects.
struct Definition {
  std::int32_t id;
  bool isString;
  std::uint32_t index;
  // Start of the defining record; it also orders definitions that share an id.
  std::size_t offset;
};

std::string RecordName(std::uint8_t type) { return "record type " + std::to_string(type); }

// Every count and length taken from the stream is checked against the bytes that remain before
// anything is sized by it, and every loop consumes input, so work and memory stay linear.
class Reader {
 public:
  // The bytes are viewed, not copied, so they must outlive the Reader.
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The short-circuit keeps the order: Resolve needs the complete list of definitions, and
  // CheckAcyclic needs the references filled in. The graph is moved out on success, so a Reader
  // serves for one run.
  Result<Graph> Run() {
    if (ParseStream() && Resolve() && CheckAcyclic()) return std::move(graph_);
    return error_;
  }

 private:
  // Always returns false, so a parsing method can record the error and give up in a single return
  // statement.
  bool Fail(std::string message, std::size_t offset) {
    error_.message = std::move(message);
    error_.offset = offset;
    return false;
  }

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  // Compares with the bytes left rather than adding `n` to the position, so a large `n` cannot
  // overflow the sum.
  bool Need(std::size_t n, const char* what) {
    if (Remaining() >= n) return true;
    return Fail(std::string("stream ends inside ") + what, pos_);
  }

  bool ReadByte(std::uint8_t& v, const char* what) {
    if (!Need(1, what)) return false;
    v = bytes_[pos_++];
    return true;
  }

  bool ReadU32(std::uint32_t& v, const char* what) {
    if (!Need(4, what)) return false;
    // Assembles the bytes lowest first, whatever the byte order of the machine: 01 02 00 00 gives
    // 0x0201, that is 513.
    v = static_cast<std::uint32_t>(bytes_[pos_]) | (static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8) |
        (static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16) | (static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }

  bool ReadI32(std::int32_t& v, const char* what) {
    std::uint32_t u = 0;
    if (!ReadU32(u, what)) return false;
    // Keeps the bit pattern, so FF FF FF FF becomes -1. Callers that need a count must reject
    // negative values themselves.
    v = static_cast<std::int32_t>(u);
    return true;
  }

  // LengthPrefixedString: 7-bit varint byte count (at most 5 bytes, at most 2^31-1), then UTF-8.
  bool ReadText(std::string& out, const char* what) {
    const std::size_t start = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!ReadByte(b, what)) return false;
      // Four bytes supply 28 bits, so the fifth may add only three more to stay within 31. The
      // limit of 0x07 also refuses a set continuation bit, which ends the loop here at the latest.
      if (i == 4) {
        if (b > 0x07) return Fail(std::string("bad length prefix of ") + what, start);
        length |= static_cast<std::uint32_t>(b) << 28;
        break;
      }
      // Each byte adds seven bits, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 + 256 =
      // 300.
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Must come before the copy below, which would otherwise read past the end of the input and
    // allocate whatever size the prefix claims.
    if (length > Remaining()) {
      return Fail(std::string("length ") + std::to_string(length) + " of " + what + " exceeds the " +
                      std::to_string(Remaining()) + " bytes left",
                  start);
    }
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    // The position has not moved past the text yet, so the error offset is that of its first byte,
    // after the length prefix.
    if (!IsValidUtf8(out)) return Fail(std::string(what) + " is not valid UTF-8", pos_);
    pos_ += length;
    return true;
  }

  bool ParseHeader() {
    std::uint8_t type = 0;
    if (!ReadByte(type, "the header")) return false;
    if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      return Fail("stream does not start with a SerializedStreamHeader", 0);
    }
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    // Leaves the root id in `rootId_` for Resolve, since the object it names has not been read
    // yet. The header id is consumed but not used.
    if (!ReadI32(rootId_, "the header") || !ReadI32(headerId, "the header") || !ReadI32(major, "the header") ||
        !ReadI32(minor, "the header")) {
      return false;
    }
    // Offset 9 is where the major version starts: one type byte, then two four-byte ids.
    if (major != 1 || minor != 0) return Fail("unsupported format version", 9);
    return true;
  }

  bool ParseLibrary(std::size_t recordOffset) {
    std::int32_t id = 0;
    std::string name;
    if (!ReadI32(id, "a BinaryLibrary") || !ReadText(name, "a library name")) return false;
    const auto index = static_cast<std::int32_t>(graph_.libraries.size());
    // The index was taken before the name is appended, so it is the position the name will get. A
    // repeated id fails here instead of silently changing what later records mean.
    if (!libraries_.emplace(id, index).second) {
      return Fail("LibraryId " + std::to_string(id) + " defined twice", recordOffset);
    }
    graph_.libraries.push_back(std::move(name));
    return true;
  }

  // Searches the libraries read so far, so a library must be defined earlier in the stream than
  // its first use. `index` is left untouched on failure.
  bool LookupLibrary(std::int32_t id, std::size_t offset, std::int32_t& index) {
    const auto it = libraries_.find(id);
    if (it == libraries_.end()) return Fail("LibraryId " + std::to_string(id) + " is not defined", offset);
    index = it->second;
    return true;
  }

  // Reads a record type byte, first consuming any BinaryLibrary records (they may precede any record).
  bool ReadRecordType(std::size_t& at, std::uint8_t& type, const char* what) {
    while (true) {
      // Reset on each round, so `at` ends up as the offset of the record returned and not of a
      // library record skipped before it.
      at = pos_;
      if (!ReadByte(type, what)) return false;
      if (type != static_cast<std::uint8_t>(RecordType::BinaryLibrary)) return true;
      if (!ParseLibrary(at)) return false;
    }
  }

  // Duplicate ids are not looked for here; Resolve finds them after sorting. Zero is the one value
  // refused at once.
  bool Define(std::int32_t id, bool isString, std::uint32_t index, std::size_t offset) {
    if (id == 0) return Fail("ObjectId 0 is not allowed", offset);
    definitions_.push_back({id, isString, index, offset});
    return true;
  }

  // Reads the member list column by column, as it is stored: all names, then all type bytes, then
  // the extra information each type needs. The loops cannot be merged without misreading the
  // stream.
  bool ParseClassInfo(bool withLibrary, std::uint32_t& classIndex) {
    ClassInfo info;
    if (!ReadText(info.name, "a class name")) return false;
    const std::size_t countOffset = pos_;
    std::int32_t count = 0;
    if (!ReadI32(count, "a class record")) return false;
    // Each member takes at least a name length byte and a type byte.
    if (count < 0 || static_cast<std::size_t>(count) > Remaining() / 2) {
      return Fail("member count " + std::to_string(count) + " does not fit the stream", countOffset);
    }
    info.members.resize(static_cast<std::size_t>(count));
    for (MemberInfo& member : info.members) {
      if (!ReadText(member.name, "a member name")) return false;
    }
    for (MemberInfo& member : info.members) {
      std::uint8_t type = 0;
      const std::size_t at = pos_;
      if (!ReadByte(type, "member types")) return false;
      switch (type) {
        case static_cast<std::uint8_t>(BinaryType::Primitive):
        case static_cast<std::uint8_t>(BinaryType::String):
        case static_cast<std::uint8_t>(BinaryType::SystemClass):
        case static_cast<std::uint8_t>(BinaryType::Class):
          member.type = static_cast<BinaryType>(type);
          break;
        default:
          // An unknown type has to stop the parse: the size of its extra information and of its
          // values is not known, so nothing after it could be located.
          return Fail("unsupported type " + std::to_string(type) + " of member " + member.name, at);
      }
    }
    for (MemberInfo& member : info.members) {
      const std::size_t at = pos_;
      if (member.type == BinaryType::Primitive) {
        std::uint8_t primitive = 0;
        if (!ReadByte(primitive, "member type information")) return false;
        // Past this check a primitive member has one of the three types that ParseMemberValue can
        // read.
        if (primitive != static_cast<std::uint8_t>(PrimitiveType::Boolean) &&
            primitive != static_cast<std::uint8_t>(PrimitiveType::Int32) &&
            primitive != static_cast<std::uint8_t>(PrimitiveType::Single)) {
          return Fail("unsupported primitive type " + std::to_string(primitive) + " of member " + member.name, at);
        }
        member.primitive = static_cast<PrimitiveType>(primitive);
      } else if (member.type == BinaryType::SystemClass) {
        // No library id follows the name of a system class, so `library` keeps its default,
        // kSystemLibrary.
        if (!ReadText(member.className, "a member class name")) return false;
      } else if (member.type == BinaryType::Class) {
        std::int32_t libraryId = 0;
        if (!ReadText(member.className, "a member class name")) return false;
        const std::size_t libraryAt = pos_;
        if (!ReadI32(libraryId, "member type information") || !LookupLibrary(libraryId, libraryAt, member.library)) {
          return false;
        }
      }
    }
    // The class's own library id comes after all the member information. Without one, the class
    // stays in kSystemLibrary.
    if (withLibrary) {
      const std::size_t at = pos_;
      std::int32_t libraryId = 0;
      if (!ReadI32(libraryId, "a class record") || !LookupLibrary(libraryId, at, info.library)) return false;
    }
    // The class is appended only when fully read, so a failed declaration never leaves a partial
    // entry in the graph.
    classIndex = static_cast<std::uint32_t>(graph_.classes.size());
    graph_.classes.push_back(std::move(info));
    return true;
  }

  // Reads one class object with its member values and calls itself, through ParseMemberValue and
  // ParseArrayRecord, for objects stored inline. `objectIndex` is settled before the members are
  // read, so an object precedes its inline children in Graph::objects.
  bool ParseClassRecord(std::uint8_t type, std::size_t recordOffset, int depth, std::uint32_t& objectIndex) {
    // ParseStream starts at depth 0 and each nested class or array adds one, so depth 32 is still
    // read and 33 fails. This bounds the recursion on the call stack.
    if (depth > kMaxNesting) return Fail("records nested too deeply", recordOffset);
    std::int32_t objectId = 0;
    std::uint32_t classIndex = 0;
    if (!ReadI32(objectId, "a class record")) return false;
    if (type == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
      const std::size_t at = pos_;
      std::int32_t metadataId = 0;
      if (!ReadI32(metadataId, "a ClassWithId")) return false;
      // Unlike a reference to an object, this one must point backwards, because the layout is
      // needed now to read the values. It must name a record that declared its class, as
      // ClassWithId records are not entered in the map.
      const auto it = metadata_.find(metadataId);
      if (it == metadata_.end()) return Fail("ClassWithId refers to unknown class metadata", at);
      classIndex = it->second;
    } else {
      if (!ParseClassInfo(type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes), classIndex)) {
        return false;
      }
      // Registered before the members are read, so an object nested inside this one can already
      // reuse its class, as the nodes of a linked list do.
      if (!metadata_.emplace(objectId, classIndex).second) {
        return Fail("ObjectId " + std::to_string(objectId) + " defined twice", recordOffset);
      }
    }
    objectIndex = static_cast<std::uint32_t>(graph_.objects.size());
    Object& created = graph_.objects.emplace_back();
    created.kind = ObjectKind::Class;
    created.classIndex = classIndex;
    created.offset = recordOffset;
    if (!Define(objectId, false, objectIndex, recordOffset)) return false;

    // Nested records may grow graph_.classes and graph_.objects: copy what is needed, index afresh.
    const std::size_t count = graph_.classes[classIndex].members.size();
    std::vector<Value> values;
    values.reserve(count);  // bounded: the class record itself held at least two bytes per member
    for (std::size_t i = 0; i < count; ++i) {
      const BinaryType memberType = graph_.classes[classIndex].members[i].type;
      const PrimitiveType primitive = graph_.classes[classIndex].members[i].primitive;
      Value value;
      // The member number doubles as the index into `values`, which is what a pending reference
      // stores. Each round must therefore append exactly one value, null included.
      if (!ParseMemberValue(memberType, primitive, objectIndex, static_cast<std::uint32_t>(i), depth, value)) {
        return false;
      }
      values.push_back(value);
    }
    // Attached in one piece at the end. Until then the object's own `values` is empty, so pending
    // references to its slots cannot be filled in earlier.
    graph_.objects[objectIndex].values = std::move(values);
    return true;
  }

  // Primitives are stored as bare bytes, while strings and objects each come as a record with its
  // own type byte. The declared type therefore has to be known before anything is read.
  bool ParseMemberValue(BinaryType type, PrimitiveType primitive, std::uint32_t objectIndex, std::uint32_t valueIndex,
                        int depth, Value& out) {
    if (type == BinaryType::Primitive) {
      const std::size_t at = pos_;
      std::uint32_t bits = 0;
      switch (primitive) {
        case PrimitiveType::Boolean: {
          std::uint8_t b = 0;
          if (!ReadByte(b, "a Boolean")) return false;
          if (b > 1) return Fail("Boolean value is neither 0 nor 1", at);
          out = Value::Boolean(b != 0);
          return true;
        }
        case PrimitiveType::Int32:
          if (!ReadU32(bits, "an Int32")) return false;
          // The raw bits go straight into the value, as they do for Single, where 1.0 is kept as
          // 0x3F800000. No float conversion can alter a bit pattern on the way.
          out = {ValueKind::Int32, bits};
          return true;
        case PrimitiveType::Single:
          if (!ReadU32(bits, "a Single")) return false;
          out = Value::SingleBits(bits);
          return true;
        case PrimitiveType::None:
          break;
      }
      return Fail("member without a primitive type", at);
    }
    std::size_t at = 0;
    std::uint8_t record = 0;
    if (!ReadRecordType(at, record, "a member value")) return false;
    const bool wantsString = type == BinaryType::String;
    // The byte may match no enumerator; such values end in the default branch. Null is accepted
    // for strings and objects alike.
    switch (static_cast<RecordType>(record)) {
      case RecordType::ObjectNull:
        out = Value::Null();
        return true;
      case RecordType::MemberReference: {
        std::int32_t id = 0;
        if (!ReadI32(id, "a MemberReference")) return false;
        // The target may not have been read yet, so its kind cannot be checked here. The
        // expectation travels with the reference instead.
        pending_.push_back({objectIndex, valueIndex, id, wantsString ? Expect::String : Expect::Object, at});
        out = Value::Null();  // filled in by Resolve
        return true;
      }
      case RecordType::BinaryObjectString: {
        if (!wantsString) return Fail("a string where an object is expected", at);
        std::uint32_t index = 0;
        if (!ParseStringRecord(at, index)) return false;
        out = Value::String(index);
        return true;
      }
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: {
        if (wantsString) return Fail("an object where a string is expected", at);
        std::uint32_t index = 0;
        if (!ParseClassRecord(record, at, depth + 1, index)) return false;
        out = Value::Object(index);
        return true;
      }
      case RecordType::BinaryArray: {
        if (wantsString) return Fail("an array where a string is expected", at);
        std::uint32_t index = 0;
        if (!ParseArrayRecord(at, depth + 1, index)) return false;
        out = Value::Object(index);
        return true;
      }
      default:
        return Fail("unexpected " + RecordName(record) + " as a member value", at);
    }
  }

  // Reads a one-dimensional array of class objects. Only non-null slots are kept: with length 5, a
  // null, a run of two nulls, an object and a null leave one entry in `values` and `slots` = {3}.
  bool ParseArrayRecord(std::size_t recordOffset, int depth, std::uint32_t& objectIndex) {
    if (depth > kMaxNesting) return Fail("records nested too deeply", recordOffset);
    std::int32_t objectId = 0;
    std::uint8_t arrayType = 0;
    std::int32_t rank = 0;
    std::int32_t length = 0;
    std::uint8_t elementType = 0;
    std::string elementClass;
    std::int32_t libraryId = 0;
    std::int32_t library = kSystemLibrary;
    if (!ReadI32(objectId, "a BinaryArray")) return false;
    std::size_t at = pos_;
    if (!ReadByte(arrayType, "a BinaryArray")) return false;
    if (arrayType != kArrayTypeSingle) return Fail("unsupported array type " + std::to_string(arrayType), at);
    at = pos_;
    if (!ReadI32(rank, "a BinaryArray")) return false;
    if (rank != 1) return Fail("unsupported array rank " + std::to_string(rank), at);
    at = pos_;
    if (!ReadI32(length, "a BinaryArray")) return false;
    // A large length is acceptable even in a short stream, because nothing is reserved from it;
    // the loop below still needs records to cover all the slots.
    if (length < 0) return Fail("negative array length", at);
    at = pos_;
    if (!ReadByte(elementType, "a BinaryArray")) return false;
    if (elementType != static_cast<std::uint8_t>(BinaryType::Class)) {
      return Fail("unsupported array element type " + std::to_string(elementType), at);
    }
    if (!ReadText(elementClass, "an array element class name")) return false;
    at = pos_;
    if (!ReadI32(libraryId, "a BinaryArray") || !LookupLibrary(libraryId, at, library)) return false;

    objectIndex = static_cast<std::uint32_t>(graph_.objects.size());
    Object& created = graph_.objects.emplace_back();
    created.kind = ObjectKind::Array;
    created.elementClass = std::move(elementClass);
    created.elementLibrary = library;
    created.length = length;
    created.offset = recordOffset;
    if (!Define(objectId, false, objectIndex, recordOffset)) return false;

    // Slots are stored sparsely: a null run of any length costs nothing.
    std::vector<Value> values;
    // Grows in step with `values`: entry i of one belongs to entry i of the other. A branch that
    // appends to one must append to the other.
    std::vector<std::int32_t> slots;
    std::int64_t slot = 0;
    while (slot < length) {
      std::uint8_t record = 0;
      if (!ReadRecordType(at, record, "an array")) return false;
      // Stays at least 1 inside the loop and limits the null runs. With length 5 and slot 3, two
      // are left, so a run of 3 fails.
      const std::int64_t left = length - slot;
      switch (static_cast<RecordType>(record)) {
        case RecordType::ObjectNull:
          ++slot;
          break;
        case RecordType::ObjectNullMultiple256: {
          std::uint8_t count = 0;
          if (!ReadByte(count, "an ObjectNullMultiple256")) return false;
          if (count == 0 || count > left) return Fail("null run does not fit the array", at);
          slot += count;
          break;
        }
        case RecordType::ObjectNullMultiple: {
          std::int32_t count = 0;
          if (!ReadI32(count, "an ObjectNullMultiple")) return false;
          if (count <= 0 || count > left) return Fail("null run does not fit the array", at);
          slot += count;
          break;
        }
        case RecordType::MemberReference: {
          std::int32_t id = 0;
          if (!ReadI32(id, "a MemberReference")) return false;
          // Stores the position in the compact `values`, not the slot number. It must be taken
          // before the placeholder is appended, or the reference would be written one entry too
          // far.
          pending_.push_back({objectIndex, static_cast<std::uint32_t>(values.size()), id, Expect::ClassObject, at});
          values.push_back(Value::Null());
          slots.push_back(static_cast<std::int32_t>(slot));
          ++slot;
          break;
        }
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
          std::uint32_t child = 0;
          // The nested parse may reallocate Graph::objects, so `created` must not be used from
          // here on; the local vectors are unaffected.
          if (!ParseClassRecord(record, at, depth + 1, child)) return false;
          values.push_back(Value::Object(child));
          slots.push_back(static_cast<std::int32_t>(slot));
          ++slot;
          break;
        }
        default:
          return Fail("unexpected " + RecordName(record) + " in an array", at);
      }
    }
    // Attached by index once complete; the pending references recorded above count on these
    // positions.
    graph_.objects[objectIndex].values = std::move(values);
    graph_.objects[objectIndex].slots = std::move(slots);
    return true;
  }

  // Each record becomes its own string instance, even when its text equals an earlier one. Sharing
  // is expressed by references to the id.
  bool ParseStringRecord(std::size_t recordOffset, std::uint32_t& index) {
    std::int32_t objectId = 0;
    std::string text;
    if (!ReadI32(objectId, "a BinaryObjectString") || !ReadText(text, "a string")) return false;
    index = static_cast<std::uint32_t>(graph_.strings.size());
    graph_.strings.push_back(std::move(text));
    return Define(objectId, true, index, recordOffset);
  }

  // Reads top-level records until MessageEnd. A stream that merely runs out of bytes fails,
  // because the end record is required.
  bool ParseStream() {
    if (!ParseHeader()) return false;
    while (true) {
      const std::size_t at = pos_;
      std::uint8_t record = 0;
      if (!ReadByte(record, "the stream (no MessageEnd)")) return false;
      // Receives the index of each top-level record but is not used further; those records are
      // reached through their ids.
      std::uint32_t index = 0;
      switch (static_cast<RecordType>(record)) {
        case RecordType::BinaryLibrary:
          if (!ParseLibrary(at)) return false;
          break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
          if (!ParseClassRecord(record, at, 0, index)) return false;
          break;
        case RecordType::BinaryArray:
          if (!ParseArrayRecord(at, 0, index)) return false;
          break;
        case RecordType::BinaryObjectString:
          if (!ParseStringRecord(at, index)) return false;
          break;
        case RecordType::MessageEnd:
          // The end record must be the last byte, so trailing data is an error rather than
          // ignored.
          if (pos_ != bytes_.size()) return Fail("data after MessageEnd", pos_);
          return true;
        default:
          return Fail("unexpected " + RecordName(record), at);
      }
    }
  }

  // A binary search, valid only after Resolve has sorted the definitions. Returns null for an
  // unknown id.
  const Definition* Find(std::int32_t id) const {
    const auto it = std::lower_bound(definitions_.begin(), definitions_.end(), id,
                                     [](const Definition& d, std::int32_t key) { return d.id < key; });
    if (it == definitions_.end() || it->id != id) return nullptr;
    return &*it;
  }

  bool Resolve() {
    std::sort(definitions_.begin(), definitions_.end(), [](const Definition& a, const Definition& b) {
      // Equal ids are ordered by position, so the duplicate reported below is the later one: id 3
      // at offsets 40 and 90 fails with offset 90.
      return a.id != b.id ? a.id < b.id : a.offset < b.offset;
    });
    // After sorting, duplicates are neighbours, so one pass finds them. This covers strings and
    // objects together and leaves each lookup with a single answer.
    for (std::size_t i = 1; i < definitions_.size(); ++i) {
      if (definitions_[i].id == definitions_[i - 1].id) {
        return Fail("ObjectId " + std::to_string(definitions_[i].id) + " defined twice", definitions_[i].offset);
      }
    }
    for (const PendingReference& ref : pending_) {
      const Definition* def = Find(ref.id);
      if (def == nullptr) return Fail("reference to undefined ObjectId " + std::to_string(ref.id), ref.offset);
      Value value;
      switch (ref.expect) {
        case Expect::String:
          if (!def->isString) return Fail("reference to an object where a string is expected", ref.offset);
          value = Value::String(def->index);
          break;
        case Expect::Object:
          if (def->isString) return Fail("reference to a string where an object is expected", ref.offset);
          value = Value::Object(def->index);
          break;
        case Expect::ClassObject:
          // The string test must come first: a string's index does not count into Graph::objects.
          // Arrays are refused here, although an object member may refer to one.
          if (def->isString || graph_.objects[def->index].kind != ObjectKind::Class) {
            return Fail("array slot does not refer to a class object", ref.offset);
          }
          value = Value::Object(def->index);
          break;
      }
      // Replaces the null placeholder. This is in range because each owner received its full
      // `values` before the parse ended.
      graph_.objects[ref.object].values[ref.value] = value;
    }
    const Definition* root = Find(rootId_);
    // Offset 1 is where the header stores the root id, just after its type byte. The root may be a
    // class object or an array.
    if (root == nullptr || root->isString) return Fail("the root ObjectId does not name an object", 1);
    graph_.root = root->index;
    return true;
  }

  // Iterative depth-first search: an edge back to an object on the current path is a cycle.
  bool CheckAcyclic() {
    // An object on the current path has values still to visit; a done one has been fully explored.
    // Meeting a done object again is mere sharing: if A refers to B and C, and B to C, that
    // passes, but C referring to A fails.
    enum : std::uint8_t { kUnseen, kOnPath, kDone };
    std::vector<std::uint8_t> state(graph_.objects.size(), kUnseen);
    // Each entry is an object and the index of its next value to visit. The explicit stack is
    // needed because chains of references may be far longer than kMaxNesting, which limits inline
    // records only.
    std::vector<std::pair<std::uint32_t, std::size_t>> path;
    // Starts from every object not yet seen, so a cycle that the root cannot reach is rejected as
    // well.
    for (std::uint32_t start = 0; start < graph_.objects.size(); ++start) {
      if (state[start] != kUnseen) continue;
      state[start] = kOnPath;
      path.emplace_back(start, 0);
      while (!path.empty()) {
        auto& [object, next] = path.back();
        const std::vector<Value>& values = graph_.objects[object].values;
        if (next == values.size()) {
          state[object] = kDone;
          path.pop_back();
          continue;
        }
        // Advances the stored position before a child is pushed, so the search resumes at the
        // following value when it returns to this object.
        const Value value = values[next++];
        if (value.kind != ValueKind::Object) continue;
        if (state[value.data] == kOnPath) {
          return Fail("circular reference", graph_.objects[value.data].offset);
        }
        if (state[value.data] == kUnseen) {
          state[value.data] = kOnPath;
          // May reallocate `path` and so invalidate `object` and `next`; neither is used again
          // before the loop fetches them anew.
          path.emplace_back(value.data, 0);
        }
      }
    }
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::int32_t rootId_ = 0;
  Graph graph_;
  // Set by Fail and returned by Run when a pass fails.
  Error error_;
  std::map<std::int32_t, std::int32_t> libraries_;  // LibraryId -> index into graph_.libraries
  std::map<std::int32_t, std::uint32_t> metadata_;  // ObjectId of a class record -> class index
  // In the order the ids are met until Resolve sorts it by id; nothing may be added after that
  // without breaking Find.
  std::vector<Definition> definitions_;
  std::vector<PendingReference> pending_;
};

}  // namespace

Result<Graph> ReadGraph(std::span<const std::uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace starvane::nrbf
