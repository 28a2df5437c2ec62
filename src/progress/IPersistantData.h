#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/StaticState.h"
#include "platform/services/Checksums.h"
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
///
/// Beside its file each holder keeps the last good copy ("<file>.bak", rewritten in place after
/// every save) and the checksums of the versions it wrote ("<file>.sum", see Checksums). A file
/// that cannot be read, or that no longer matches its checksum, is damaged: it is kept as a
/// timestamped "<file>.damaged-..." copy, the last good copy is loaded and the file is written again
/// from it. A load never writes over a good last copy. A save that fails is retried with the next
/// save of any holder and at the end of the program, and reported to SaveStatus; a file that
/// vanished (its directory removed) is written again from memory, and the player is told.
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
  /// Saves again every holder whose last save failed; true when none is left unsaved.
  static bool RetryFailedSaves();
  /// Writes again, from memory, every file of the holders and the preferences that was on the disk
  /// and is gone (its directory removed behind the game's back); logs and tells the player. True
  /// when something was written again.
  static bool RestoreVanishedFiles();
  /// Whether the last save of this holder failed (memory is newer than the file).
  bool Unsaved() const { return unsaved_; }

  void OnDestroy() override;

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
      Register();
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

  /// Encodes and writes the root object, then the last good copy. A failure is logged and
  /// reported, and until a later save succeeds loads keep the newer in-memory content instead of
  /// reading the stale file.
  bool WriteSave(nrbf::SaveContent content);
  /// The file's root object of type T; nullopt when the file is missing, memory holds changes not
  /// yet saved, or neither the file nor its last good copy can be read as a T (logged).
  template <class T>
  std::optional<T> ReadSave() {
    std::optional<nrbf::SaveContent> content = ReadSaveContent(RootOf<T>());
    if (!content) return std::nullopt;
    return std::get<T>(std::move(*content));
  }
  /// Whether the holder's file or its last good copy is there. Anything by the file's name counts:
  /// a pipe or a directory in its place is damage, not a first start.
  bool SaveExists() const;

  const std::string_view _filename;  ///< the holder's file in the data directory

 private:
  std::optional<nrbf::SaveContent> ReadSaveContent(nrbf::SaveRoot expected);
  std::optional<nrbf::SaveContent> ReadDamaged(nrbf::SaveRoot expected, const std::vector<std::uint8_t>* bytes,
                                               std::optional<nrbf::SaveContent> parsed, const std::string& problem,
                                               const Checksums& sums);
  std::optional<nrbf::SaveContent> ReadBackup(nrbf::SaveRoot expected, const Checksums& sums, std::string& problem);
  void Accept(const std::vector<std::uint8_t>& bytes, const Checksums& sums);
  bool WriteVersion(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
  void WriteBackup(const std::string& path, const std::vector<std::uint8_t>& bytes);
  bool RewriteFromBackup(const std::string& path);
  bool KeepPendingDamagedCopy(std::string& error);
  void MarkUnsaved(bool unsaved);
  void Register();

  bool unsaved_ = false;
  /// Bytes of a damaged file whose copy could not be written yet; the file is not overwritten
  /// until they are kept.
  std::optional<std::vector<std::uint8_t>> pendingDamaged_;
  /// What the last good copy holds, when known, so that it is not rewritten unchanged.
  std::optional<std::vector<std::uint8_t>> backup_;
  /// What the file holds, when this holder wrote or read it: the version the next checksums keep,
  /// and a sign that the file is on the disk.
  std::optional<std::vector<std::uint8_t>> written_;
  /// The checksums the checksum file lists now, when known.
  std::vector<std::uint64_t> sums_;
  /// The damaged file last reported (its bytes, or its read error), so that reloads of the same
  /// damage neither log nor copy it again.
  std::optional<std::string> damage_;
};

/// The common part of the eight holders: the class-wide `control`, the kept-singleton life cycle
/// and Save/Load through the holder's stored root type. H supplies `Stored Content()`,
/// `void Restore(Stored)` and may hide `Saved()` (raise its event) and `kReadyAtCreation`.
template <class H, class Stored>
class SaveHolder : public IPersistantData {
 public:
  /// The kept holder.
  static inline Resettable<H*> control{nullptr};

  bool Save() override {
    if (!WriteSave(Self().Content())) return false;
    Self().Saved();
    return true;
  }
  void Load() override {
    if (std::optional<Stored> stored = ReadSave<Stored>()) Self().Restore(std::move(*stored));
  }

  /// Kept-singleton rule; a holder that is ready at creation runs its start-up step at once, so
  /// that other components' creation steps find the content (only the kept one: a duplicate
  /// writing its initial content would overwrite the file).
  void Awake() override {
    if (KeepSingleton(control, &Self()) && H::kReadyAtCreation) StartUpStep();
  }
  void Start() override {
    if (control.Value() == &Self()) StartUpStep();
  }
  void OnDestroy() override {
    ReleaseSingleton(control, &Self());
    IPersistantData::OnDestroy();
  }

 protected:
  using IPersistantData::IPersistantData;
  static constexpr bool kReadyAtCreation = false;
  /// Called after each save that reached the disk.
  void Saved() {}

 private:
  H& Self() { return static_cast<H&>(*this); }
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
