/*
 * Provides the small builders that the menu screens are assembled from, and two components that
 * adapt a layout to the screen's shape. The builders go through Element, which creates the object
 * and applies its Placement, then add and style the graphics on top. OrientationReference sets the
 * canvas's reference resolution from the screen, while AspectPlacement reacts to the resulting
 * canvas size.
 */
#include "content/MenuWidgets.h"

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIStyle.h"

namespace starvane::content {

void Placement::ApplyTo(RectTransform& rt) const {
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetPivot(pivot);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
}

// Builders set the two placements just after adding the component: the first frame applies them again.
void AspectPlacement::OnEnable() {
  Apply();
  // The inverted value cannot equal the current revision, so the next Update applies again.
  // Without it, placements assigned after AddComponent would wait for the next resize.
  seenSizes_ = ~Canvas::SizeRevision();
}

// Only a layout that changed a canvas's size can change the shape.
void AspectPlacement::Update() {
  if (seenSizes_ != Canvas::SizeRevision()) Apply();
}

void AspectPlacement::Apply() {
  // Recorded before the early return, so an element without a canvas waits for the next size
  // change instead of searching its parents every frame.
  seenSizes_ = Canvas::SizeRevision();
  RectTransform* rt = GetComponent<RectTransform>();
  const Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>();
  if (!rt || !canvas) return;
  const glm::vec2 size = canvas->Size();
  (size.x > size.y ? landscape : portrait).ApplyTo(*rt);
}

void OrientationReference::OnEnable() {
  // No screen has a negative size, so enabling always gets past the comparison in Update.
  seenScreen_ = glm::vec2(-1.0f);
  Update();
}

void OrientationReference::Update() {
  const glm::vec2 screen = Input::ScreenSize();
  if (screen == seenScreen_) return;
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas) return;
  // Stored only once a canvas is found; until then each frame tries again. A square screen gets
  // the portrait reference.
  seenScreen_ = screen;
  canvas->SetReferenceResolution(screen.x > screen.y ? landscape : portrait);
}

GameObject* Element(GameObject* parent, std::string_view name, const Placement& at) {
  // Without a parent the object is created at the top level.
  GameObject* go = Engine::Get().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  at.ApplyTo(*go->AddComponent<RectTransform>());
  return go;
}

GameObject* Element(GameObject* parent, std::string_view name, const Placement& portrait, const Placement& landscape) {
  GameObject* go = Element(parent, name, portrait);
  auto* aspect = go->AddComponent<AspectPlacement>();
  aspect->portrait = portrait;
  aspect->landscape = landscape;
  return go;
}

Text* Label(GameObject* parent, std::string_view name, const Placement& at, std::string_view text, float size,
            bool bold, const glm::vec4& color, TextAlign align) {
  Text* t = Element(parent, name, at)->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetBold(bold);
  t->SetColor(color);
  t->SetAlignment(align);
  return t;
}

Image* Panel(GameObject* go) {
  Image* img = go->AddComponent<Image>();
  UIStyle::Panel(*img);
  return img;
}

namespace {
Button* MakeButton(GameObject* parent, std::string_view name, const Placement& at, std::string_view text,
                   float textSize, bool primary) {
  GameObject* go = Element(parent, name, at);
  Image* img = go->AddComponent<Image>();
  Button* b = go->AddComponent<Button>();
  b->SetTargetGraphic(img);
  if (primary)
    UIStyle::PrimaryButton(*img, *b);
  else
    UIStyle::SecondaryButton(*img, *b);
  // ButtonLabel finds this child by its name, so the two must stay the same.
  Label(go, "Label", Placement::Fill(12), text, textSize, true, primary ? UIStyle::kDarkText : UIStyle::kCyan);
  return b;
}
}  // namespace

Button* PrimaryButton(GameObject* parent, std::string_view name, const Placement& at, std::string_view text,
                      float textSize) {
  return MakeButton(parent, name, at, text, textSize, true);
}

Button* SecondaryButton(GameObject* parent, std::string_view name, const Placement& at, std::string_view text,
                        float textSize) {
  return MakeButton(parent, name, at, text, textSize, false);
}

Text* ButtonLabel(Button* button) {
  if (!button) return nullptr;
  GameObject* label = button->GetGameObject()->FindChild("Label");
  return label ? label->GetComponent<Text>() : nullptr;
}

Slider* Bar(GameObject* parent, std::string_view name, const Placement& at, const glm::vec4& fill) {
  GameObject* go = Element(parent, name, at);
  Image* bg = go->AddComponent<Image>();
  bg->SetColor(Rgb(0x050914, 0.9f));
  // Half the height gives round ends. The fill is inset by 6 and its radius is 6 smaller, so the
  // curves stay parallel: a bar 40 tall gets 20 and 14. This needs a fixed height above 12, not a
  // vertically stretched placement.
  bg->SetCornerRadius(at.size.y * 0.5f);
  bg->SetOutlineColor(Rgb(0x27E3F2, 0.35f));
  bg->SetOutlineWidth(2);
  bg->SetRaycastTarget(false);
  Slider* s = go->AddComponent<Slider>();
  s->SetTargetGraphic(bg);
  s->SetFillColor(fill);
  s->SetFillInset(6);
  s->SetFillCornerRadius(at.size.y * 0.5f - 6);
  return s;
}

}  // namespace starvane::content
