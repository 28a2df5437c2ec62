#include "progress/IPersistantData.h"

#include <algorithm>
#include <filesystem>

#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "progress/SaveStatus.h"

namespace starvane {
namespace {
// Holders whose last save failed, in the order they failed.
Resettable<std::vector<IPersistantData*>> gUnsaved{{}};
bool gRetrying = false;

std::string Describe(const nrbf::Error& e) { return e.message + " at offset " + std::to_string(e.offset); }

// The decoded root of `bytes` when it is the expected one; else the problem.
std::optional<nrbf::SaveContent> DecodeExpected(const std::vector<std::uint8_t>& bytes, nrbf::SaveRoot expected,
                                                std::string& problem) {
  nrbf::Result<nrbf::Decoded> decoded = nrbf::DecodeSave(bytes);
  if (!decoded) {
    problem = Describe(decoded.GetError());
    return std::nullopt;
  }
  if (decoded->Root() != expected) {
    problem = "holds a " + std::string(nrbf::RootName(decoded->Root())) + " root instead of a " +
              std::string(nrbf::RootName(expected)) + " root";
    return std::nullopt;
  }
  return std::move(decoded->content);
}

std::string BackupPath(const std::string& path) { return path + ".bak"; }
}  // namespace

std::string IPersistantData::SavePath(std::string_view filename) {
  const std::string& dir = Engine::Get().Config().dataDir;
  return Files::Join(dir.empty() ? ResolveDataDir() : dir, filename);
}

bool IPersistantData::SaveExists() const {
  const std::string path = SavePath(_filename);
  return Files::Present(path) || Files::Present(BackupPath(path));
}

void IPersistantData::StartUpStep() {
  if (!SaveExists() || _clearData)
    Save();
  else
    Load();
}

void IPersistantData::OnDestroy() { MarkUnsaved(false); }

void IPersistantData::MarkUnsaved(bool unsaved) {
  unsaved_ = unsaved;
  std::vector<IPersistantData*>& list = gUnsaved.Value();
  const auto it = std::find(list.begin(), list.end(), this);
  if (unsaved && it == list.end()) list.push_back(this);
  if (!unsaved && it != list.end()) list.erase(it);
}

bool IPersistantData::RetryFailedSaves() {
  if (gRetrying) return gUnsaved.Value().empty();
  gRetrying = true;
  const std::vector<IPersistantData*> pending = gUnsaved.Value();
  for (IPersistantData* holder : pending)
    if (std::find(gUnsaved.Value().begin(), gUnsaved.Value().end(), holder) != gUnsaved.Value().end()) holder->Save();
  gRetrying = false;
  if (gUnsaved.Value().empty()) SaveStatus::AllSaved();
  return gUnsaved.Value().empty();
}

bool IPersistantData::KeepPendingDamagedCopy(std::string& error) {
  if (!pendingDamaged_) return true;
  const std::optional<std::string> kept = Files::KeepDamagedCopy(SavePath(_filename), *pendingDamaged_, &error);
  if (!kept) {
    error = "the damaged file's copy cannot be written, so it is not replaced: " + error;
    return false;
  }
  Log::Problem(std::string(_filename) + ": damaged copy kept as ", *kept);
  pendingDamaged_.reset();
  return true;
}

bool IPersistantData::WriteSave(nrbf::SaveContent content) {
  const std::string path = SavePath(_filename);
  std::string error;
  nrbf::Result<std::vector<std::uint8_t>> bytes =
      nrbf::EncodeSave(nrbf::Decoded{std::string(nrbf::kDefaultLibrary), std::move(content)});
  bool ok = bytes.Ok() && KeepPendingDamagedCopy(error);
  if (!bytes) error = bytes.GetError().message;
  if (ok) {
    ok = Files::WriteAtomic(path, bytes.Value(), &error);
    // The data directory may not exist yet (first start with a fresh --data-dir).
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (!ok && !dir.empty() && !std::filesystem::is_directory(dir) && Files::CreateDirectories(dir))
      ok = Files::WriteAtomic(path, bytes.Value(), &error);
  }
  if (!ok) {
    MarkUnsaved(true);
    Log::Problem(std::string(_filename) + ": not saved: ", error);
    SaveStatus::SaveFailed(error);
    return false;
  }
  MarkUnsaved(false);
  damage_.reset();
  if (backup_ != bytes.Value()) {
    std::string backupError;
    // The file itself is on the disk; its copy need not hold the save up.
    if (Files::WriteAtomic(BackupPath(path), bytes.Value(), &backupError, Files::Sync::Deferred)) {
      backup_ = std::move(bytes).Value();
    } else {
      backup_.reset();
      Log::Problem(std::string(_filename) + ": last good copy not written: ", backupError);
    }
  }
  RetryFailedSaves();
  return true;
}

std::optional<nrbf::SaveContent> IPersistantData::ReadBackup(nrbf::SaveRoot expected, std::string& problem) {
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(BackupPath(SavePath(_filename)), &error);
  if (!bytes) {
    problem = error.problem == Files::ReadProblem::Missing ? "there is none" : error.message;
    return std::nullopt;
  }
  std::optional<nrbf::SaveContent> content = DecodeExpected(*bytes, expected, problem);
  if (content) backup_ = *bytes;
  return content;
}

std::optional<nrbf::SaveContent> IPersistantData::ReadSaveContent(nrbf::SaveRoot expected) {
  if (unsaved_) {
    // The last save failed, so the file is older than memory: reading it would undo changes.
    Log::Write(_filename, ": not reloaded, it is older than the unsaved changes");
    return std::nullopt;
  }
  const std::string path = SavePath(_filename);
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path, &error);
  std::string problem;
  if (!bytes && error.problem == Files::ReadProblem::Missing) {
    // Our writes never leave the file missing; when something removed it, its last good copy
    // still holds the progress.
    if (!Files::Present(BackupPath(path))) return std::nullopt;
    std::optional<nrbf::SaveContent> good = ReadBackup(expected, problem);
    if (good && damage_ != "missing") Log::Problem(_filename, ": missing; loaded the last good copy");
    if (good) damage_ = "missing";
    return good;
  }
  std::optional<nrbf::SaveContent> content;
  if (bytes) {
    content = DecodeExpected(*bytes, expected, problem);
  } else {
    problem = error.message;
  }
  if (content) {
    if (nrbf::JustifyCapacities(*content))
      Log::Write(_filename, ": a list capacity beyond what its elements justify was lowered");
    if (!backup_) {
      std::string none;
      ReadBackup(expected, none);
    }
    if (backup_ != *bytes) {
      std::string backupError;
      if (Files::WriteAtomic(BackupPath(path), *bytes, &backupError, Files::Sync::Deferred))
        backup_ = *bytes;
      else
        Log::Problem(std::string(_filename) + ": last good copy not written: ", backupError);
    }
    return content;
  }

  // The same damage met again (every reload of the balance reads the file): it was reported and
  // kept already; the outcome stays the same until a save replaces the file.
  std::string signature = bytes ? std::string(bytes->begin(), bytes->end()) : "!" + problem;
  std::string backupProblem;
  if (damage_ == signature) return ReadBackup(expected, backupProblem);
  damage_ = std::move(signature);

  std::string kept;
  if (!bytes) {
    kept = "not copied";  // too large, not a regular file, or unreadable
  } else if (const std::optional<std::string> copy = Files::KeepDamagedCopy(path, *bytes, &kept)) {
    kept = "damaged copy kept as " + *copy;
  } else {
    // The next save must not destroy the only copy: it keeps the bytes first.
    pendingDamaged_ = *bytes;
    kept = "its copy cannot be written yet (" + kept + ")";
  }
  std::optional<nrbf::SaveContent> good = ReadBackup(expected, backupProblem);
  if (good) nrbf::JustifyCapacities(*good);
  Log::Problem(std::string(_filename) + ": cannot be read (" + problem + "); " + kept + "; ",
               good ? "loaded the last good copy" : "no last good copy (" + backupProblem + "), content kept");
  return good;
}

}  // namespace starvane
