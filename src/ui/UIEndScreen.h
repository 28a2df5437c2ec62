#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/PerkManager.h"
#include "platform/core/Event.h"
#include "platform/core/StaticState.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "ui/UIFormat.h"
#include "ui/UIScreen.h"

namespace starvane {

/// What the death and victory screens share: the result and dark-matter lines, the return to the
/// menu, the video offer with its outcome box, and the default button that Enter (or a pad's A)
/// presses. `Derived` gives each screen its own instance and advert events.
template <class Derived>
class UIEndScreen : public UIScreen {
 public:
  /// The screen's singleton.
  static inline Resettable<Derived*> instance{nullptr};
  /// The player asked for an advert.
  static inline Event<> onInitialiseAdvert;
  /// The screen has been shown once more.
  static inline Event<> onCountAdvert;

  /// The result line.
  Ref<Text> _distanceScore;
  /// The caption above the result line.
  Ref<Text> _resultCaption;
  /// The dark-matter line (two lines of text).
  Ref<Text> _darkMatterCollected;
  /// Caption inviting the player to watch a video.
  Ref<GameObject> _watchVideoTextObj;
  /// The watch-video button.
  Ref<GameObject> _watchAdsButton;
  /// Box that shows the advert's outcome.
  Ref<GameObject> _watchAdsOutcomeObj;
  /// The outcome line inside that box.
  Ref<Text> _watchAdsOutcomeText;
  /// Leading words of the outcome line after a completed advert.
  std::string _outcomeCompletedText = "Video watched";
  /// Outcome line after a skipped advert.
  std::string _outcomeSkippedText = "Video skipped: no reward this time";
  /// Outcome line after a failed advert.
  std::string _outcomeFailedText = "The video could not be shown";
  /// Vertical position the outcome box takes in place of the hidden caption and button.
  float _outcomeCompletedY = -39;
  /// The button that Enter or a pad's A presses (Retry, Next).
  Ref<Button> _defaultButton;
  /// Seconds the screen must have been up before a key presses its default button, so a fire key
  /// still held from the run cannot skip it.
  float _keyDelay = 0.5f;

  /// Leaves the run for the menu scene.
  void OnButtonMainMenu() {
    GameControl::ReturnToMenu();
    FullVolume();
  }
  /// Asks the advert provider for a video, if there is one.
  void OnButtonWatchAd() { onInitialiseAdvert.Raise(); }
  /// The advert was skipped: the offer stays open.
  void SkippedAdvertisement() { ShowOutcome(_outcomeSkippedText); }
  /// The advert failed: the offer stays open.
  void FailedAdvertisement() { ShowOutcome(_outcomeFailedText); }

  void Awake() override {
    instance = static_cast<Derived*>(this);
    Hide();
  }
  void OnEnable() override { shownAt_ = InputClock(); }
  void OnDestroy() override {
    if (instance.Value() == static_cast<Derived*>(this)) instance = nullptr;
  }
  void Update() override {
    Button* button = _defaultButton.Get();
    if (!button || InputClock() - shownAt_ < _keyDelay) return;
    if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) button->Press();
  }

 protected:
  UIEndScreen() = default;
  UIEndScreen(const UIEndScreen&) = default;

  /// Shows the panel with the video offer open. The offer appears only while an advert provider
  /// listens: a button that can never deliver a video would only disappoint.
  void Open() {
    UIScreen::Show();
    const bool offer = onInitialiseAdvert.HasSubscribers();
    screens::SetActive(_watchAdsButton, offer);
    screens::SetActive(_watchVideoTextObj, offer);
    screens::SetActive(_watchAdsOutcomeObj, false);
  }
  /// The dark-matter line: the run's dark matter, then its bonus on the next line.
  void FillDarkMatter() {
    const bool invaders = IsInvaders();
    if (Text* t = _darkMatterCollected.Get())
      t->SetText(uiformat::Whole(ScoreManager::_coins) + (invaders ? " \n(Score Bonus: " : " \n(Distance Bonus: ") +
                 uiformat::Whole(Bonus()) + ")");
  }
  /// A completed advert: the outcome box takes the place of the caption and button.
  void ShowCompleted(const std::string& line) {
    screens::SetActive(_watchAdsButton, false);
    screens::SetActive(_watchAdsOutcomeObj, true);
    screens::SetActive(_watchVideoTextObj, false);
    if (GameObject* box = _watchAdsOutcomeObj.Get()) {
      if (RectTransform* rt = box->GetComponent<RectTransform>()) {
        rt->SetAnchoredPosition({rt->AnchoredPosition().x, _outcomeCompletedY});
      } else {
        glm::vec3 p = box->GetTransform().LocalPosition();
        p.y = _outcomeCompletedY;
        box->GetTransform().SetLocalPosition(p);
      }
    }
    if (Text* t = _watchAdsOutcomeText.Get()) t->SetText(line);
  }
  /// The perk reward of a completed advert: the ship's stats rise in the following runs.
  void PerkReward() {
    PerkManager* perks = PerkManager::instance;
    if (perks) perks->ActivatePerks();
    const float percent = perks ? perks->GetPerkPecentage() : 0.0f;
    ShowCompleted(_outcomeCompletedText + ": Stats increased by " + uiformat::General(percent) + "%");
  }
  /// Adds `amount` to the stored dark-matter balance (read, then write back).
  static void CreditAgain(int amount) {
    ResourceData* resources = ResourceData::control;
    if (!resources) return;
    const std::int64_t sum = static_cast<std::int64_t>(resources->GetResourceValue()) + amount;
    resources->SetResourceValue(static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
  }
  static bool IsInvaders() {
    const GameControl* gc = GameControl::_instance;
    return gc && gc->_gameType == GameControl::GameType::Invaders;
  }
  static int Bonus() {
    const ScoreManager* sm = ScoreManager::instance;
    return sm ? sm->GetBonusCoins() : ScoreManager::BonusFor(ScoreManager::_score, ScoreManager::_coins);
  }
  static void FullVolume() {
    if (AudioManager* audio = AudioManager::instance) audio->SetGlobalVolume(1);
  }

 private:
  void ShowOutcome(const std::string& line) {
    screens::SetActive(_watchAdsOutcomeObj, true);
    if (Text* t = _watchAdsOutcomeText.Get()) t->SetText(line);
  }
  static double InputClock() {
    const Input* in = Input::Current();
    return in ? in->Clock() : 0.0;
  }
  double shownAt_ = 0;
};

}  // namespace starvane
