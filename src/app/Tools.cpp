/*
 * Runs the save-file subcommands: it turns a binary save into JSON text, turns such text back into
 * a save, and lists a directory's known saves as one JSON object. RunTool picks the handler by
 * name and argument count, and the handler's result becomes the exit code: 0 for success, 1 when a
 * file fails, 2 for an unknown tool. JSON goes to standard output and problems go through Fail to
 * standard error, so the output can be piped.
 */
#include "app/Tools.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "platform/nrbf/SaveFiles.h"
#include "platform/nrbf/Sidecar.h"
#include "platform/services/Checksums.h"
#include "platform/services/Files.h"
#include "progress/SaveRecords.h"

namespace starvane {
namespace {

// One line on standard error, newlines in the message flattened.
void Fail(const std::string& subject, const std::string& message) {
  std::string line = "starvane: " + subject + ": " + message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s\n", line.c_str());
}

std::string AtOffset(const nrbf::Error& e) { return e.message + " at offset " + std::to_string(e.offset); }

// The root a known save file name must hold.
const SaveFileInfo* KnownSaveFile(const std::string& path) {
  // Only the last path component is compared, so a copy in another directory is still held to the
  // root its name demands.
  const std::string name = std::filesystem::path(path).filename().string();
  for (const SaveFileInfo& f : kSaveFiles)
    if (f.name == name) return &f;
  return nullptr;
}

int DumpSave(const std::string& file) {
  Files::ReadError error;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(file, &error);
  if (!bytes) {
    Fail(file, "cannot be read: " + error.message);
    return 1;
  }
  const nrbf::Result<nrbf::Decoded> decoded = nrbf::DecodeSave(*bytes);
  if (!decoded) {
    Fail(file, AtOffset(decoded.GetError()));
    return 1;
  }
  // Nothing is printed before the whole file has decoded, so a bad save leaves standard output
  // empty.
  const std::string json = nrbf::ToSidecarJson(decoded.Value());
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}

int WriteSave(const std::string& jsonFile, const std::string& out) {
  Files::ReadError readError;
  const std::optional<std::vector<std::uint8_t>> text = Files::Read(jsonFile, &readError);
  if (!text) {
    Fail(jsonFile, "cannot be read: " + readError.message);
    return 1;
  }
  const nrbf::Result<nrbf::Decoded> decoded =
      nrbf::FromSidecarJson(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!decoded) {
    Fail(jsonFile, AtOffset(decoded.GetError()));
    return 1;
  }
  // Writing another shape under a save file's name would make the game discard that file.
  if (const SaveFileInfo* known = KnownSaveFile(out); known && known->root != decoded->Root()) {
    Fail(out, "a " + std::string(nrbf::RootName(decoded->Root())) + " root does not belong in " +
                  std::string(known->name) + ", which holds a " + std::string(nrbf::RootName(known->root)));
    return 1;
  }
  const nrbf::Result<std::vector<std::uint8_t>> bytes = nrbf::EncodeSave(decoded.Value());
  if (!bytes) {
    Fail(jsonFile, bytes.GetError().message);
    return 1;
  }
  std::string error;
  // Beside the game's checksums the edited file must be listed, or the game would take it for damage.
  const Checksums sums = Checksums::Of(out);
  if (sums.Known()) {
    // The new checksum goes in front of the ones already listed, which are passed along. The list
    // is written before the save itself, so the new file never appears without its entry, and a
    // failed list leaves the save untouched.
    std::vector<std::uint64_t> versions{Files::Checksum(bytes.Value())};
    versions.insert(versions.end(), sums.Versions().begin(), sums.Versions().end());
    if (!Checksums::Save(out, versions, &error)) {
      Fail(Checksums::PathOf(out), "cannot be written: " + error);
      return 1;
    }
  }
  if (!Files::WriteAtomic(out, bytes.Value(), &error)) {
    Fail(out, "cannot be written: " + error);
    return 1;
  }
  return 0;
}

// Appends a sidecar text as a nested value: every line after the first indented by `indent`.
void AppendNested(std::string& out, const std::string& json, std::string_view indent) {
  // Trailing newlines are dropped so that the caller's comma or brace follows the value directly.
  // With an indent of four spaces, a closing brace on the last line comes out four spaces in,
  // while the opening brace stays behind its key.
  std::string_view rest(json);
  while (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  bool first = true;
  // The test of first lets an empty text make one pass, which appends nothing and leaves at the
  // break.
  while (!rest.empty() || first) {
    const std::size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    if (!first) {
      out += '\n';
      out += indent;
    }
    out += line;
    first = false;
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
}

int ListSaves(const std::string& dir) {
  int code = 0;
  std::string out = "{\n  \"directory\": ";
  AppendJsonString(out, dir);
  out += ",\n  \"files\": {";
  for (std::size_t i = 0; i < kSaveFiles.size(); ++i) {
    const SaveFileInfo& f = kSaveFiles[i];
    const std::string path = Files::Join(dir, f.name);
    out += i == 0 ? "\n    " : ",\n    ";
    AppendJsonString(out, f.name);
    out += ": ";
    // A file that does not exist is a normal state: it is listed as null and leaves the exit code
    // alone.
    if (!Files::Exists(path)) {
      out += "null";
      continue;
    }
    std::string problem;
    std::optional<std::size_t> offset;
    Files::ReadError readError;
    const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path, &readError);
    if (!bytes) {
      problem = "cannot be read: " + readError.message;
    } else if (const nrbf::Result<nrbf::Decoded> decoded = nrbf::DecodeSave(*bytes); !decoded) {
      problem = decoded.GetError().message;
      // Only a decoding failure has a position, so offset stays empty for an unreadable file or a
      // wrong root.
      offset = decoded.GetError().offset;
    } else if (decoded->Root() != f.root) {
      problem = "holds a " + std::string(nrbf::RootName(decoded->Root())) + " root instead of a " +
                std::string(nrbf::RootName(f.root)) + " root";
    } else {
      AppendNested(out, nrbf::ToSidecarJson(decoded.Value()), "    ");
      continue;
    }
    Fail(path, offset ? problem + " at offset " + std::to_string(*offset) : problem);
    // One bad file sets the exit code but the loop goes on, so the output remains a complete JSON
    // object with an entry for each known save.
    code = 1;
    out += "{\"error\": ";
    AppendJsonString(out, problem);
    if (offset) out += ", \"offset\": " + std::to_string(*offset);
    out += "}";
  }
  out += "\n  }\n}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return code;
}

}  // namespace

int RunTool(const AppOptions& o) {
  if (o.tool == "saves-dump" && o.toolArgs.size() == 1) return DumpSave(o.toolArgs[0]);
  if (o.tool == "saves-write" && o.toolArgs.size() == 2) return WriteSave(o.toolArgs[0], o.toolArgs[1]);
  if (o.tool == "saves-list") return ListSaves(ResolveDataDir(o.dataDir));
  // The saves-dump and saves-write names also end here when their argument count does not match.
  Fail(o.tool, "unknown tool");
  return 2;
}

}  // namespace starvane
