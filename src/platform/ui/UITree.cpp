/*
 * Turns the laid-out UI into a flat list of the elements on show and prints that list as nested
 * JSON. A recursive walk from each canvas adds an element before its children and hands down the
 * path, the combined group alpha, the groups' interactable flag and the clip rectangle. Parents
 * refer to children by index into the list, which the JSON step follows from the depth 0 entries.
 * The canvases are fetched from the UI system before the walk, so the rectangles it reads are
 * current.
 */
#include "platform/ui/UITree.h"

#include <cstdio>

#include "platform/Json.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

namespace starvane {
namespace {

struct Walk {
  std::vector<UIWidget>& out;
  glm::vec2 screen;
};

const char* KindOf(const GameObject& go) {
  const char* kind = "panel";
  int rank = 0;  // the most telling component names the element
  for (Component* c : go.Components()) {
    const UIBehaviour* u = UIBehaviour::From(c);
    if (!u || !u->IsEnabled()) continue;
    struct Named {
      UIKind k;
      const char* name;
      int rank;
    };
    constexpr Named kNames[] = {{UIKind::Button, "button", 9},    {UIKind::Slider, "slider", 9},
                                {UIKind::InputField, "input", 9}, {UIKind::ScrollList, "scroll", 6},
                                {UIKind::Text, "text", 5},        {UIKind::Image, "image", 4},
                                {UIKind::Layout, "layout", 3},    {UIKind::Canvas, "canvas", 2}};
    // Only a strictly higher rank replaces the name, so an Image (4) with a Button (9) is a
    // "button" in either order, and of two equal ranks the first component wins.
    for (const Named& n : kNames)
      if (u->Kind() == n.k && n.rank > rank) {
        kind = n.name;
        rank = n.rank;
      }
  }
  return kind;
}

// The first enabled label below `go` on show, not looking into widgets of their own.
const Text* OwnLabelBelow(const GameObject& go) {
  const Transform& t = go.GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    const GameObject& child = *t.Child(i)->GetGameObject();
    if (!child.IsActiveSelf() || child.GetComponent<Selectable>()) continue;
    if (const Text* text = child.GetComponent<Text>(); text && text->IsEnabled()) return text;
    // Depth first: a label deep under an earlier child wins over one directly on a later sibling.
    if (const Text* deeper = OwnLabelBelow(child)) return deeper;
  }
  return nullptr;
}

std::string LabelOf(const GameObject& go) {
  if (const Text* t = go.GetComponent<Text>(); t && t->IsEnabled()) return t->Value();
  if (const InputField* f = go.GetComponent<InputField>()) return f->Value();
  // Only widgets borrow a label from below; a plain panel keeps an empty one, since its texts are
  // listed as elements themselves.
  if (go.GetComponent<Selectable>())
    if (const Text* t = OwnLabelBelow(go)) return t->Value();
  return {};
}

// Adds `go` and its visible subtree; false (and nothing added) when none of it can be seen.
bool Visit(Walk& w, const GameObject& go, const UIRect& parentRect, const std::string& parentPath, int depth,
           float alpha, bool groupInteractable, UIRect clip) {
  if (!go.IsActiveSelf()) return false;
  for (Component* c : go.Components())
    if (const UIBehaviour* u = UIBehaviour::From(c); u && u->IsEnabled() && u->Kind() == UIKind::CanvasGroup) {
      const auto* g = static_cast<const CanvasGroup*>(u);
      // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Once the product is 0 no child can
      // raise it, so the whole subtree is skipped.
      alpha *= g->Alpha();
      groupInteractable = groupInteractable && g->Interactable();
    }
  if (alpha <= 0) return false;

  const RectTransform* rt = go.GetComponent<RectTransform>();
  // The canvas object takes the full screen passed in, and an object without a RectTransform takes
  // its parent's rectangle.
  const UIRect rect = rt && depth > 0 ? rt->ScreenRect() : parentRect;
  // An index, not a reference, because adding descendants may reallocate the list. The path is
  // copied below for the same reason.
  const std::size_t at = w.out.size();
  {
    UIWidget widget;
    widget.name = go.Name();
    widget.path = parentPath.empty() ? std::string(go.Name()) : parentPath + "/" + std::string(go.Name());
    widget.kind = KindOf(go);
    widget.label = LabelOf(go);
    widget.rect = rect;
    widget.object = go.GetId();
    widget.depth = depth;
    for (Component* c : go.Components()) {
      const UIBehaviour* u = UIBehaviour::From(c);
      if (!u || !u->IsEnabled()) continue;
      if (u->Kind() == UIKind::Button || u->Kind() == UIKind::Slider || u->Kind() == UIKind::InputField) {
        const auto* sel = static_cast<const Selectable*>(u);
        widget.interactable = widget.interactable || (sel->IsUsable() && groupInteractable);
        if (u->Kind() == UIKind::Slider && !widget.value) widget.value = static_cast<const Slider*>(u)->Value();
      }
    }
    w.out.push_back(std::move(widget));
  }
  // `clip` is passed by value, so the narrowing reaches this subtree but not the siblings.
  if (go.GetComponent<ScrollList>()) clip = UIRect::Intersect(clip, rect);

  const std::string path = w.out[at].path;
  const Transform& t = go.GetTransform();
  std::vector<std::size_t> children;
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    // A child that is kept lands at the list's present end, followed by its descendants: with 5
    // entries, a child with two descendants takes 5 to 7 and the next child starts at 8.
    const std::size_t next = w.out.size();
    if (Visit(w, *t.Child(i)->GetGameObject(), rect, path, depth + 1, alpha, groupInteractable, clip))
      children.push_back(next);
  }
  const bool seen = !UIRect::Intersect(rect, clip).Empty();
  // Tested after the children, since a child may show outside its parent's rectangle. With no
  // child kept, this entry is the last one, so the resize removes it alone. A canvas stays even
  // when empty.
  if (!seen && children.empty() && depth > 0) {
    w.out.resize(at);
    return false;
  }
  w.out[at].children = std::move(children);
  return true;
}

