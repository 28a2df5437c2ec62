#pragma once

// Typed contents of the eight save file shapes and their conversion to and from MS-NRBF bytes.
// The record structs keep the stored class and member names. Decoding checks that every class,
// member name, member type and member order is exactly the expected one.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/nrbf/Result.h"

namespace starvane::nrbf {

/// Full name of the library the record classes are written under, unless told otherwise.
inline constexpr std::string_view kDefaultLibrary = "Starvane, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// A runtime generic list as stored: its items plus the capacity and modification count the
/// runtime keeps, so that a file can be rewritten unchanged.
template <class T>
struct SaveList {
  std::int32_t capacity = 0;            ///< length of the stored `_items` array; raised to size on write
  std::int32_t version = 0;             ///< `_version`, the runtime's modification counter
  std::vector<std::optional<T>> items;  ///< the first `_size` slots; nullopt is a null slot

  /// Appends like the runtime list: capacity 0 grows to 4, then doubles; counts a modification.
  void Add(T item) {
    if (items.size() >= static_cast<std::size_t>(capacity < 0 ? 0 : capacity)) {
      const std::int64_t grown = capacity <= 0 ? 4 : static_cast<std::int64_t>(capacity) * 2;
      capacity = static_cast<std::int32_t>(grown > 0x7FEFFFFF ? 0x7FEFFFFF : grown);
    }
    items.emplace_back(std::move(item));
    ++version;
  }
  /// Removes one slot like the runtime list (capacity stays); counts a modification.
  void RemoveAt(std::size_t index) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    ++version;
  }
  /// Empties the list like the runtime list (capacity stays); counts a modification.
  void Clear() {
    items.clear();
    ++version;
  }

  /// Same capacity, version and items.
  bool operator==(const SaveList&) const = default;
};

/// One won Highway level and its best record score.
struct HighwayLevel {
  std::int32_t level = 0;  ///< level number
  float score = 0.0f;      ///< best score; the bit pattern is kept (NaN payloads included)

  /// Same level and the same score bits.
  bool operator==(const HighwayLevel& o) const {
    return level == o.level && std::bit_cast<std::uint32_t>(score) == std::bit_cast<std::uint32_t>(o.score);
  }
};

/// One won Invaders level and its best record score.
struct InvadersLevel {
  std::int32_t level = 0;  ///< level number
  float score = 0.0f;      ///< best score; the bit pattern is kept

  /// Same level and the same score bits.
  bool operator==(const InvadersLevel& o) const {
    return level == o.level && std::bit_cast<std::uint32_t>(score) == std::bit_cast<std::uint32_t>(o.score);
  }
};

/// Root of the Highway level file.
struct HighwayLevels {
  std::optional<SaveList<HighwayLevel>> levels;  ///< nullopt: the stored list is null
  /// Same content.
  bool operator==(const HighwayLevels&) const = default;
};

/// Root of the Invaders level file.
struct InvadersLevels {
  std::optional<SaveList<InvadersLevel>> levels;  ///< nullopt: the stored list is null
  /// Same content.
  bool operator==(const InvadersLevels&) const = default;
};

/// Root of the resource file.
struct Resource {
  std::int32_t _darkMatter = 0;  ///< dark matter balance
  /// Same content.
  bool operator==(const Resource&) const = default;
};

/// One used promotional code.
struct CodeReward {
  std::optional<std::string> _code;  ///< the code; nullopt for a null string
  std::int32_t _reward = 0;          ///< what it gave
  /// Same content.
  bool operator==(const CodeReward&) const = default;
};

/// Root of the promotional code file.
struct Codes {
  std::optional<SaveList<CodeReward>> _codes;  ///< nullopt: the stored list is null
  /// Same content.
  bool operator==(const Codes&) const = default;
};

/// Root of the rating file.
struct Rating {
  bool rated = false;          ///< the player has rated
  std::int32_t rateCount = 0;  ///< how often the request was shown
  /// Same content.
  bool operator==(const Rating&) const = default;
};

