/*
 * Stores a pending balance change as a one-line JSON note and reads it back strictly. Begin must
 * succeed before the caller's first save and End must follow the last; Pending gives a start-up
 * check the values needed to finish the change.
 */
#include "progress/BalanceJournal.h"

#include <charconv>

#include "platform/Json.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "progress/IPersistantData.h"

namespace starvane {
namespace {

std::optional<int> IntMember(const JsonValue& root, const char* name) {
  const JsonValue* v = root.Find(name);
  if (!v || v->kind != JsonKind::Number) return std::nullopt;
  int out = 0;
  const char* end = v->text.data() + v->text.size();
  auto [ptr, ec] = std::from_chars(v->text.data(), end, out);
  // The whole text must be an integer: "12.5" stops at the point and is refused, and a number
  // beyond the range of int sets an error.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

}  // namespace

bool BalanceJournal::Begin(const char* filename, const Entry& entry, const char* what) {
  std::string text = "{\"key\": ";
  AppendJsonString(text, entry.key);
  text += ", \"balance\": " + std::to_string(entry.balanceBefore) + ", \"cost\": " + std::to_string(entry.cost) + "}\n";
  std::string error;
  if (Files::WriteAtomic(IPersistantData::SavePath(filename), text.data(), text.size(), &error)) return true;
  Log::Write(std::string(what) + " not started, its note cannot be written: ", error);
  return false;
}

void BalanceJournal::End(const char* filename) { Files::Remove(IPersistantData::SavePath(filename)); }

bool BalanceJournal::Exists(const char* filename) { return Files::Exists(IPersistantData::SavePath(filename)); }

// A note that cannot be read, is not a JSON object, or lacks any of the three members gives
// nullopt, while Exists still reports true for it. Callers can thus tell a damaged note from none.
std::optional<BalanceJournal::Entry> BalanceJournal::Pending(const char* filename) {
  const std::string path = IPersistantData::SavePath(filename);
  if (!Files::Exists(path)) return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path);
  if (!bytes) return std::nullopt;
  const JsonParseResult parsed =
      ParseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!parsed.value || parsed.value->kind != JsonKind::Object) return std::nullopt;
  const JsonValue* key = parsed.value->Find("key");
  const std::optional<int> balance = IntMember(*parsed.value, "balance");
  const std::optional<int> cost = IntMember(*parsed.value, "cost");
  if (!key || key->kind != JsonKind::String || !balance || !cost) return std::nullopt;
  return Entry{key->text, *balance, *cost};
}

}  // namespace starvane
