/*
 * Builds a small engine for each test, loads a game scene into it and hands the test pointers to
 * the screens in that scene. SetUp registers the scene with Populate as its builder, so every load
 * of it creates the objects anew and reassigns the pointers, while the session, bank and perk
 * holders are created only when none exists. Tests then change the shared static state, raise
 * events or press buttons, and step time with Frames or Seconds. A pointer copied before a restart
 * belongs to the old scene, so read the members again after it.
 */
#pragma once
// A game scene in miniature with the in-game UI wired as the content wires it: the HUD, the
// countdown, the death, victory and pause screens and the UI root, over the session controller,
// the score, the audio manager, the perks and the dark-matter holder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "flow/AudioManager.h"
#include "flow/GameControl.h"
#include "flow/GameStateManager.h"
#include "flow/PerkManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "progress/ProgressTestUtil.h"
#include "progress/ResourceData.h"
#include "progress/ScoreManager.h"
#include "ui/UI.h"
#include "ui/UIBossBar.h"
#include "ui/UIDeadGUI.h"
#include "ui/UIHitFlash.h"
#include "ui/UIPause.h"
#include "ui/UIPlayGUI.h"
#include "ui/UIWonGUI.h"

namespace starvane::test {

class RunScreensTest : public ::testing::Test {
 protected:
  // The order matters: the systems and scenes are registered before the load, and the state is set
  // to Intro before it because the UI root chooses its screens from the state when it is created.
  // The final frame completes the load, and only then are the screen pointers set.
  void SetUp() override {
    EngineConfig config;
    config.dataDir = dir.Path();
    engine = std::make_unique<Engine>(config);
    engine->AddSystem(std::make_unique<Input>());
    engine->AddSystem(std::make_unique<UISystem>());
    engine->RegisterScene("Game-Lanes", 1, [this](SceneSetup& s) { s.Populate([this] { Populate(); }); });
    // The menu scene is empty. It exists so that leaving a run has somewhere to go.
    engine->RegisterScene("Hangar", 0, [](SceneSetup&) {});
    GameStateManager::GameState = GameState::Intro;
    engine->LoadScene("Game-Lanes");
    Frames(1);
  }
  // The engine goes first, while the fixture's references and the data directory still exist.
  void TearDown() override { engine.reset(); }

  // Each frame is a fixed sixtieth of a second, so the timings do not depend on the speed of the
  // machine.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60);
  }
  // Adding 0.5 rounds to the nearest frame. The cast alone would drop a frame whenever a product
  // such as 1.9 x 60 came out just under 114.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Dereferences the instance without a check, so it may only be used once the scene has been
  // populated.
  static GameControl& Control() { return *GameControl::_instance.Value(); }
  // A null object counts as not shown. Being active in the hierarchy also covers a hidden parent,
  // so a label on a hidden screen is not shown.
  static bool Shown(const GameObject* go) { return go && go->IsActiveInHierarchy(); }
  template <class T>
  static bool Shown(const Ref<T>& r) {
    return r && r->GetGameObject()->IsActiveInHierarchy();
  }
  // An unset label yields a marker text, so a comparison fails with a readable message instead of
  // a crash.
  static std::string TextOf(const Ref<Text>& t) { return t ? t->Value() : std::string("<none>"); }

  // Declared before the engine, so it is destroyed after it and the engine's data directory
  // outlasts the engine.
  test::TempDir dir{"ui"};
  std::unique_ptr<Engine> engine;
  UIPlayGUI* hud = nullptr;
  UIDeadGUI* dead = nullptr;
  UIWonGUI* won = nullptr;
  UIPause* pause = nullptr;
  UI* root = nullptr;
  UIBossBar* bossBar = nullptr;
  UIHitFlash* hitFlash = nullptr;
  Ref<Button> retry, next, resume, mute;
  // The two tints differ in every colour channel, so a swap between them cannot go unnoticed.
  glm::vec4 muteTint{0.1f, 0.2f, 0.3f, 1}, unmuteTint{0.9f, 0.5f, 0.1f, 1};

 private:
  // With a null parent the object is created without one. The active flag is applied last, after
  // the RectTransform has been added.
  GameObject* Node(const char* name, GameObject* parent, bool active = true) {
    GameObject* go = engine->CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    go->AddComponent<RectTransform>();
    go->SetActive(active);
    return go;
  }
  Text* Label(const char* name, GameObject* parent, bool active = true) {
    return Node(name, parent, active)->AddComponent<Text>();
  }
  Slider* Bar(const char* name, GameObject* parent, bool active = true) {
    GameObject* go = Node(name, parent, active);
    go->AddComponent<Image>();
    return go->AddComponent<Slider>();
  }
  // The caption is a child object with its own Text, which is how the pause screen finds its mute
  // label further down.
  Button* MakeButton(const char* name, GameObject* parent) {
    GameObject* go = Node(name, parent);
    go->AddComponent<Image>();
    Node("Label", go)->AddComponent<Text>();
    return go->AddComponent<Button>();
  }
  template <class Screen>
  void FillEnd(Screen* s, GameObject* panel) {
    s->_distanceScore = Label("Result", panel);
    s->_darkMatterCollected = Label("DarkMatter", panel);
    s->_watchVideoTextObj = Label("Caption", panel)->GetGameObject();
    Button* watch = MakeButton("Watch", panel);
    watch->onClick.template AddListener<&Screen::OnButtonWatchAd>(s);
    s->_watchAdsButton = watch->GetGameObject();
    GameObject* outcome = Node("Outcome", panel);
    s->_watchAdsOutcomeObj = outcome;
    s->_watchAdsOutcomeText = Label("Line", outcome);
    // The completed text is only the start of the line: the screen adds the reward, as in "Done:
    // 32 additional rewarded". The other two stand alone.
    s->_outcomeCompletedText = "Done";
    s->_outcomeSkippedText = "Skipped";
    s->_outcomeFailedText = "Failed";
  }

