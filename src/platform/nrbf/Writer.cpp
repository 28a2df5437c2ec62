/*
 * Turns an object graph into a binary stream of records: a header, one record for each object
 * reachable from the root, and an end mark. Validate runs first, so the later steps can index into
 * the graph without tests; IndexLibrariesAndClasses then reduces names to small numbers. After
 * that Run works through queue_: writing one object gives ids to the objects it refers to, queues
 * those met for the first time and puts mere references in its own record. Ids come from one
 * running counter, so the order of the GetId calls decides the numbers in the output.
 */
#include <map>
#include <tuple>

#include "platform/Json.h"
#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Records.h"

namespace starvane::nrbf {

namespace {

// Well-formed sequences pass through; every byte that starts none becomes U+FFFD.
std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Looks for the shortest valid sequence of one to four bytes starting at i. In the bytes 41 FF
    // 42 the FF fits none, so it is replaced and 42 is then read afresh; a cut-off E2 82 gives two
    // replacements.
    std::size_t n = 1;
    while (n <= 4 && i + n <= text.size() && !IsValidUtf8(text.substr(i, n))) ++n;
    if (n <= 4 && i + n <= text.size()) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

class Writer {
 public:
  explicit Writer(const Graph& graph) : graph_(graph) {}

  Result<std::vector<std::uint8_t>> Run() {
    if (!Validate()) return error_;
    objectIds_.assign(graph_.objects.size(), 0);
    stringIds_.assign(graph_.strings.size(), 0);
    IndexLibrariesAndClasses();
    out_.reserve(256 + graph_.objects.size() * 16);

    bool isNew = false;
    // The header carries the root's id, so the root is looked up before anything else and gets id
    // 1.
    const std::int32_t rootId = GetId(Key(1, graph_.root), objectIds_[graph_.root], isNew);
    PutByte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    PutInt32(rootId);
    PutInt32(-1);  // no header objects
    PutInt32(1);
    PutInt32(0);
    queue_.push_back(graph_.root);
    // Goes by index and reads the size afresh, since writing an object may append to queue_ and
    // move its storage. An object is queued at the lookup that gives it its id, so cycles in the
    // graph come to an end.
    for (std::size_t head = 0; head < queue_.size(); ++head) {
      const Object& object = graph_.objects[queue_[head]];
      if (object.kind == ObjectKind::Class) {
        WriteClassObject(queue_[head]);
      } else {
        WriteArray(queue_[head]);
      }
    }
    PutByte(static_cast<std::uint8_t>(RecordType::MessageEnd));
    return std::move(out_);
  }

 private:
  bool Fail(std::string message) {
    error_.message = std::move(message);
    error_.offset = 0;
    return false;
  }

  bool ValidLibrary(std::int32_t library) const {
    return library >= 0 && static_cast<std::size_t>(library) < graph_.libraries.size();
  }

  // Checks the indexes and value kinds that the writing steps rely on. A new member type has to be
  // handled here as well as in WriteClassObject.
  bool Validate() {
    if (graph_.root >= graph_.objects.size()) return Fail("root index out of range");
    for (const ClassInfo& info : graph_.classes) {
      if (info.library != kSystemLibrary && !ValidLibrary(info.library)) return Fail("class library out of range");
      for (const MemberInfo& member : info.members) {
        switch (member.type) {
          case BinaryType::Primitive:
            // WriteClassObject puts out one byte for Boolean and four for other primitives, so a
            // type of another width let through here would shift what follows.
            if (member.primitive != PrimitiveType::Boolean && member.primitive != PrimitiveType::Int32 &&
                member.primitive != PrimitiveType::Single) {
              return Fail("member " + member.name + " has no supported primitive type");
            }
            break;
          case BinaryType::String:
          case BinaryType::SystemClass:
            break;
          case BinaryType::Class:
            if (!ValidLibrary(member.library)) return Fail("member " + member.name + " library out of range");
            break;
          default:
            return Fail("member " + member.name + " has an unsupported type");
        }
      }
    }
    for (const Object& object : graph_.objects) {
      if (object.kind == ObjectKind::Array) {
        if (!ValidLibrary(object.elementLibrary)) return Fail("array element library out of range");
        if (object.length < 0 || object.slots.size() != object.values.size()) return Fail("bad array slots");
        std::int64_t previous = -1;
        for (std::size_t i = 0; i < object.slots.size(); ++i) {
          // Slots must rise strictly and stay below length, since WriteArray takes the gaps
          // between them as null counts. With length 5, slots 0 and 3 pass, while 3 and 3 or a 5
          // fail. Starting previous at -1 admits slot 0 and refuses negatives.
          if (object.slots[i] <= previous || object.slots[i] >= object.length) return Fail("bad array slots");
          previous = object.slots[i];
          const Value value = object.values[i];
          if (value.kind != ValueKind::Object || value.data >= graph_.objects.size() ||
              graph_.objects[value.data].kind != ObjectKind::Class) {
            return Fail("array slot does not hold a class object");
          }
        }
        continue;
      }
      if (object.classIndex >= graph_.classes.size()) return Fail("class index out of range");
      const ClassInfo& info = graph_.classes[object.classIndex];
      if (object.values.size() != info.members.size()) return Fail("value count differs from member count");
      for (std::size_t i = 0; i < info.members.size(); ++i) {
        const MemberInfo& member = info.members[i];
        const Value value = object.values[i];
        bool fits = false;
        switch (member.type) {
          case BinaryType::Primitive:
            // Boolean data is written as its low byte, so anything above 1 is refused.
            fits =
                (member.primitive == PrimitiveType::Boolean && value.kind == ValueKind::Boolean && value.data <= 1) ||
                (member.primitive == PrimitiveType::Int32 && value.kind == ValueKind::Int32) ||
                (member.primitive == PrimitiveType::Single && value.kind == ValueKind::Single);
            break;
          case BinaryType::String:
            fits = value.kind == ValueKind::Null ||
                   (value.kind == ValueKind::String && value.data < graph_.strings.size());
            break;
          default:
            fits = value.kind == ValueKind::Null ||
                   (value.kind == ValueKind::Object && value.data < graph_.objects.size());
            break;
        }
        if (!fits) return Fail("value of member " + member.name + " does not match its type");
      }
    }
    return true;
  }

