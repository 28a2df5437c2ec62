#include "progress/IPersistantData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/services/Checksums.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "progress/SaveStatus.h"

namespace starvane {
namespace {
// Holders whose last save failed, in the order they failed.
Resettable<std::vector<IPersistantData*>> gUnsaved{{}};
bool gRetrying = false;
// The kept holders, whose files are rewritten when they vanish.
Resettable<std::vector<IPersistantData*>> gHolders{{}};
bool gRestoring = false;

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

// A level record's score no run can make (not finite, below zero): it could never be beaten.
bool ImpossibleScore(float score) { return !(std::isfinite(score) && score >= 0.0f); }

std::string ScoreText(float score) {
  if (std::isnan(score)) return "NaN";
  if (std::isinf(score)) return score > 0 ? "+inf" : "-inf";
  return std::to_string(score);
}

template <class Level>
std::string ScoreProblem(const std::optional<SaveList<Level>>& levels) {
  if (!levels) return {};
  for (const std::optional<Level>& r : levels->items)
    if (r && ImpossibleScore(r->score))
      return "level " + std::to_string(r->level) + " holds the score " + ScoreText(r->score) +
             ", which no run can make";
  return {};
}

// What makes decoded content damage although it parses; empty when nothing does.
std::string Implausible(const nrbf::SaveContent& content) {
  if (const auto* h = std::get_if<nrbf::HighwayLevels>(&content)) return ScoreProblem(h->levels);
  if (const auto* i = std::get_if<nrbf::InvadersLevels>(&content)) return ScoreProblem(i->levels);
  return {};
}

// Impossible scores read as none; the records stay, their levels were won.
template <class Level>
void ClearImpossibleScores(std::optional<SaveList<Level>>& levels) {
  if (!levels) return;
  for (std::optional<Level>& r : levels->items)
    if (r && ImpossibleScore(r->score)) r->score = 0.0f;
}

void MakePlausible(nrbf::SaveContent& content) {
  if (auto* h = std::get_if<nrbf::HighwayLevels>(&content)) ClearImpossibleScores(h->levels);
  if (auto* i = std::get_if<nrbf::InvadersLevels>(&content)) ClearImpossibleScores(i->levels);
}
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

void IPersistantData::OnDestroy() {
  MarkUnsaved(false);
  std::vector<IPersistantData*>& list = gHolders.Value();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void IPersistantData::Register() {
  std::vector<IPersistantData*>& list = gHolders.Value();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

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

bool IPersistantData::WriteVersion(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                   std::string& error) {
  // The checksums first, listing the new version and those the file and its copy hold now:
  // whatever a crash leaves in either is listed.
  std::vector<std::uint64_t> sums{Files::Checksum(bytes)};
  for (const auto* held : {&written_, &backup_})
    if (*held && std::find(sums.begin(), sums.end(), Files::Checksum(**held)) == sums.end())
      sums.push_back(Files::Checksum(**held));
  if (sums != sums_) {
    std::string sumError;
    if (Checksums::Save(path, sums, &sumError)) {
      sums_ = sums;
    } else {
      // Stale checksums would condemn the new file; none leave it judged by whether it parses.
      sums_.clear();
      if (!Files::Remove(Checksums::PathOf(path)))
        Log::Problem(std::string(_filename) + ": checksums not written: ", sumError);
    }
  }
  return Files::WriteAtomic(path, bytes, &error);
}

void IPersistantData::WriteBackup(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (backup_ == bytes) return;
  std::string error;
  // The file itself is on the disk and the checksums tell a torn copy: written in place, the copy
  // costs no second temporary file, rename and flush.
  if (Files::WriteInPlace(BackupPath(path), bytes, &error)) {
    backup_ = bytes;
  } else {
    backup_.reset();
    Log::Problem(std::string(_filename) + ": last good copy not written: ", error);
  }
}

bool IPersistantData::WriteSave(nrbf::SaveContent content) {
  const std::string path = SavePath(_filename);
  std::string error;
  nrbf::Result<std::vector<std::uint8_t>> bytes =
      nrbf::EncodeSave(nrbf::Decoded{std::string(nrbf::kDefaultLibrary), std::move(content)});
  bool ok = bytes.Ok() && KeepPendingDamagedCopy(error);
  if (!bytes) error = bytes.GetError().message;
  bool vanished = false;
  if (ok) {
    // The data directory may not exist yet (first start with a fresh --data-dir), or may have been
    // removed while the game ran.
    if (!Files::Present(path)) {
      const std::string dir = std::filesystem::path(path).parent_path().string();
      if (!dir.empty() && !Files::Present(dir)) Files::CreateDirectories(dir);
      vanished = written_.has_value();
      sums_.clear();  // the checksum file may have gone with it
    }
    ok = WriteVersion(path, bytes.Value(), error);
  }
  if (!ok) {
    MarkUnsaved(true);
    Log::Problem(std::string(_filename) + ": not saved: ", error);
    SaveStatus::SaveFailed(error);
    return false;
  }
  MarkUnsaved(false);
  damage_.reset();
  if (vanished) backup_.reset();
  WriteBackup(path, bytes.Value());
  written_ = std::move(bytes).Value();
  if (vanished) {
    Log::ReopenIfGone();
    Log::Problem(_filename, ": was gone; written again from memory");
  }
  RetryFailedSaves();
  // A file gone behind the game's back: likely the whole directory went, and the other files with
  // it. Within a restoration of all files, that restoration tells the player once.
  if (vanished && !RestoreVanishedFiles() && !gRestoring) SaveStatus::Rewritten();
  return true;
}

bool IPersistantData::RestoreVanishedFiles() {
  if (gRestoring) return false;
  gRestoring = true;
  std::vector<std::string> restored;
  const std::vector<IPersistantData*> holders = gHolders.Value();
  for (IPersistantData* h : holders) {
    if (!h->written_ || h->unsaved_ || Files::Present(SavePath(h->_filename))) continue;
    if (h->Save()) restored.emplace_back(h->_filename);
  }
  if (Engine::Exists() && Engine::Get().Prefs().RestoreIfVanished()) restored.emplace_back("preferences");
  gRestoring = false;
  if (restored.empty()) return false;
  Log::ReopenIfGone();
  std::string list;
  for (const std::string& name : restored) list += (list.empty() ? "" : ", ") + name;
  Log::Problem("progress written again from memory, its files were gone: ", list);
  SaveStatus::Rewritten();
  return true;
}

std::optional<nrbf::SaveContent> IPersistantData::ReadBackup(nrbf::SaveRoot expected, const Checksums& sums,
                                                             std::string& problem) {
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(BackupPath(SavePath(_filename)), &error);
  if (!bytes) {
    problem = error.problem == Files::ReadProblem::Missing ? "there is none" : error.message;
    return std::nullopt;
  }
  if (sums.Check(*bytes) == Checksums::Verdict::Damaged) {
    problem = "it does not match its checksum either";
    return std::nullopt;
  }
  std::optional<nrbf::SaveContent> content = DecodeExpected(*bytes, expected, problem);
  if (content && !(problem = Implausible(*content)).empty()) return std::nullopt;
  if (content) backup_ = *bytes;
  return content;
}

bool IPersistantData::RewriteFromBackup(const std::string& path) {
  std::string error;
  if (!backup_ || !Files::WriteAtomic(path, *backup_, &error)) {
    if (backup_) Log::Problem(std::string(_filename) + ": not written again from its last good copy: ", error);
    return false;
  }
  written_ = backup_;
  return true;
}

void IPersistantData::Accept(const std::vector<std::uint8_t>& bytes, const Checksums& sums) {
  written_ = bytes;
  sums_ = sums.Versions();
  if (backup_) return;
  // A checked file may replace a copy that is missing or damaged, and a file without checksums
  // (an older install) one that is missing; never a good copy, which may be all that is left of a
  // file damaged in a way nothing can see.
  const std::string backup = BackupPath(SavePath(_filename));
  std::optional<std::vector<std::uint8_t>> copy = Files::Read(backup);
  const Checksums::Verdict verdict = sums.Check(bytes);
  if (copy && sums.Check(*copy) != Checksums::Verdict::Damaged) {
    backup_ = std::move(copy);
  } else if (verdict == Checksums::Verdict::Good || (!copy && !Files::Present(backup))) {
    WriteBackup(SavePath(_filename), bytes);
  }
}

std::optional<nrbf::SaveContent> IPersistantData::ReadSaveContent(nrbf::SaveRoot expected) {
  if (unsaved_) {
    // The last save failed, so the file is older than memory: reading it would undo changes.
    Log::Write(_filename, ": not reloaded, it is older than the unsaved changes");
    return std::nullopt;
  }
  const std::string path = SavePath(_filename);
  const Checksums sums = Checksums::Of(path);
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path, &error);
  std::string problem;
  if (!bytes && error.problem == Files::ReadProblem::Missing) {
    // Our writes never leave the file missing; when something removed it, its last good copy
    // still holds the progress.
    if (!Files::Present(BackupPath(path))) return std::nullopt;
    std::optional<nrbf::SaveContent> good = ReadBackup(expected, sums, problem);
    if (good) {
      nrbf::JustifyCapacities(*good);
      const bool rewritten = RewriteFromBackup(path);
      if (damage_ != "missing")
        Log::Problem(_filename, rewritten ? ": missing; loaded the last good copy and wrote the file again from it"
                                          : ": missing; loaded the last good copy");
      damage_ = rewritten ? std::nullopt : std::optional<std::string>("missing");
    }
    return good;
  }
  std::optional<nrbf::SaveContent> content;
  if (bytes) {
    content = DecodeExpected(*bytes, expected, problem);
    if (content && sums.Check(*bytes) == Checksums::Verdict::Damaged)
      problem = "it does not match the checksum saved with it";
    else if (content)
      problem = Implausible(*content);
  } else {
    problem = error.message;
  }
  if (content && problem.empty()) {
    if (!sums.Problem().empty() && damage_ != sums.Problem()) {
      Log::Problem(std::string(_filename) + ": " + sums.Problem(), "; the file is taken as it parses");
      damage_ = sums.Problem();
    }
    if (nrbf::JustifyCapacities(*content))
      Log::Write(_filename, ": a list capacity beyond what its elements justify was lowered");
    Accept(*bytes, sums);
    return content;
  }
  return ReadDamaged(expected, bytes ? &*bytes : nullptr, std::move(content), problem, sums);
}

std::optional<nrbf::SaveContent> IPersistantData::ReadDamaged(nrbf::SaveRoot expected,
                                                              const std::vector<std::uint8_t>* bytes,
                                                              std::optional<nrbf::SaveContent> parsed,
                                                              const std::string& problem, const Checksums& sums) {
  const std::string path = SavePath(_filename);
  // The same damage met again (every reload of the balance reads the file): it was reported and
  // kept already; the outcome stays the same until a save replaces the file.
  std::string signature = bytes ? std::string(bytes->begin(), bytes->end()) : "!" + problem;
  std::string backupProblem;
  if (damage_ == signature) {
    std::optional<nrbf::SaveContent> good = ReadBackup(expected, sums, backupProblem);
    return good ? std::move(good) : std::move(parsed);
  }
  damage_ = std::move(signature);

  std::string kept;
  bool copied = false;
  if (!bytes) {
    kept = "not copied";  // too large, not a regular file, or unreadable
  } else if (const std::optional<std::string> copy = Files::KeepDamagedCopy(path, *bytes, &kept)) {
    kept = "damaged copy kept as " + *copy;
    copied = true;
  } else {
    // The next save must not destroy the only copy: it keeps the bytes first.
    pendingDamaged_ = *bytes;
    kept = "its copy cannot be written yet (" + kept + ")";
  }
  std::optional<nrbf::SaveContent> good = ReadBackup(expected, sums, backupProblem);
  std::string outcome;
  if (good) {
    nrbf::JustifyCapacities(*good);
    // Put back, the file reads as good at the next start instead of making another damaged copy;
    // only once its damaged bytes are kept.
    const bool rewritten = copied && RewriteFromBackup(path);
    outcome = rewritten ? "loaded the last good copy and wrote the file again from it" : "loaded the last good copy";
    if (rewritten) damage_.reset();
  } else if (parsed) {
    // The checksum says damaged, but there is nothing better: what still parses beats nothing.
    good = std::move(parsed);
    nrbf::JustifyCapacities(*good);
    MakePlausible(*good);
    outcome = "no last good copy (" + backupProblem + "), loaded the file as it parses";
  } else {
    outcome = "no last good copy (" + backupProblem + "), content kept";
  }
  Log::Problem(std::string(_filename) + ": damaged (" + problem + "); " + kept + "; ", outcome);
  return good;
}

}  // namespace starvane
