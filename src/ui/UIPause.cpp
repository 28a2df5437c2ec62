#include "ui/UIPause.h"

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "platform/input/Input.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"

namespace starvane {
namespace {
constexpr const char* kVolumeKey = "SpaceVolume";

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
  GameControl::_instance.Value()->UnPause();
  GameControl::ReturnToMenu();
  if (AudioManager* audio = AudioManager::instance) audio->SetGlobalVolume(1);
}

void UIPause::Initialise() {
  if (!Preferences::HasKey(kVolumeKey)) return;
  if (Preferences::GetInt(kVolumeKey) != 0)
    UnMuteVolume();
  else
    MuteVolume();
}

void UIPause::OnMuteButtonClick() {
  AudioManager::PlayOneShotClip(_buttonClip);
  const Text* label = _audioButtonText.Get();
  if (label && label->Value() == _muteText)
    MuteVolume();
  else
    UnMuteVolume();
}

void UIPause::MuteVolume() {
  SetLook(_unmuteText, _unmuteColor);
  if (AudioManager* audio = Manager()) {
    audio->SetGlobalVolume(0);
    audio->ToggleMute(true);
  }
  Preferences::SetInt(kVolumeKey, 0);
}

void UIPause::UnMuteVolume() {
  SetLook(_muteText, _muteColor);
  if (AudioManager* audio = Manager()) {
    audio->ToggleMute(false);
    audio->SetGlobalVolume(1);
  }
  Preferences::SetInt(kVolumeKey, 1);
}

AudioManager* UIPause::Manager() const {
  if (AudioManager* live = AudioManager::instance) return live;
  return _audioManager.Get();
}

void UIPause::SetLook(const std::string& label, const glm::vec4& tint) {
  if (Text* t = _audioButtonText.Get()) t->SetText(label);
  if (Image* img = _audioButtonImage.Get()) img->SetColor(tint);
}

}  // namespace starvane
