#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"
#include "progress/SaveRecords.h"

namespace starvane {

/// The root shape of a stored root type T.
template <class T, std::size_t I = 0>
constexpr nrbf::SaveRoot RootOf() {
  if constexpr (std::is_same_v<T, std::variant_alternative_t<I, nrbf::SaveContent>>)
    return static_cast<nrbf::SaveRoot>(I);
  else
    return RootOf<T, I + 1>();
}

/// Base of the persistent data holders: one per save file, kept alive across scene loads,
/// loading its file at start-up and rewriting the whole file after every change.
class IPersistantData : public Component {
 public:
  /// Scene-set: start-up writes the initial content over the stored file.
  bool _clearData = false;

  /// Writes the in-memory content to the file (atomically); false when the write failed.
  virtual bool Save() = 0;
  /// Replaces the in-memory content with the file's, when the file exists and can be read.
  virtual void Load() = 0;

  /// Full path of a save file in the persistent data directory.
  static std::string SavePath(std::string_view filename);

 protected:
  explicit IPersistantData(std::string_view filename) : _filename(filename) {}
  IPersistantData(const IPersistantData&) = default;

  /// Start-up step: a missing file, or `_clearData`, gets the initial content; otherwise Load().
  virtual void StartUpStep();

  /// Kept-singleton rule: the first holder of a class keeps its object alive and becomes `control`;
  /// a later one destroys its own object. True when this holder is the kept one.
  template <class H>
  bool KeepSingleton(Resettable<H*>& control, H* self) {
    if (control.Value() == nullptr) {
      control = self;
      Engine::Get().KeepAlive(GetGameObject());
      return true;
    }
    if (control.Value() != self) Engine::Get().Destroy(GetGameObject());
    return control.Value() == self;
  }
  /// Clears `control` when it is this holder.
  template <class H>
  static void ReleaseSingleton(Resettable<H*>& control, H* self) {
    if (control.Value() == self) control = nullptr;
  }

  /// Encodes and writes the root object. A failure is logged, and until a later save succeeds
  /// loads keep the newer in-memory content instead of reading the stale file.
  bool WriteSave(nrbf::SaveContent content);
  /// The file's root object of type T; nullopt when the file is missing, cannot be read as a T
  /// (logged, a copy of it kept as "<file>.damaged"), or memory holds changes not yet saved.
  template <class T>
  std::optional<T> ReadSave() {
    std::optional<nrbf::SaveContent> content = ReadSaveContent(RootOf<T>());
    if (!content) return std::nullopt;
    return std::get<T>(std::move(*content));
  }
  /// Whether the holder's file exists.
  bool SaveExists() const;

  const std::string_view _filename;  ///< the holder's file in the data directory

 private:
  std::optional<nrbf::SaveContent> ReadSaveContent(nrbf::SaveRoot expected);
  bool unsaved_ = false;
};

/// Level-record rule shared by the two level holders: every record of `level` takes `score` unless
/// its own is greater; without such a record a new one is appended.
template <class Level>
void AddLevelRecord(SaveList<Level>& levels, int level, float score) {
  bool found = false;
  for (std::optional<Level>& record : levels.items) {
    if (!record || record->level != level) continue;
    found = true;
    if (!(record->score > score)) record->score = score;
  }
  if (!found) levels.Add(Level{level, score});
}

}  // namespace starvane