void AppendRect(std::string& out, const UIRect& r, float screenHeight) {
  char buf[96];
  // Flips y to count from the top: on a screen 1080 high, a rectangle from y 100 to 300 is written
  // with y 780 and height 200.
  std::snprintf(buf, sizeof buf, "[%.0f, %.0f, %.0f, %.0f]", static_cast<double>(r.min.x),
                static_cast<double>(screenHeight - r.max.y), static_cast<double>(r.Width()),
                static_cast<double>(r.Height()));
  out += buf;
}

void AppendWidget(std::string& out, const std::vector<UIWidget>& all, std::size_t i, float screenHeight, int indent) {
  const UIWidget& w = all[i];
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  out += pad + "{\"name\": ";
  AppendJsonString(out, w.name);
  out += ", \"kind\": \"" + w.kind + "\", \"label\": ";
  AppendJsonString(out, w.label);
  out += ", \"rect\": ";
  AppendRect(out, w.rect, screenHeight);
  out += w.interactable ? ", \"interactable\": true" : ", \"interactable\": false";
  if (w.value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, ", \"value\": %.4g", static_cast<double>(*w.value));
    out += buf;
  }
  if (w.children.empty()) {
    out += ", \"children\": []}";
    return;
  }
  out += ", \"children\": [\n";
  for (std::size_t k = 0; k < w.children.size(); ++k) {
    AppendWidget(out, all, w.children[k], screenHeight, indent + 2);
    out += k + 1 < w.children.size() ? ",\n" : "\n";
  }
  out += pad + "]}";
}

}  // namespace

std::vector<UIWidget> VisibleWidgets() {
  std::vector<UIWidget> out;
  UISystem* ui = UISystem::Current();
  if (!ui) return out;
  const std::vector<UICanvasDraw>& canvases = ui->CanvasDraws();  // lays out first
  const glm::vec2 screen = Input::ScreenSize();
  Walk w{out, screen};
  const UIRect full{{0.0f, 0.0f}, screen};
  for (const UICanvasDraw& cd : canvases) {
    // The walk checks only each object's own active flag, so inactive ancestors of the canvas have
    // to be ruled out here.
    if (!cd.canvas || !cd.canvas->GetGameObject()->IsActiveInHierarchy()) continue;
    Visit(w, *cd.canvas->GetGameObject(), full, "", 0, 1.0f, true, full);
  }
  return out;
}

std::string VisibleWidgetsJson() {
  const std::vector<UIWidget> all = VisibleWidgets();
  const glm::vec2 screen = Input::ScreenSize();
  char head[96];
  std::snprintf(head, sizeof head, "{\"screen\": [%.0f, %.0f], \"widgets\": [", static_cast<double>(screen.x),
                static_cast<double>(screen.y));
  std::string out = head;
  bool first = true;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Deeper entries are written by their parents; starting from them too would print them twice.
    if (all[i].depth != 0) continue;
    out += first ? "\n" : ",\n";
    first = false;
    AppendWidget(out, all, i, screen.y, 2);
  }
  // With no canvas `first` is still true, and the array closes on the same line as "[]".
  out += first ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace starvane
