#include "content/Hangar.h"

#include <algorithm>

#include "content/Catalogue.h"
#include "content/DialogScreens.h"
#include "content/HangarTuning.h"
#include "content/LaneScenes.h"
#include "content/Look.h"
#include "content/MenuScreens.h"
#include "content/Meshes.h"
#include "content/MusicPlayer.h"
#include "content/Templates.h"
#include "flow/AudioManager.h"
#include "flow/CameraMenu.h"
#include "flow/GameControl.h"
#include "input/ControlManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "progress/ActivatedObjects.h"
#include "progress/UnlockManager.h"
#include "progress/Unlockable.h"
#include "ships/FriendlyEntity.h"

namespace starvane::content {
namespace {

namespace t = tuning;
using MB = MeshBuilder;

// Pulls the lens back on a wide screen, so that the neighbouring ships and their markers show
// beside the one in view; a phone held upright sees the ship in view up close.
class HangarFraming final : public Component {
  STARVANE_COMPONENT(HangarFraming)
 public:
  void Update() override {
    const glm::vec2 screen = Input::ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    const float aspect = screen.x / screen.y;
    const float wide = std::clamp(
        (aspect - t::kHangar.portraitAspect) / (t::kHangar.wideAspect - t::kHangar.portraitAspect), 0.0f, 1.0f);
    GetTransform().SetLocalPosition({0, 0, -t::kHangar.wideDolly * wide});
  }
};

// A landing pad: a dark disc with a glowing rim and a faint inner ring.
const MeshHandle& PadMesh() {
  static const MeshHandle pad = [] {
    MB b;
    b.SetColor({0.05f, 0.06f, 0.09f, 0.0f}).Cylinder(0.34f, 0.05f, 24);
    b.SetColor({0.15f, 0.6f, 0.8f, 0.8f}).Torus(0.34f, 0.006f, 32, 4, MB::Pose({0, 0.026f, 0}));
    b.SetColor({0.1f, 0.4f, 0.55f, 0.4f}).Torus(0.22f, 0.003f, 32, 4, MB::Pose({0, 0.027f, 0}));
    return b.Build();
  }();
  return pad;
}

// The deck the pads stand on: plates with cyan seams running past every ship.
MeshHandle DeckMesh(int ships) {
  MB b;
  const float length = t::kHangar.spacing * static_cast<float>(ships + 1);
  const float mid = t::kHangar.spacing * static_cast<float>(ships - 1) * 0.5f;
  b.SetColor({0.025f, 0.03f, 0.045f, 0.0f}).Box({length, 0.04f, 3.2f}, MB::Pose({mid, -0.02f, 0.6f}));
  for (float z : {-0.6f, 0.9f})
    b.SetColor({0.05f, 0.22f, 0.3f, 0.8f}).Box({length, 0.004f, 0.012f}, MB::Pose({mid, 0.002f, z}));
  for (int i = 0; i <= ships; ++i) {
    const float x = t::kHangar.spacing * (static_cast<float>(i) - 0.5f);
    b.SetColor({0.05f, 0.22f, 0.3f, 0.5f}).Box({0.01f, 0.004f, 3.0f}, MB::Pose({x, 0.002f, 0.6f}));
  }
  return b.Build();
}

// The ship positions: a copy of each hangar ship on its pad, with its stock weapons mounted so the
// player sees what it flies with until its loadout changes them.
std::vector<Ref<GameObject>> PlaceShips(const Catalogue& cat, GameObject* row, GameObject* set) {
  Engine& e = Engine::Get();
  std::vector<Ref<GameObject>> positions;
  const glm::quat facing = glm::quat(glm::radians(glm::vec3(0, t::kHangar.shipYaw, 0)));
  for (std::size_t i = 0; i < cat.hangarShips.size(); ++i) {
    const glm::vec3 at(t::kHangar.spacing * static_cast<float>(i), 0.0f, 0.0f);
    GameObject* pad = e.CreateObject("Pad", &set->GetTransform());
    pad->GetTransform().SetPosition(at - glm::vec3(0, 0.16f, 0));
    pad->AddComponent<MeshRenderer>(PadMesh(), meshes::Trimmed(1.4f));
    const GameObject* tpl = cat.hangarShips[i].Get();
    GameObject* ship = e.Instantiate(tpl, at, facing, &row->GetTransform());
    ship->SetName(tpl->Name());
    ship->AddComponent<Bob>()->amplitude = 0.02f;
    FriendlyEntity* f = ship->GetComponent<FriendlyEntity>();
    for (const Ref<Unlockable>& item : cat.items) {
      const Unlockable* u = item.Get();
      if (!u || !u->CompatibleWith(f->_entityName)) continue;
      if (u->GetGameObject() == f->_weaponMesh.Get()) f->ActivatePrimaryWeapon(u);
      if (u->GetGameObject() == f->_specialWeaponMesh.Get()) f->ActivateSecondaryWeapon(u);
    }
    positions.emplace_back(ship);
  }
  return positions;
}

void PopulateHangar() {
  Engine& e = Engine::Get();
  const Library& lib = Templates();
  const Catalogue& cat = Items();
  GameControl* gc = EnsureSessionObjects(lib, GameControl::GameType::Menu);
  gc->_gameType = GameControl::GameType::Menu;
  // The hangar takes input in Menu; the intro screen, where there is one, shows first in PreMenu.
  GameStateManager::GameState = GameState::Menu;

  RenderSettings& rs = RenderSettings::Get();
  rs = RenderSettings{};
  rs.nebulaColorA = {0.05f, 0.3f, 0.42f};
  rs.nebulaColorB = {0.35f, 0.18f, 0.6f};
  rs.nebulaIntensity = 0.4f;
  rs.starDrift = 0.002f;

  GameObject* audio = e.CreateObject("AudioManager");
  audio->AddComponent<AudioManager>()->_audioObj = lib.effects.soundObject;
  audio->AddComponent<AudioSource>();
  e.CreateObject("ControlManager")->AddComponent<ControlManager>();

  AudioListener::SetStage(0, 1, 0);  // no lanes here
  // The menu loop: the hangar is where a session starts and where every run comes back to.
  e.CreateObject("Music")->AddComponent<MusicPlayer>()->theme = MusicTheme::Menu;

  UnlockManager* unlocks = e.CreateObject("UnlockManager")->AddComponent<UnlockManager>();
  unlocks->_unlockables = cat.items;
  e.CreateObject("ActivatedObjects")->AddComponent<ActivatedObjects>();

  // The row of ships and the hangar set: the menu screens hide both behind the intro.
  GameObject* row = e.CreateObject("Ships");
  GameObject* set = e.CreateObject("HangarSet");
  const std::vector<Ref<GameObject>> positions = PlaceShips(cat, row, set);
  GameObject* deck = e.CreateObject("Deck", &set->GetTransform());
  deck->GetTransform().SetPosition({0, -0.185f, 0});
  deck->AddComponent<MeshRenderer>(DeckMesh(static_cast<int>(positions.size())), meshes::Trimmed(1.2f));

  // Created inactive, so that its creation step finds the positions.
  GameObject* camObj = e.CreateObject("Main Camera");
  camObj->SetActive(false);
  camObj->GetTransform().SetPosition(t::kHangar.cameraOffset);
  camObj->GetTransform().LookAt(t::kHangar.lookAt);
  GameObject* lens = e.CreateObject("Lens", &camObj->GetTransform());
  lens->AddComponent<Camera>()->fieldOfView = t::kHangar.fieldOfView;
  lens->AddComponent<HangarFraming>();
  CameraMenu* camera = camObj->AddComponent<CameraMenu>();
  camera->_cameraShipPositions = positions;
  camera->smoothing = t::kHangar.smoothing;
  camObj->SetActive(true);

  MenuScreenParts parts;
  parts.ships = row;
  parts.hangar = set;
  parts.click = lib.sounds.buttonClick;
  parts.refusal = lib.sounds.buttonRefuse;
  BuildMenuScreens(parts);
  BuildDialogScreens();
}

}  // namespace

void DescribeHangar(SceneSetup& setup) {
  PrepareCatalogue(setup);
  setup.Populate([] { PopulateHangar(); });
}

}  // namespace starvane::content
