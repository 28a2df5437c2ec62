/*
 * Drives the save status by hand and watches the notice that a small registered scene puts on
 * screen. Each status call must change the notice at once, before another frame runs, while its
 * disappearance needs frames to pass. Loading the scene again shows which states outlast the
 * scene: an unsaved failure does, a rewrite does not.
 */
#include <gtest/gtest.h>

#include "content/SaveNotice.h"
#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "progress/SaveStatus.h"

using namespace starvane;

namespace {

TEST(SaveNoticeTest, AFailedSaveShowsANoticeForAWhileAndAllSavedTakesItAway) {
  Engine engine(EngineConfig{});
  engine.RegisterScene("Notice", 0, [](SceneSetup& s) { s.Populate([] { content::AddSaveNotice(); }); });
  engine.LoadScene("Notice");
  engine.RunFrame(1.0 / 60);
  content::SaveNoticeLabel* notice = engine.FindObjectOfType<content::SaveNoticeLabel>();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(notice->_label);
  // The label's parent object is what gets switched on and off, so its own active flag is the one
  // to read.
  GameObject* label = notice->_label->GetTransform().Parent()->GetGameObject();
  EXPECT_FALSE(label->IsActiveSelf());

  SaveStatus::SaveFailed("create temporary file: Read-only file system");
  EXPECT_TRUE(label->IsActiveSelf());
  // The step that failed, before the colon, is dropped and only the reason reaches the player.
  EXPECT_EQ(notice->_label->Value(), "Progress could not be saved: Read-only file system");
  // Real time: it also goes while the game is paused.
  engine.SetTimeScale(0);
  // Still shown after 300 frames (5 s) and gone after 120 more (7 s), so the display time may be
  // tuned between those bounds.
  for (int i = 0; i < 5 * 60; ++i) engine.RunFrame(1.0 / 60);
  EXPECT_TRUE(label->IsActiveSelf());
  for (int i = 0; i < 2 * 60; ++i) engine.RunFrame(1.0 / 60);
  EXPECT_FALSE(label->IsActiveSelf());

  SaveStatus::SaveFailed("No space left on device");
  EXPECT_TRUE(label->IsActiveSelf());
  SaveStatus::AllSaved();
  EXPECT_FALSE(label->IsActiveSelf());
  // Saving everything hides the notice but leaves the count of the two failures so far.
  EXPECT_EQ(SaveStatus::failedSaves.Value(), 2);

  // A scene that starts while something is unsaved shows the notice at once.
  SaveStatus::SaveFailed("No space left on device");
  engine.LoadScene("Notice");
  engine.RunFrame(1.0 / 60);
  // Looked up again, since the earlier pointer belongs to the scene that was replaced.
  notice = engine.FindObjectOfType<content::SaveNoticeLabel>();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->_label->GetTransform().Parent()->GetGameObject()->IsActiveSelf());
}

}  // namespace

namespace {

// Files written again after they vanished: the player hears of it once, and it is no lasting
// state that a later scene shows again.
TEST(SaveNoticeTest, ProgressWrittenAgainShowsOnceForAWhile) {
  Engine engine(EngineConfig{});
  engine.RegisterScene("Notice", 0, [](SceneSetup& s) { s.Populate([] { content::AddSaveNotice(); }); });
  engine.LoadScene("Notice");
  engine.RunFrame(1.0 / 60);
  content::SaveNoticeLabel* notice = engine.FindObjectOfType<content::SaveNoticeLabel>();
  ASSERT_NE(notice, nullptr);
  GameObject* label = notice->_label->GetTransform().Parent()->GetGameObject();
  SaveStatus::Rewritten();
  EXPECT_TRUE(label->IsActiveSelf());
  EXPECT_EQ(notice->_label->Value(), SaveStatus::kRewrittenText);
  for (int i = 0; i < 7 * 60; ++i) engine.RunFrame(1.0 / 60);
  EXPECT_FALSE(label->IsActiveSelf());
  engine.LoadScene("Notice");
  engine.RunFrame(1.0 / 60);
  notice = engine.FindObjectOfType<content::SaveNoticeLabel>();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->_label->GetTransform().Parent()->GetGameObject()->IsActiveSelf());
  // Loading the scene again must not count as another rewrite.
  EXPECT_EQ(SaveStatus::rewrites.Value(), 1);
}

}  // namespace