  // Keeps the index spaces apart: kind 1 is an object, 2 a string and 3 a library. Without it
  // string 5 looked up right after object 5 would count as the same lookup.
  static std::uint64_t Key(std::uint32_t kind, std::uint32_t index) {
    return (static_cast<std::uint64_t>(kind) << 32) | index;
  }

  // The reference numbers every lookup, found or not, except a lookup of the same object as the
  // one just before; that is why ObjectIds skip numbers after back references.
  std::int32_t GetId(std::uint64_t key, std::int32_t& slot, bool& isNew) {
    if (key == previousKey_) {
      isNew = false;
      return previousId_;
    }
    isNew = slot == 0;
    if (isNew) slot = nextId_;
    // A found key uses up a number too. Starting at 1, the lookups A, A, B, A, C give 1, 1, 2, 1,
    // 4: the second A costs nothing, while the last A consumes 3.
    ++nextId_;
    previousKey_ = key;
    previousId_ = slot;
    return slot;
  }

  // Names are compared once up front, so the per-object work does not grow with name lengths.
  void IndexLibrariesAndClasses() {
    std::map<std::string_view, std::uint32_t> byName;
    libraryName_.resize(graph_.libraries.size());
    for (std::size_t i = 0; i < graph_.libraries.size(); ++i) {
      // emplace leaves an existing name alone and returns its number, so the names A, B, A become
      // 0, 1, 0 and equal names share one library record.
      libraryName_[i] = byName.emplace(graph_.libraries[i], static_cast<std::uint32_t>(byName.size())).first->second;
    }
    libraryIdByName_.assign(byName.size(), 0);

    // Objects of one class name share a metadata slot; a slot's record is reused while the
    // declaration (name, library and members) is the same.
    std::map<std::tuple<std::string_view, std::int64_t>, std::uint32_t> slots;
    std::map<std::string, std::uint32_t> shapes;
    classSlot_.resize(graph_.classes.size());
    classShape_.resize(graph_.classes.size());
    for (std::size_t c = 0; c < graph_.classes.size(); ++c) {
      const ClassInfo& info = graph_.classes[c];
      // The -1 cannot meet a name number, as those start at 0.
      const std::int64_t library =
          info.library == kSystemLibrary ? -1 : libraryName_[static_cast<std::size_t>(info.library)];
      classSlot_[c] =
          slots.emplace(std::make_tuple(std::string_view(info.name), library), static_cast<std::uint32_t>(slots.size()))
              .first->second;
      // This text is equal for two classes if their members agree in order, names and types.
      // Lengths go before the names, as in 5:level, so that digits or separators inside a name
      // cannot make two different lists look alike.
      std::string shape;
      for (const MemberInfo& member : info.members) {
        shape += std::to_string(member.name.size()) + ':' + member.name;
        shape +=
            std::to_string(static_cast<int>(member.type)) + ',' + std::to_string(static_cast<int>(member.primitive));
        shape += ',' + std::to_string(member.className.size()) + ':' + member.className;
        if (member.type == BinaryType::Class)
          shape += std::to_string(libraryName_[static_cast<std::size_t>(member.library)]);
        shape += ';';
      }
      classShape_[c] = shapes.emplace(std::move(shape), static_cast<std::uint32_t>(shapes.size())).first->second;
    }
    slotMetadata_.assign(slots.size(), {0, 0});
  }

