#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace starvane {

class FriendlyEntity;

/// The lanes tutorial's teacher: the first time each action is needed, a hand moves the way the
/// gesture goes over a short line of text (the key to press beside it), and the hint goes as soon
/// as the player has done it. Lanes first, then firing, the special weapon and the shield (those two
/// only when the ship carries them).
class UITutorialHints final : public Component {
  STARVANE_COMPONENT(UITutorialHints)

 public:
  /// The actions taught, in order.
  enum class Step { Lanes, Fire, Special, Shield, Done };

  Ref<GameObject> _panel;    ///< the hint's box, shown while a hint is up
  Ref<RectTransform> _hand;  ///< the moving hand (or arrow)
  Ref<Text> _handGlyph;      ///< its glyph
  Ref<Text> _caption;        ///< what to do
  Ref<Text> _keys;           ///< the keyboard's way to do it
  float _firstDelay = 1.2f;  ///< seconds of flight before the first hint
  float _gap = 0.9f;         ///< seconds between a hint done and the next
  float _sweep = 150;        ///< canvas units the hand travels

  /// The hint on show (Done once all were done).
  Step Current() const { return step_; }
  /// Whether a hint is on screen.
  bool Showing() const;

  void Start() override;
  void Update() override;

 private:
  FriendlyEntity* Ship();
  bool Needed(Step step);
  bool DoneNow();
  void Show(Step step);
  void Animate(float t);
  void Next();

  Ref<FriendlyEntity> ship_;
  Step step_ = Step::Lanes;
  bool shown_ = false;
  float wait_ = 0;
  float clock_ = 0;
  float startX_ = 0;
};

/// The controls card of a player's first run in each mode: shown with the countdown's first number
/// and gone at "GO", never again in that mode (remembered in the preferences).
class UIControlsCard final : public Component {
  STARVANE_COMPONENT(UIControlsCard)

 public:
  Ref<GameObject> _card;  ///< the card, hidden until the first countdown
  std::string _prefKey;   ///< preference that remembers the card was seen

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCountdown(const std::string& value);
};

}  // namespace starvane
