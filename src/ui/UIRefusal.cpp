#include "ui/UIRefusal.h"

#include "platform/ui/Graphic.h"

namespace starvane {

void UIRefusal::Say(std::string_view message) {
  GetGameObject()->SetActive(true);
  if (Text* t = GetComponent<Text>()) {
    t->SetText(message);
    t->SetAlpha(1.0f);
  }
  // Stops the earlier run first; otherwise its fade would hide the new message too soon.
  StopRoutine(running_);
  running_ = StartRoutine(Run());
}

void UIRefusal::Clear() {
  StopRoutine(running_);
  if (Text* t = GetComponent<Text>()) t->SetText("");
  GetGameObject()->SetActive(false);
}

// Hidden with its panel, the line's fade stops with it; it must not come back with the panel and
// stay for good, so it goes now.
void UIRefusal::OnDisable() {
  if (Text* t = GetComponent<Text>()) t->SetText("");
}

Routine UIRefusal::Run() {
  co_await WaitForSeconds(holdSeconds);
  for (float t = 0; t < 1; t += Time::DeltaTime() / fadeSeconds) {
    if (Text* label = GetComponent<Text>()) label->SetAlpha(1 - t);
    co_await NextFrame();
  }
  GetGameObject()->SetActive(false);
}

}  // namespace starvane
