/*
 * Runs the pause screen: the keys and the resume button share one path that hides the panel and
 * unfreezes the run, and the menu button also leaves the scene. The mute handlers pass this screen
 * to the shared mute helpers.
 */
#include "ui/UIPause.h"

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"
#include "ui/MuteToggle.h"

namespace starvane {
namespace {
double InputClock() {
  const Input* in = Input::Current();
  return in ? in->Clock() : 0.0;
}
}  // namespace

void UIPause::Awake() {
  instance = this;
  Hide();
}

void UIPause::OnDestroy() {
  if (instance.Value() == this) instance = nullptr;
}

// Every activation restarts the key delay. Shown at 12.0 with a delay of 0.2, a key at 12.1 is
// ignored and one at 12.3 resumes.
void UIPause::OnEnable() { shownAt_ = InputClock(); }

void UIPause::Update() {
  if (InputClock() - shownAt_ < _keyDelay) return;
  if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::P) || Input::GetKeyDown(Key::Enter))
    OnButtonClickPause();
}

void UIPause::Show() {
  UIScreen::Show();
  Initialise();
}

void UIPause::Hide() { UIScreen::Hide(); }

void UIPause::OnButtonClickPause() {
  Hide();
  if (GameControl* gc = GameControl::_instance) gc->UnPause();
}

void UIPause::OnButtonMainMenu() {
  const GameControl* gc = GameControl::_instance;
  if (!gc) return;
  // Leaving must not strand a frozen run: only go when the menu scene can load.
  if (!Engine::Get().HasScene(gc->_menuSceneName)) {
    Log::Write("ReturnToMenu: unknown scene ", gc->_menuSceneName);
    return;
  }
  Hide();
  // The run is unfrozen before the scene change, so the pause does not carry over into the menu.
  GameControl::_instance.Value()->UnPause();
  GameControl::ReturnToMenu();
  if (AudioManager* audio = AudioManager::instance) audio->SetGlobalVolume(1);
}

void UIPause::Initialise() { mute::Initialise(*this); }

void UIPause::OnMuteButtonClick() {
  AudioManager::PlayOneShotClip(_buttonClip);
  mute::Toggle(*this);
}

void UIPause::MuteVolume() { mute::Mute(*this); }

void UIPause::UnMuteVolume() { mute::UnMute(*this); }

}  // namespace starvane
