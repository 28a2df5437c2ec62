// The menu dialogs' titles measured with the real font, as the renderer lays them out: each fits
// inside its card with a margin on either side, upright and sideways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/TestWindow.h"
#include "e2e/MenuSession.h"
#include "platform/desktop/TextAtlas.h"
#include "platform/desktop/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

using namespace starvane;
using namespace starvane::testing;

namespace {

TEST(DialogTitlesTest, EveryDialogTitleKeepsClearOfItsCardsEdgesAtBothShapes) {
  std::string error;
  const WindowOptions defaults;
  // The font's texture needs a context.
  const std::unique_ptr<Window> window = OpenTestWindow(defaults.width, defaults.height, error);
  ASSERT_TRUE(window) << error;
  TextAtlas font;
  ASSERT_TRUE(font.Init(error)) << error;

  for (const glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(1280, 720)}) {
    MenuSession s(7);
    Input::Current()->SetScreenSize(screen.x, screen.y);
    ASSERT_TRUE(s.RunUntil([&] { return s.Scene() == "Hangar"; }, 10));
    GameObject* canvas = UIQuery::Find("DialogCanvas");
    ASSERT_NE(canvas, nullptr);
    int measured = 0;
    for (std::size_t i = 0; i < canvas->GetTransform().ChildCount(); ++i) {
      GameObject* dialog = canvas->GetTransform().Child(i)->GetGameObject();
      GameObject* card = dialog->FindChild("Card");
      GameObject* title = card ? card->FindChild("Title") : nullptr;
      if (!title) continue;
      const bool was = dialog->IsActiveSelf();
      dialog->SetActive(true);
      s.Frames(1);
      const Text* t = title->GetComponent<Text>();
      const float scale = canvas->GetComponent<Canvas>()->ScaleFactor();
      const float width = font.MeasureLine(t->Value(), t->FontSize() * scale, t->Bold());
      const UIRect& box = card->GetComponent<RectTransform>()->ScreenRect();
      // Centred: the same room on either side, at least 3 % of the screen's width.
      const float room = (box.Width() - width) / 2;
      EXPECT_GE(room, 0.03f * static_cast<float>(screen.x))
          << dialog->Name() << " \"" << t->Value() << "\" at " << screen.x << "x" << screen.y << ": " << width
          << " px in a card of " << box.Width();
      ++measured;
      dialog->SetActive(was);
    }
    EXPECT_GE(measured, 8) << "every dialog and first-time panel";
  }
}

}  // namespace