  // Returns the LibraryId, writing the BinaryLibrary record on first use of that library name.
  std::int32_t EnsureLibrary(std::int32_t library) {
    if (library == kSystemLibrary) return 0;
    std::int32_t& known = libraryIdByName_[libraryName_[static_cast<std::size_t>(library)]];
    // A library already written is answered without GetId, so it uses up no number.
    if (known != 0) return known;
    std::int32_t slot = 0;
    bool isNew = false;
    known = GetId(Key(3, static_cast<std::uint32_t>(library)), slot, isNew);
    PutByte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    PutInt32(known);
    PutText(graph_.libraries[static_cast<std::size_t>(library)]);
    return known;
  }

  std::int32_t LibraryOf(const Object& object) const {
    return object.kind == ObjectKind::Class ? graph_.classes[object.classIndex].library : object.elementLibrary;
  }

  // The id was given out when the object was first referred to, or by Run for the root. The record
  // is put out in three steps: missing libraries, the class part, then the member values.
  void WriteClassObject(std::uint32_t index) {
    const Object& object = graph_.objects[index];
    const ClassInfo& info = graph_.classes[object.classIndex];
    const std::int32_t id = objectIds_[index];

    // Libraries are looked up (and their records written) before the object's own record.
    const std::int32_t libraryId = EnsureLibrary(info.library);
    for (std::size_t i = 0; i < info.members.size(); ++i) {
      const MemberInfo& member = info.members[i];
      if (member.type != BinaryType::Class && member.type != BinaryType::SystemClass) continue;
      // The library of the object actually held goes before the declared one. The two can differ,
      // and swapping them would change the ids.
      if (object.values[i].kind == ValueKind::Object) EnsureLibrary(LibraryOf(graph_.objects[object.values[i].data]));
      if (member.type == BinaryType::Class) EnsureLibrary(member.library);
    }

    // The first object of a class carries the member declarations; later ones point at it.
    auto& [metadataId, shape] = slotMetadata_[classSlot_[object.classIndex]];
    // The slot remembers the latest full declaration. Objects of one class name with shapes X, X,
    // Y, X give a full record, a short one and two full ones.
    if (metadataId != 0 && shape == classShape_[object.classIndex]) {
      PutByte(static_cast<std::uint8_t>(RecordType::ClassWithId));
      PutInt32(id);
      PutInt32(metadataId);
    } else {
      metadataId = id;
      shape = classShape_[object.classIndex];
      const bool system = info.library == kSystemLibrary;
      PutByte(static_cast<std::uint8_t>(system ? RecordType::SystemClassWithMembersAndTypes
                                               : RecordType::ClassWithMembersAndTypes));
      PutInt32(id);
      PutText(info.name);
      PutInt32(static_cast<std::int32_t>(info.members.size()));
      // Names, type bytes and extra type data are three separate runs in the record, hence the
      // separate loops. String members add nothing to the last one.
      for (const MemberInfo& member : info.members) PutText(member.name);
      for (const MemberInfo& member : info.members) PutByte(static_cast<std::uint8_t>(member.type));
      for (const MemberInfo& member : info.members) {
        if (member.type == BinaryType::Primitive) {
          PutByte(static_cast<std::uint8_t>(member.primitive));
        } else if (member.type == BinaryType::SystemClass) {
          PutText(member.className);
        } else if (member.type == BinaryType::Class) {
          PutText(member.className);
          PutInt32(LibraryId(member.library));
        }
      }
      if (!system) PutInt32(libraryId);
    }

    for (std::size_t i = 0; i < info.members.size(); ++i) {
      const MemberInfo& member = info.members[i];
      const Value value = object.values[i];
      if (member.type == BinaryType::Primitive) {
        if (member.primitive == PrimitiveType::Boolean) {
          PutByte(static_cast<std::uint8_t>(value.data));
        } else {
          PutUInt32(value.data);
        }
        continue;
      }
      if (value.kind == ValueKind::Null) {
        PutByte(static_cast<std::uint8_t>(RecordType::ObjectNull));
        continue;
      }
      bool isNew = false;
      if (value.kind == ValueKind::String) {
        const std::int32_t stringId = GetId(Key(2, value.data), stringIds_[value.data], isNew);
        // The first use of a string index carries the text in place, later ones a reference. Equal
        // texts under different indexes get a record each.
        if (isNew) {
          PutByte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
          PutInt32(stringId);
          PutText(graph_.strings[value.data]);
        } else {
          PutReference(stringId);
        }
        continue;
      }
      const std::int32_t objectId = GetId(Key(1, value.data), objectIds_[value.data], isNew);
      // The object's record follows later, when Run reaches it; until then the reference points
      // ahead.
      if (isNew) queue_.push_back(value.data);
      PutReference(objectId);
    }
  }

