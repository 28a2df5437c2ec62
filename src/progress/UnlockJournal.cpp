#include "progress/UnlockJournal.h"

#include <charconv>

#include "platform/Json.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "progress/IPersistantData.h"
#include "progress/ObjectData.h"
#include "progress/ResourceData.h"

namespace starvane {
namespace {

std::string NotePath() { return IPersistantData::SavePath(UnlockJournal::kFilename); }

std::optional<int> IntMember(const JsonValue& root, const char* name) {
  const JsonValue* v = root.Find(name);
  if (!v || v->kind != JsonKind::Number) return std::nullopt;
  int out = 0;
  const char* end = v->text.data() + v->text.size();
  auto [ptr, ec] = std::from_chars(v->text.data(), end, out);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

}  // namespace

bool UnlockJournal::Begin(const Entry& entry) {
  std::string text = "{\"key\": ";
  AppendJsonString(text, entry.key);
  text += ", \"balance\": " + std::to_string(entry.balanceBefore) + ", \"cost\": " + std::to_string(entry.cost) + "}\n";
  std::string error;
  if (Files::WriteAtomic(NotePath(), text.data(), text.size(), &error)) return true;
  Log::Write("unlock not started, its note cannot be written: ", error);
  return false;
}

void UnlockJournal::End() { Files::Remove(NotePath()); }

std::optional<UnlockJournal::Entry> UnlockJournal::Pending() {
  const std::string path = NotePath();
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

void UnlockJournal::Recover() {
  ObjectData* unlocked = ObjectData::control;
  ResourceData* resources = ResourceData::control;
  if (!unlocked || !resources || !Files::Exists(NotePath())) return;
  const std::optional<Entry> entry = Pending();
  if (!entry) {
    // Written atomically, so only an outside hand can have damaged it: nothing can be completed.
    Log::Write(kFilename, ": unreadable, an interrupted unlock is dropped");
    End();
    return;
  }
  Log::Write("completing an interrupted unlock of ", entry->key);
  unlocked->AddToObject(entry->key);
  // Nothing else changes the balance between the note and its removal, so the old value means the
  // charge did not reach the file.
  if (entry->cost != 0 && resources->GetResourceValue() == entry->balanceBefore)
    resources->SetResourceValue(entry->balanceBefore - entry->cost);
  End();
}

}  // namespace starvane
