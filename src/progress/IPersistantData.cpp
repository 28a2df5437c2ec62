#include "progress/IPersistantData.h"

#include <filesystem>

#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace starvane {

std::string IPersistantData::SavePath(std::string_view filename) {
  const std::string& dir = Engine::Get().Config().dataDir;
  return Files::Join(dir.empty() ? ResolveDataDir() : dir, filename);
}

bool IPersistantData::SaveExists() const { return Files::Exists(SavePath(_filename)); }

void IPersistantData::StartUpStep() {
  if (!SaveExists() || _clearData)
    Save();
  else
    Load();
}

bool IPersistantData::WriteSave(nrbf::SaveContent content) {
  const std::vector<std::uint8_t> bytes =
      nrbf::EncodeSave(nrbf::Decoded{std::string(nrbf::kDefaultLibrary), std::move(content)});
  const std::string path = SavePath(_filename);
  std::string error;
  bool ok = Files::WriteAtomic(path, bytes, &error);
  if (!ok) {
    // The data directory may not exist yet (first start with a fresh --data-dir).
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (!dir.empty() && !std::filesystem::is_directory(dir) && Files::CreateDirectories(dir))
      ok = Files::WriteAtomic(path, bytes, &error);
  }
  unsaved_ = !ok;
  if (!ok) Log::Write(std::string(_filename) + ": not saved: ", error);
  return ok;
}

std::optional<nrbf::SaveContent> IPersistantData::ReadSaveContent(nrbf::SaveRoot expected) {
  if (unsaved_) {
    // The last save failed, so the file is older than memory: reading it would undo changes.
    Log::Write(_filename, ": not reloaded, it is older than the unsaved changes");
    return std::nullopt;
  }
  const std::string path = SavePath(_filename);
  if (!Files::Exists(path)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path);
  if (!bytes) {
    Log::Write(_filename, ": cannot be opened");
    return std::nullopt;
  }
  nrbf::Result<nrbf::Decoded> decoded = nrbf::DecodeSave(*bytes);
  std::string problem;
  if (!decoded) {
    const nrbf::Error& e = decoded.GetError();
    problem = e.message + " at offset " + std::to_string(e.offset);
  } else if (decoded->Root() != expected) {
    problem = "holds a " + std::string(nrbf::RootName(decoded->Root())) + " root instead of a " +
              std::string(nrbf::RootName(expected)) + " root";
  } else {
    return std::move(decoded->content);
  }
  // The next save replaces the file; keep what was there in case it can still be recovered.
  Files::WriteAtomic(path + ".damaged", *bytes);
  Log::Write(std::string(_filename) + ": cannot be read, content kept: ", problem);
  return std::nullopt;
}

}  // namespace starvane