  // Libraries of member types were looked up just before the record; this reads the number back.
  std::int32_t LibraryId(std::int32_t library) const {
    return libraryIdByName_[libraryName_[static_cast<std::size_t>(library)]];
  }

  // Writes present elements as references and the gaps as runs of nulls. With length 6 and slots 0
  // and 3 that is a reference, two nulls, a reference and two nulls.
  void WriteArray(std::uint32_t index) {
    const Object& array = graph_.objects[index];
    const std::int32_t libraryId = EnsureLibrary(array.elementLibrary);
    PutByte(static_cast<std::uint8_t>(RecordType::BinaryArray));
    PutInt32(objectIds_[index]);
    PutByte(kArrayTypeSingle);
    PutInt32(1);
    PutInt32(array.length);
    PutByte(static_cast<std::uint8_t>(BinaryType::Class));
    PutText(array.elementClass);
    PutInt32(libraryId);
    std::int32_t next = 0;
    for (std::size_t i = 0; i < array.slots.size(); ++i) {
      PutNulls(array.slots[i] - next);
      bool isNew = false;
      const std::uint32_t element = array.values[i].data;
      const std::int32_t id = GetId(Key(1, element), objectIds_[element], isNew);
      if (isNew) queue_.push_back(element);
      PutReference(id);
      next = array.slots[i] + 1;
    }
    PutNulls(array.length - next);
  }

  // Picks the record by run length: 1 null takes one byte, 2 to 255 take two bytes, and 256 or
  // more take five. Zero writes nothing, which is the case between adjacent slots.
  void PutNulls(std::int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
      PutByte(static_cast<std::uint8_t>(RecordType::ObjectNull));
    } else if (count < 256) {
      PutByte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
      PutByte(static_cast<std::uint8_t>(count));
    } else {
      PutByte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
      PutInt32(count);
    }
  }

  void PutReference(std::int32_t id) {
    PutByte(static_cast<std::uint8_t>(RecordType::MemberReference));
    PutInt32(id);
  }

  void PutByte(std::uint8_t b) { out_.push_back(b); }

  // Lowest byte first, whatever the machine's own order: 0x12345678 becomes 78 56 34 12.
  void PutUInt32(std::uint32_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
    out_.push_back(static_cast<std::uint8_t>(v >> 16));
    out_.push_back(static_cast<std::uint8_t>(v >> 24));
  }

  void PutInt32(std::int32_t v) { PutUInt32(static_cast<std::uint32_t>(v)); }

  void PutText(std::string_view text) {
    if (!IsValidUtf8(text)) {
      // The replaced text is valid, so the call goes one level deep. This has to come before the
      // length is taken, as a replacement is three bytes long.
      const std::string clean = SanitizeUtf8(text);
      PutText(clean);
      return;
    }
    // The length counts bytes and goes out seven bits at a time, lowest first, with the top bit
    // set while more follow. 300 becomes AC 02.
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
      out_.push_back(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(length));
    out_.insert(out_.end(), text.begin(), text.end());
  }

  const Graph& graph_;
  Error error_;
  std::vector<std::uint8_t> out_;
  // Object index -> ObjectId, 0 until the first lookup.
  std::vector<std::int32_t> objectIds_;
  std::vector<std::int32_t> stringIds_;
  // Object indexes in the order of first lookup, which is also the order of their records.
  std::vector<std::uint32_t> queue_;
  std::vector<std::uint32_t> libraryName_;     // library index -> distinct name number
  std::vector<std::int32_t> libraryIdByName_;  // distinct name number -> LibraryId, 0 before first use
  std::vector<std::uint32_t> classSlot_;       // class index -> metadata slot (class name and library)
  std::vector<std::uint32_t> classShape_;      // class index -> distinct member declaration number
  std::vector<std::pair<std::int32_t, std::uint32_t>> slotMetadata_;  // slot -> (ObjectId of record, shape)
  std::int32_t nextId_ = 1;
  // No Key can equal this start value, as the kinds go from 1 to 3.
  std::uint64_t previousKey_ = ~std::uint64_t{0};
  std::int32_t previousId_ = 0;
};

}  // namespace

Result<std::vector<std::uint8_t>> WriteGraph(const Graph& graph) { return Writer(graph).Run(); }

}  // namespace starvane::nrbf
