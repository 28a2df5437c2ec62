/*
 * Runs on one clock, playTime_, that advances while the state is Playing; it stamps the recorded
 * samples and places the ghost, so time spent in other states shifts neither. Start fixes the
 * run's level, day and ship before LoadGhost compares a stored track with them. Update then
 * samples and shows until the state turns Won or Dead, when Finish files the result once. It also
 * saves the path, unless a loaded ghost went at least as far.
 */
#include "levels/RunRecorder.h"

#include <cmath>
#include <cstdio>
#include <glm/gtx/matrix_decompose.hpp>
#include <vector>

#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "progress/Accessibility.h"
#include "progress/DailyRun.h"
#include "progress/RunRecords.h"
#include "progress/ScoreManager.h"
#include "ships/FriendlyEntity.h"

namespace starvane {

bool RunRecorder::GhostsEnabled() { return Preferences::GetInt(kGhostsPreference, 1) != 0; }

// An empty result means there is no data directory or no game control; LoadGhost and Finish both
// take it as nowhere to keep a ghost and stop.
std::string RunRecorder::GhostPath() const {
  const std::string& dir = Engine::Get().Config().dataDir;
  const GameControl* gc = GameControl::_instance;
  if (dir.empty() || !gc) return {};
  return Files::Join(dir, GhostTrack::FileName(gc->gameLevel, DailyRunState::date.Value()));
}

void RunRecorder::Start() {
  const GameControl* gc = GameControl::_instance;
  highway_ = gc && gc->_gameType == GameControl::GameType::Highway;
  if (Text* label = _ghostLabel.Get()) label->GetGameObject()->SetActive(false);
  if (!highway_) return;
  recording_.level = gc->gameLevel;
  recording_.daily = DailyRunState::date.Value();
  recording_.ship = gc->_chosenGameShip;
  // Room for 10800 samples, three minutes at 60 a second; a longer run just makes the vector grow.
  recording_.samples.reserve(60 * 60 * 3);
  if (GhostsEnabled()) LoadGhost();
}

// A ghost file that is damaged gives way to its last good copy; one that is of another run, or has
// no good copy, is left alone and the run goes on without a ghost. Either way one log line says why.
void RunRecorder::LoadGhost() {
  const std::string path = GhostPath();
  if (path.empty() || (!Files::Exists(path) && !Files::Exists(path + ".bak"))) return;
  std::string why;
  for (const std::string& candidate : {path, path + ".bak"}) {
    Files::ReadError error;
    const auto bytes = Files::Read(candidate, &error);
    std::string problem;
    std::optional<GhostTrack> track = bytes ? GhostTrack::Decode(*bytes, &problem) : std::nullopt;
    if (!bytes) problem = error.message;
    if (track && (track->level != recording_.level || track->daily != recording_.daily))
      problem = "it is the ghost of another run", track.reset();
    // ShowGhost reads samples.back() without a test, so a track without samples must not become
    // ghost_.
    if (track && track->samples.empty()) problem = "it holds no path", track.reset();
    if (track) {
      if (candidate != path) Log::Write("Ghost " + path + " damaged (" + why + "): its last good copy is shown");
      ghost_ = std::move(track);
      return;
    }
    // Keeps the first problem met, the main file's, for the log line; a later failure of the copy
    // does not replace it.
    if (why.empty()) why = problem;
  }
  Log::Write("Ghost " + path + " ignored: " + why);
}

// Copies the visible meshes into a flat set of children under one root. Returning before ghostObj_
// is set leaves ShowGhost to try again on the next frame.
void RunRecorder::BuildGhostShip() {
  const GameControl* gc = GameControl::_instance;
  if (!gc) return;
  // The ship's template stands at rest: the live ship may be rolling into a lane change just now.
  const FriendlyEntity* ship = gc->_inGameShip.Get();
  for (const Ref<FriendlyEntity>& t : gc->_unlockedShips)
    if (const FriendlyEntity* tpl = t.Get(); tpl && tpl->_entityName == gc->_chosenGameShip) ship = tpl;
  if (!ship) return;
  GameObject* root = Engine::Get().CreateObject("Ghost");
  ghostObj_ = root;
  std::vector<MeshRenderer*> parts;
  ship->GetGameObject()->GetComponentsInChildren<MeshRenderer>(parts, true);
  // Takes world space into the ship's own space, so the parts keep their offsets wherever the ship
  // stands: a part at z 101 on a ship at z 100, without rotation or scale, ends up at 1.
  const glm::mat4 toShip = glm::inverse(ship->GetTransform().LocalToWorld());
  // A template's root is inactive: what the ship shows is every part whose own objects up to the
  // root are switched on.
  auto shown = [&](const MeshRenderer* part) {
    for (const Transform* t = &part->GetTransform(); t && t != &ship->GetTransform(); t = t->Parent())
      if (!t->GetGameObject()->IsActiveSelf()) return false;
    return part->IsEnabled();
  };
  for (const MeshRenderer* part : parts) {
    if (!shown(part)) continue;
    GameObject* copy = Engine::Get().CreateObject("GhostPart", &root->GetTransform());
    glm::vec3 scale, position, skew;
    glm::quat rotation;
    glm::vec4 perspective;
    // Position, rotation and scale go to the copy; skew and perspective are dropped, as a
    // transform has no place for them.
    glm::decompose(toShip * part->GetTransform().LocalToWorld(), scale, rotation, position, skew, perspective);
    copy->GetTransform().SetLocalPosition(position);
    copy->GetTransform().SetLocalRotation(rotation);
    copy->GetTransform().SetLocalScale(scale);
    copy->AddComponent<MeshRenderer>(part->mesh, _ghostMaterial);
  }
}

void RunRecorder::Update() {
  const GameState state = GameStateManager::GameState.Value();
  if (state == GameState::Playing) {
    // Advanced before Sample and ShowGhost, so both work with the same moment of the run.
    playTime_ += Time::DeltaTime();
    if (highway_) Sample();
    if (ghost_) ShowGhost();
  } else if ((state == GameState::Won || state == GameState::Dead) && !finished_) {
    Finish();
  }
}

void RunRecorder::Sample() {
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* ship = gc ? gc->_inGameShip.Get() : nullptr;
  if (!ship || recording_.samples.size() >= GhostTrack::kMaxSamples) return;
  // The factor 0.999 lets a frame through that rounding made a hair shorter than 1/60 s; without
  // it a steady 60 Hz could lose samples. At 144 Hz about every third frame is recorded. The
  // starting value of -1 lets the first sample in at once.
  if (lastSample_ >= 0 && playTime_ - lastSample_ < kSampleInterval * 0.999f) return;
  lastSample_ = playTime_;
  const glm::vec3 p = ship->GetTransform().Position();
  recording_.samples.push_back({playTime_, p.x, p.z});
}

void RunRecorder::ShowGhost() {
  const GameControl* gc = GameControl::_instance;
  const FriendlyEntity* ship = gc ? gc->_inGameShip.Get() : nullptr;
  if (!ship) return;
  if (!ghostObj_) BuildGhostShip();
  GameObject* ghost = ghostObj_.Get();
  const GhostTrack::Sample s = ghost_->At(playTime_, cursor_);
  const bool over = playTime_ > ghost_->samples.back().time;
  const glm::vec3 p = ship->GetTransform().Position();
  if (ghost) {
    ghost->SetActive(!over);
    // Samples hold only x and z, so the height comes from the live ship.
    ghost->GetTransform().SetPosition({s.x, p.y, s.z});
  }
  Text* label = _ghostLabel.Get();
  if (!label) return;
  label->GetGameObject()->SetActive(true);
  // Distance follows time while a ship flies, so the gap is small: the line also says how far the
  // ghost got, and once it is passed, by how much. Rebuilt only when the whole metres change.
  const float gap = std::round(s.z - p.z);
  const float ahead = std::round(p.z - (ghost_->samples.back().z));
  // Adding 1e7 keeps the two kinds of line apart: a running gap of 5 gives 5, a lead of 5 past the
  // end gives 10000005, which a float still holds exactly.
  const float key = over ? 1e7f + ahead : gap;
  if (key == shownGap_) return;
  shownGap_ = key;
  char text[64];
  if (!over)
    std::snprintf(text, sizeof text, "GHOST %+.0f m  ·  BEST %.0f m", static_cast<double>(gap),
                  static_cast<double>(ghost_->value));
  else if (ahead > 0)
    std::snprintf(text, sizeof text, "PAST THE GHOST BY %.0f m", static_cast<double>(ahead));
  else
    std::snprintf(text, sizeof text, "GHOST ENDED AT %.0f m", static_cast<double>(ghost_->value));
  label->SetText(text);
}

void RunRecorder::Finish() {
  // Set before any return, so Update calls this once even in a mode that keeps no records.
  finished_ = true;
  const GameControl* gc = GameControl::_instance;
  if (!gc || (gc->_gameType != GameControl::GameType::Highway && gc->_gameType != GameControl::GameType::Invaders))
    return;
  RunRecords::Entry run;
  run.mode = highway_ ? RunRecords::Mode::Highway : RunRecords::Mode::Invaders;
  run.value = ScoreManager::_score;
  // The score is the product of both: 1200 with 3 coins gives 3600, and without coins it is 0.
  run.score = ScoreManager::_score * static_cast<float>(ScoreManager::_coins.Value());
  run.level = gc->gameLevel;
  run.ship = gc->_chosenGameShip;
  run.daily = DailyRunState::Active();
  run.date = run.daily ? DailyRunState::date.Value() : DailyRun::TodayUtc();
  run.speed = Accessibility::GameSpeedPercent();
  RunRecords::Current().Add(run);
  if (Text* label = _ghostLabel.Get()) label->GetGameObject()->SetActive(false);
  if (GameObject* ghost = ghostObj_.Get()) ghost->SetActive(false);

  // The level's ghost is the furthest run of it.
  if (!highway_ || recording_.samples.empty() || (ghost_ && run.value <= ghost_->value)) return;
  const std::string path = GhostPath();
  if (path.empty()) return;
  // Must be set before Encode, since a later run compares its own value with the one stored in the
  // track.
  recording_.value = run.value;
  const std::vector<std::uint8_t> bytes = recording_.Encode();
  std::string error;
  if (!Files::WriteAtomic(path, bytes, &error)) {
    Log::Write("The ghost could not be saved: " + error);
    return;
  }
  // Written only after the main file succeeded, so a failed save leaves the previous copy as it
  // was.
  Files::WriteAtomic(path + ".bak", bytes, nullptr, Files::Sync::Deferred);
}

}  // namespace starvane
