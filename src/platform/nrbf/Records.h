#pragma once

// Record type numbers of MS-NRBF (RecordTypeEnumeration) used by the reader and writer.

#include <cstdint>

namespace starvane::nrbf {

/// Record types that may occur in a save file stream.
enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberReference = 9,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNull = 10,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
};

/// BinaryArrayTypeEnumeration value of a plain one-dimensional array.
inline constexpr std::uint8_t kArrayTypeSingle = 0;

}  // namespace starvane::nrbf
