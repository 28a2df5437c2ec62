/*
 * Keeps a copy of the platform's quality levels and passes graphics and accessibility choices on
 * to the platform. Start fills the copy, and both stepping and the name lookup work on it, so they
 * need Start to have run. Contrast and text scale are pushed again every frame, so a changed
 * choice needs no event.
 */
#include "flow/GraphicsManager.h"

#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UISystem.h"
#include "progress/Accessibility.h"

namespace starvane {

void GraphicsManager::Awake() {
  if (instance.Value() == nullptr) {
    instance = this;
    Engine::Get().KeepAlive(GetGameObject());
  } else if (instance.Value() != this) {
    Engine::Get().Destroy(GetGameObject());
  }
}

void GraphicsManager::Start() {
  const std::vector<std::string>& names = QualitySettings::Names();
  _qualitySettings.reserve(_qualitySettings.size() + names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    _qualitySettings.push_back(ApplicationQualitySettings{static_cast<int>(i), names[i]});
  value = QualitySettings::GetQualityLevel();
}

void GraphicsManager::Update() {
  RenderSettings::SetHighContrast(Accessibility::HighContrast());
  UISystem::SetTextScale(Accessibility::TextScale());
}

void GraphicsManager::OnDestroy() {
  // A duplicate that Awake destroyed must not clear the surviving manager's pointer.
  if (instance.Value() == this) instance = nullptr;
}

void GraphicsManager::SetTargetFrameRate(ApplicationFrameRate frameRate) {
  Engine::Get().SetTargetFrameRate(static_cast<int>(frameRate));
}

void GraphicsManager::SetQualitySettings(int quality) { QualitySettings::SetQualityLevel(quality, false); }

// From the level in use, which the window may have stepped down by itself since the last press.
void GraphicsManager::IncrementValue() {
  value = QualitySettings::GetQualityLevel();
  // With three levels, 0 goes to 1, 1 to 2, and 2 wraps to 0.
  if (value + 1 == static_cast<int>(_qualitySettings.size()))
    value = 0;
  else
    value += 1;
  QualitySettings::SetQualityLevel(value, false);
}

std::string GraphicsManager::GetQualitySettings() const {
  const int current = QualitySettings::GetQualityLevel();
  for (const ApplicationQualitySettings& q : _qualitySettings)
    if (q.qualityInt == current) return q.qualityString;
  return "DEFAULT GRAPHICS";
}

}  // namespace starvane