/// One ship's chosen equipment (list element of the loadout file).
struct ShipLoadout {
  std::optional<std::string> _shipName;   ///< ship; nullopt for a null string
  std::optional<std::string> _primary;    ///< primary weapon
  std::optional<std::string> _secondary;  ///< secondary weapon
  std::optional<std::string> _defence;    ///< defence item
  /// Same content.
  bool operator==(const ShipLoadout&) const = default;
};

/// One unlock key (list element of the unlock file).
struct UnlockableObject {
  std::optional<std::string> _name;  ///< the key; nullopt for a null string
  /// Same content.
  bool operator==(const UnlockableObject&) const = default;
};

/// One finished tutorial (list element of the tutorial file).
struct Tutorial {
  std::optional<std::string> key;  ///< tutorial key name; nullopt for a null string
  /// Same content.
  bool operator==(const Tutorial&) const = default;
};

/// The root object of one save file; the alternative order matches SaveRoot.
using SaveContent = std::variant<HighwayLevels, InvadersLevels, Resource, Codes, Rating, SaveList<ShipLoadout>,
                                 SaveList<UnlockableObject>, SaveList<Tutorial>>;

/// Which of the eight root shapes a file holds.
enum class SaveRoot : std::uint8_t {
  HighwayLevels,
  InvadersLevels,
  Resource,
  Codes,
  Rating,
  ShipLoadoutList,
  UnlockableObjectList,
  TutorialList,
};

/// A decoded save file: its root object and the library name its classes were stored under.
struct Decoded {
  std::string library{kDefaultLibrary};  ///< full library name of the record classes
  SaveContent content;                   ///< the root object

  /// Which shape `content` holds.
  [[nodiscard]] SaveRoot Root() const { return static_cast<SaveRoot>(content.index()); }
  /// Same library and content.
  bool operator==(const Decoded&) const = default;
};

/// Display name of a root shape: "HighwayLevels", ..., "List<ShipLoadout>", ...
[[nodiscard]] std::string_view RootName(SaveRoot root);

/// Reads a save file of any of the eight shapes. Any library name is accepted (the same one
/// throughout the file), and any list capacity of at least its size.
[[nodiscard]] Result<Decoded> DecodeSave(std::span<const std::uint8_t> bytes);

/// Capacity any list may have, whatever its size: lists made with a capacity up front.
inline constexpr std::int32_t kListCapacityAllowance = 1 << 16;

/// Largest capacity a stored list of `size` elements may have: what the runtime list reaches by
/// growing (twice its elements), or the allowance. The reference formatter allocates every slot
/// when it loads a file, so a file with a larger array may not load at all.
[[nodiscard]] constexpr std::int32_t MaxListCapacity(std::int32_t size) {
  const std::int64_t grown = 2 * static_cast<std::int64_t>(size < 0 ? 0 : size);
  const std::int64_t bound = grown > kListCapacityAllowance ? grown : kListCapacityAllowance;
  return static_cast<std::int32_t>(bound > 0x7FEFFFFF ? 0x7FEFFFFF : bound);  // the runtime's largest array
}

/// Lowers every list capacity above MaxListCapacity to it, as loading such a list and trimming it
/// would; true when something changed.
bool JustifyCapacities(SaveContent& content);

/// Writes a save file byte for byte as the reference formatter writes the same content. Each
/// string is written as its own instance. Refuses a list capacity above MaxListCapacity.
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodeSave(const Decoded& decoded);

/// Reads a save file that must hold a root of type T (one of the SaveContent alternatives).
template <class T>
[[nodiscard]] Result<T> DecodeSaveAs(std::span<const std::uint8_t> bytes) {
  Result<Decoded> decoded = DecodeSave(bytes);
  if (!decoded) return decoded.GetError();
  if (T* content = std::get_if<T>(&decoded->content)) return std::move(*content);
  return Error{"the file holds a " + std::string(RootName(decoded->Root())) + " root", 0};
}

/// Writes `content` as a save file under `library`.
template <class T>
[[nodiscard]] Result<std::vector<std::uint8_t>> EncodeSaveAs(T content, std::string_view library = kDefaultLibrary) {
  return EncodeSave(Decoded{std::string(library), SaveContent(std::move(content))});
}

}  // namespace starvane::nrbf