  void Populate() {
    Engine& e = *engine;
    // These holders outlive a change of scene. Creating them only when absent keeps a second load
    // from replacing the session, so a level raised by a restart is not set back to 3.
    if (!GameControl::_instance.Value()) {
      GameControl* gc = e.CreateObject("GameControl")->AddComponent<GameControl>();
      gc->gameLevel = 3;
      gc->SetDistance();
    }
    if (!ResourceData::control.Value()) e.CreateObject("ResourceData")->AddComponent<ResourceData>();
    if (!PerkManager::instance.Value()) e.CreateObject("PerkManager")->AddComponent<PerkManager>();
    e.CreateObject("ScoreManager")->AddComponent<ScoreManager>();
    GameObject* audio = e.CreateObject("AudioManager");
    audio->AddComponent<AudioManager>();
    audio->AddComponent<AudioSource>();

    GameObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    GameObject* hudObj = Node("HUD", canvas);
    hud = hudObj->AddComponent<UIPlayGUI>();
    hud->_distance = Label("Distance", hudObj);
    hud->_consumable = Label("DarkMatter", hudObj);
    hud->warpPercentage = Label("Warp", hudObj);
    hud->_gameMessageText = Label("Message", hudObj, false);
    GameObject* banner = Node("LevelBanner", hudObj, false);
    hud->_levelTextObj = banner;
    hud->_levelText = Label("Level", banner);
    hud->_healthSlider = Bar("Hull", hudObj);
    // The hull bar starts full, and the value is set without notifying its listeners.
    hud->_healthSlider->SetValueWithoutNotify(1);
    hud->_shieldSlider = Bar("Shield", hudObj, false);
    hud->_standardAmmoSlider = Bar("Primary", hudObj);
    hud->_specialAmmoSlider = Bar("Secondary", hudObj);
    // The component sits on the HUD and not on the panel it controls, so hiding the panel does not
    // switch off the component that must show it again. The hit flash below is arranged in the
    // same way.
    bossBar = hudObj->AddComponent<UIBossBar>();
    GameObject* bossPanel = Node("BossBar", hudObj, false);
    bossBar->_panel = bossPanel;
    bossBar->_healthBar = Bar("Health", bossPanel);
    hitFlash = hudObj->AddComponent<UIHitFlash>();
    GameObject* flash = Node("HitFlash", hudObj, false);
    hitFlash->_flash = flash->AddComponent<CanvasGroup>();

    // The end and pause screens are created active. The UI root hides those that do not belong to
    // the current state.
    GameObject* deadObj = Node("Dead", canvas);
    dead = deadObj->AddComponent<UIDeadGUI>();
    FillEnd(dead, deadObj);
    Button* r = MakeButton("Retry", deadObj);
    r->onClick.AddListener<&UIDeadGUI::OnButtonRestart>(dead);
    // The default button is the one Enter presses on an end screen.
    dead->_defaultButton = r;
    retry = r;

    GameObject* wonObj = Node("Won", canvas);
    won = wonObj->AddComponent<UIWonGUI>();
    FillEnd(won, wonObj);
    Button* n = MakeButton("Next", wonObj);
    n->onClick.AddListener<&UIWonGUI::OnButtonRestart>(won);
    won->_defaultButton = n;
    next = n;

    GameObject* pauseObj = Node("Pause", canvas);
    pause = pauseObj->AddComponent<UIPause>();
    Button* res = MakeButton("Resume", pauseObj);
    res->onClick.AddListener<&UIPause::OnButtonClickPause>(pause);
    resume = res;
    Button* m = MakeButton("Mute", pauseObj);
    m->onClick.AddListener<&UIPause::OnMuteButtonClick>(pause);
    mute = m;
    pause->_audioButtonImage = m->GetComponent<Image>();
    pause->_audioButtonText = m->GetGameObject()->GetComponentInChildren<Text>(true);
    // This is the scene's own look, which the first press compares when no sound choice has been
    // stored.
    pause->_audioButtonText->SetText("MUTE");
    pause->_muteColor = muteTint;
    pause->_unmuteColor = unmuteTint;

    Text* countdown = Label("Countdown", canvas, false);
    // The root is created after the screens and is handed only the countdown label.
    root = e.CreateObject("UI")->AddComponent<UI>();
    root->_countdownTimer = countdown;
  }
};

}  // namespace starvane::test
