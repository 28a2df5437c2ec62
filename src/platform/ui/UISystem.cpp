/*
 * Turns the live canvases into one flat list of draw items in window pixels, and uses that same
 * list to decide what a pointer hits. Refresh compares the change counter, the hierarchy and the
 * screen size with the last layout, and has Rebuild walk the canvases through Visit only when
 * something differs. Items are stored back to front, so hit tests read the list from its end.
 * Route then turns touches, wheel and typed text into presses, slides, scrolls and edits on the
 * widgets found that way. Hit tests read the list as it stands, so a caller refreshes first when
 * it needs the current layout. The UIQuery helpers at the end find objects by path and act on the
 * current system.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/StaticState.h"
#include "platform/input/Input.h"

namespace starvane {
namespace {

// Only compared for equality with the value seen at the last layout, so its size means nothing
// beyond "changed since then".
std::uint64_t gChanges = 0;
// Draw items hold pointers to strings; this one gives them a valid target when an item has no
// sprite or no text.
const std::string kEmpty;

// The running hash feeds into each step, so the result depends on the order of the values and not
// just on which values occur.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0x100000001b3ull;
}

// The generation is compared as well as the index, so ids that share an index but differ in
// generation do not match.
bool SameId(ObjectId a, ObjectId b) { return a.index == b.index && a.generation == b.generation; }

// Feeds ids, active flags and nesting into the hash, parents before children. An inactive object
// contributes only itself, so changes below it cause no new layout. The end marker separates
// shapes: A with children B and C gives A B end C end end, while C under B gives A B C end end
// end. Component changes are not hashed; they have to arrive through MarkUIDirty.
void HashTree(const GameObject* go, std::uint64_t& h) {
  const ObjectId id = go->GetId();
  h = Mix(h, (static_cast<std::uint64_t>(id.index) << 32) | id.generation);
  h = Mix(h, go->IsActiveSelf() ? 1 : 2);
  if (!go->IsActiveSelf()) return;
  const Transform& t = go->GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i) HashTree(t.Child(i)->GetGameObject(), h);
  h = Mix(h, 3);  // end of children, so moving a child up a level changes the hash
}

}  // namespace

void MarkUIDirty() { ++gChanges; }
std::uint64_t UIRevision() { return gChanges; }

namespace {
// A local static is built on first use, so the scale is ready even if asked for during static
// initialisation.
Resettable<float>& TextScaleState() {
  static Resettable<float> scale{1.0f};
  return scale;
}
}  // namespace

void UISystem::SetTextScale(float scale) {
  // Written as a negated comparison so that NaN, for which every comparison is false, falls back
  // to 1 along with zero and negative values.
  if (!(scale > 0)) scale = 1.0f;
  if (TextScaleState().Value() == scale) return;
  TextScaleState() = scale;
  MarkUIDirty();
}

float UISystem::TextScale() { return TextScaleState().Value(); }

// The vectors are reserved up front and later only cleared or shrunk, which keeps their capacity,
// so ordinary rebuilds need not allocate. The system constructed last becomes the current one.
UISystem::UISystem() {
  items_.reserve(1024);
  canvases_.reserve(16);
  order_.reserve(16);
  prefs_.reserve(1024);
  rects_.reserve(1024);
  parts_.reserve(512);
  current_ = this;
}

UISystem::~UISystem() {
  // Only the current system clears the pointer; destroying an older one must not unregister a
  // newer one.
  if (current_ == this) current_ = nullptr;
}

// Without an Input the screen is taken to be the reference resolution, so layout still works with
// no window behind it.
glm::vec2 UISystem::Screen() const {
  if (const Input* in = Input::Current()) return glm::vec2(in->ScreenSizePixels());
  return {1080.0f, 1920.0f};
}

// Layout

std::uint64_t UISystem::StructureHash() const {
  // Counts full hierarchy walks, the costly part of deciding whether a rebuild is due.
  ++walks_;
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const Canvas* c : Canvas::All()) HashTree(c->GetGameObject(), h);
  return h;
}

// Decides in two stages. If the counter, structure revision and screen all match, nothing is
// walked. If only the structure revision moved, the hash tells whether the change touched a
// canvas; an object spawned elsewhere in the scene leaves it equal and the old layout stays.
// Returns true only when the lists were rebuilt.
bool UISystem::Refresh() {
  const glm::vec2 screen = Screen();
  const std::uint64_t structure = GameObject::StructureRevision();
  if (gChanges == seenChanges_ && structure == seenStructure_ && screen == seenScreen_) return false;
  // Something moved in the hierarchy, maybe outside every canvas: the hash tells.
  const std::uint64_t hash = structure == seenStructure_ ? seenHash_ : StructureHash();
  // Stored before the second early return, so a structure change that did not concern the UI is
  // hashed once and not again on each later call.
  seenStructure_ = structure;
  if (gChanges == seenChanges_ && hash == seenHash_ && screen == seenScreen_) return false;
  Rebuild();
  // The layout's own bookkeeping (results, clamped scroll ranges) records no change.
  seenChanges_ = gChanges;
  seenHash_ = hash;
  seenScreen_ = screen;
  // Read again after the rebuild, so a revision that moved during the layout does not trigger
  // another hash walk.
  seenStructure_ = GameObject::StructureRevision();
  return true;
}

// The returned items point at strings inside the components, so they are to be used before those
// components change or go away, and not kept past the next rebuild.
const std::vector<UIDrawItem>& UISystem::DrawItems() {
  Refresh();
  return items_;
}

const std::vector<UICanvasDraw>& UISystem::CanvasDraws() {
  Refresh();
  return canvases_;
}

void UISystem::Rebuild() {
  items_.clear();
  canvases_.clear();
  order_.clear();
  prefs_.clear();
  rects_.clear();
  parts_.clear();
  // The new id ties the looks that widgets set during this walk to this layout: Visit passes it to
  // SetVisual and Emit passes it to Visual.
  ++layoutId_;
  ++revision_;
  const glm::vec2 screen = Screen();

  for (Canvas* c : Canvas::All()) {
    // A canvas inside another one is laid out as an ordinary element of the outer one.
    bool nested = false;
    // Only a canvas that is active and enabled counts as an outer one; under a disabled canvas the
    // inner one is still treated as a root.
    for (const Transform* t = c->GetTransform().Parent(); t && !nested; t = t->Parent())
      if (const Canvas* outer = t->GetGameObject()->GetComponent<Canvas>(); outer && outer->IsActiveAndEnabled())
        nested = true;
    if (!nested) order_.push_back(c);
  }
  // Insertion sort: stable, allocation-free, and there are only a few canvases.
  for (std::size_t i = 1; i < order_.size(); ++i)
    for (std::size_t j = i; j > 0 && order_[j - 1]->SortOrder() > order_[j]->SortOrder(); --j)
      std::swap(order_[j - 1], order_[j]);

  for (Canvas* c : order_) {
    const float scale = c->ScaleFor(screen);
    // Layout runs in canvas units: a 2160x3840 window at scale 2 gives a canvas of 1080x1920.
    const glm::vec2 size = screen / scale;
    c->SetLayoutResult(scale, size);
    UICanvasDraw draw;
    draw.canvas = c;
    draw.scale = scale;
    draw.size = size;
    // Each canvas owns a contiguous run of items_. If the first canvas emits 5 items, the second
    // starts at 5, and its count is whatever its walk adds.
    draw.first = items_.size();
    WalkState st;
    // The clip is kept in window pixels while the rectangles passed down are in canvas units, so
    // anything meeting the clip must be scaled first.
    st.clip = UIRect{{0.0f, 0.0f}, screen};
    st.scale = scale;
    Visit(c->GetGameObject(), nullptr, UIRect{{0.0f, 0.0f}, size}, nullptr, 0, st, true);
    draw.count = items_.size() - draw.first;
    canvases_.push_back(draw);
  }
}

// Collects in one pass what the layout needs from an object. The first match of a kind wins; a
// layout group or scroll list must be enabled to be picked, whereas a RectTransform is taken
// either way. The bound on p.ui guards its fixed array.
void UISystem::Scan(const GameObject* go, Parts& p) {
  for (Component* c : go->Components()) {
    UIBehaviour* u = UIBehaviour::From(c);
    if (!u) continue;
    if (p.count < p.ui.size()) p.ui[p.count++] = u;
    switch (u->Kind()) {
      case UIKind::RectTransform:
        if (!p.rt) p.rt = static_cast<RectTransform*>(u);
        break;
      case UIKind::Layout:
        if (!p.group && u->IsEnabled()) p.group = static_cast<LayoutGroup*>(u);
        break;
      case UIKind::ScrollList:
        if (!p.scroll && u->IsEnabled()) p.scroll = static_cast<ScrollList*>(u);
        break;
      default:
        break;
    }
  }
}

// Measures the children with the group and replaces only the fitted axis: with size (400, 0), fit
// axis 1 and content (380, 250) the result is (400, 250). prefs_ serves as a stack shared by
// nested calls, each using the part above its own base and cutting back to it before returning.
glm::vec2 UISystem::FitSize(GameObject* go, const LayoutGroup& group, glm::vec2 size) {
  const std::size_t base = prefs_.size();
  const Transform& t = go->GetTransform();
  for (std::size_t i = 0; i < t.ChildCount(); ++i) {
    GameObject* child = t.Child(i)->GetGameObject();
    if (!child->IsActiveSelf()) continue;
    Parts cp;
    Scan(child, cp);
    if (!cp.rt || cp.rt->IgnoreLayout()) continue;
    // Kept in a local first, since the call may itself push and pop on prefs_; the value goes on
    // the stack only once the nested measuring has finished.
    const glm::vec2 pref = PreferredSize(child, cp);
    prefs_.push_back(pref);
  }
  // The pointer is formed after the loop because pushing may have moved the vector's storage; only
  // the index base stays valid throughout.
  const glm::vec2 content = group.ContentSize(prefs_.data() + base, prefs_.size() - base, size.x);
  prefs_.resize(base);
  size[group.FitAxis()] = content[group.FitAxis()];
  return size;
}

// Calls FitSize, which calls back here for each child, so nested fitting groups are measured from
// the innermost outwards.
glm::vec2 UISystem::PreferredSize(GameObject* go, const Parts& p) {
  glm::vec2 pref = p.rt ? p.rt->SizeDelta() : glm::vec2(0.0f);
  if (p.group && p.group->FitToContent()) pref = FitSize(go, *p.group, pref);
  return pref;
}

// An object without a RectTransform takes its parent's rectangle. A fitting group is computed
// twice: the first pass yields the size the content is measured against, the second places the
// rectangle with the fitted size.
UIRect UISystem::ComputeRect(GameObject* go, const Parts& p, const UIRect& parentRect) {
  if (!p.rt) return parentRect;
  UIRect r = p.rt->Compute(parentRect);
  if (p.group && p.group->FitToContent()) r = p.rt->Compute(parentRect, FitSize(go, *p.group, r.Size()));
  return r;
}

// Dropped items are also absent from hit tests and from UIQuery::Click, so what lies outside its
// clip cannot be pressed.
void UISystem::Push(UIDrawItem& item, const WalkState& st) {
  item.clip = st.clip;
  if (UIRect::Intersect(item.rect, item.clip).Empty()) return;  // scrolled or moved out of sight
  items_.push_back(item);
}

void UISystem::Emit(const Graphic& g, const UIRect& rect, const WalkState& st) {
  const VisualState v = g.Visual(layoutId_);
  UIDrawItem item;
  item.rect = rect.Scaled(st.scale);
  item.color = g.Shade(g.Color(), v);
  item.color.a *= st.alpha;
  // A single ancestor group that does not block raycasts is enough to make the graphic transparent
  // to the pointer.
  item.raycast = g.RaycastTarget() && st.raycast;
  item.object = g.GetGameObject()->GetId();
  item.sprite = &kEmpty;
  item.text = &kEmpty;
  if (g.Kind() == UIKind::Image) {
    const auto& img = static_cast<const Image&>(g);
    item.kind = UIDrawKind::Rect;
    item.sprite = &img.Sprite();
    item.cornerRadius = img.CornerRadius() * st.scale;
    item.outlineWidth = img.OutlineWidth() * st.scale;
    item.outlineColor = g.Shade(img.OutlineColor(), v);
    item.outlineColor.a *= st.alpha;
  } else if (g.Kind() == UIKind::Text) {
    const auto& txt = static_cast<const Text&>(g);
    item.kind = UIDrawKind::Text;
    item.text = &txt.Value();
    item.minFontSize = txt.FontSize() * st.scale;
    // The user's text scale applies here only, while the minimum keeps the unscaled size: font 40
    // at canvas scale 0.5 gives a minimum of 20, and a text scale of 1.5 asks for 30.
    item.fontSize = item.minFontSize * TextScale();
    item.align = txt.Alignment();
    item.bold = txt.Bold();
    item.wrap = txt.Wrap();
  } else {
    return;
  }
  Push(item, st);
}

void UISystem::EmitFill(const Slider& s, const UIRect& rect, const WalkState& st) {
  if (s.Value() <= 0) return;
  const float inset = s.FillInset();
  UIRect r{rect.min + glm::vec2(inset), rect.max - glm::vec2(inset)};
  if (r.Empty()) return;
  // The value scales the width left after the inset: a bar from 0 to 200 with inset 10 runs from
  // 10 to 190, so a value of 0.5 ends the fill at 10 + 90 = 100.
  r.max.x = r.min.x + r.Width() * s.Value();
  UIDrawItem item;
  item.kind = UIDrawKind::Fill;
  item.rect = r.Scaled(st.scale);
  item.color = s.FillColor();
  item.color.a *= st.alpha;
  item.cornerRadius = s.FillCornerRadius() * st.scale;
  item.sprite = &kEmpty;
  item.text = &kEmpty;
  item.object = s.GetGameObject()->GetId();
  Push(item, st);
}

void UISystem::EmitField(const InputField& f, const UIRect& rect, const WalkState& st) {
  const bool empty = f.Value().empty();
  UIRect r{rect.min + glm::vec2(f.TextInset(), 0.0f), rect.max - glm::vec2(f.TextInset(), 0.0f)};
  UIDrawItem item;
  item.kind = UIDrawKind::Text;
  item.rect = r.Scaled(st.scale);
  item.color = empty ? f.PlaceholderColor() : f.TextColor();
  item.color.a *= st.alpha;
  item.sprite = &kEmpty;
  item.text = empty ? &f.Placeholder() : &f.Value();
  item.fontSize = f.FontSize() * st.scale;
  item.minFontSize = item.fontSize;
  item.align = TextAlign::MiddleLeft;
  item.wrap = false;
  // -1 means no caret. An empty field puts it at byte 0, because the text on show is then the
  // placeholder and not the value.
  item.caretByte = f.IsFocused() ? (empty ? 0 : static_cast<int>(f.CaretByte())) : -1;
  item.object = f.GetGameObject()->GetId();
  Push(item, st);
}

// Lays out one object, emits its items, then visits its children. `known` spares a second scan
// when the parent has already done one, `driven` is a rectangle the parent decided, and `shiftY`
// is the scroll offset. The state is passed by value, so alpha, clip and flags changed here reach
// the descendants but not the siblings.
void UISystem::Visit(GameObject* go, const Parts* known, const UIRect& parentRect, const UIRect* driven, float shiftY,
                     WalkState st, bool root) {
  if (!go->IsActiveSelf()) return;
  Parts p;
  if (known)
    p = *known;
  else
    Scan(go, p);

  const Slider* slider = nullptr;
  const InputField* field = nullptr;
  // Runs before the graphics are emitted, because Emit reads the look that a widget on this object
  // sets here.
  for (std::size_t i = 0; i < p.count; ++i) {
    UIBehaviour* u = p.ui[i];
    if (!u->IsEnabled()) continue;
    const UIKind k = u->Kind();
    if (k == UIKind::CanvasGroup) {
      const auto* cg = static_cast<const CanvasGroup*>(u);
      // Groups multiply down the tree: 0.5 inside 0.5 leaves 0.25.
      st.alpha *= cg->Alpha();
      st.interactable = st.interactable && cg->Interactable();
      st.raycast = st.raycast && cg->BlocksRaycasts();
    } else if (k == UIKind::Button || k == UIKind::Slider || k == UIKind::InputField) {
      // The widget sets the look of its target graphic for this layout.
      auto* sel = static_cast<Selectable*>(u);
      VisualState v = VisualState::Normal;
      if (sel->ShowsDisabled() && !(sel->Interactable() && st.interactable))
        v = VisualState::Disabled;
      else if (sel->IsPressed())
        v = VisualState::Pressed;
      if (Graphic* tg = sel->TargetGraphic()) tg->SetVisual(v, sel->PressedTint(), sel->DisabledColor(), layoutId_);
      if (k == UIKind::Slider && !slider) slider = static_cast<const Slider*>(sel);
      if (k == UIKind::InputField && !field) field = static_cast<const InputField*>(sel);
    }
  }

  UIRect rect;
  if (root)
    rect = parentRect;
  else if (driven)
    rect = *driven;
  else
    rect = ComputeRect(go, p, parentRect);
  // y points up, so a positive offset lifts the content. Children are placed against the shifted
  // rectangle and so move along without a shift of their own.
  rect.min.y += shiftY;
  rect.max.y += shiftY;
  if (p.rt) p.rt->SetLayoutResult(rect, st.scale);

  // Own graphics come first, then the fill, the field text and finally the children, which puts
  // children on top for both drawing and hit tests.
  for (std::size_t i = 0; i < p.count; ++i) {
    const UIBehaviour* u = p.ui[i];
    if ((u->Kind() == UIKind::Image || u->Kind() == UIKind::Text) && u->IsEnabled())
      Emit(*static_cast<const Graphic*>(u), rect, st);
  }
  if (slider) EmitFill(*slider, rect, st);
  if (field) EmitField(*field, rect, st);

  const Transform& t = go->GetTransform();
  const std::size_t n = t.ChildCount();
  if (n == 0) return;

  // The scrolled content is the named child, else the first child with a RectTransform; its
  // rectangle is worked out once here (for the scroll range) and handed down.
  GameObject* content = nullptr;
  Parts contentParts;
  UIRect contentRect;
  float contentShift = 0;
  if (ScrollList* scroll = p.scroll) {
    const RectTransform* named = scroll->Content();
    // Only direct children are considered; if the named content is not among them, nothing is
    // shifted.
    for (std::size_t i = 0; i < n && !content; ++i) {
      GameObject* child = t.Child(i)->GetGameObject();
      contentParts = Parts{};
      Scan(child, contentParts);
      if (contentParts.rt && (named ? contentParts.rt == named : true)) content = child;
    }
    if (content) {
      contentRect = ComputeRect(content, contentParts, rect);
      // Has to precede reading the offset, since it clamps it: content 1500 high in a viewport of
      // 600 gives a range of 900, so an offset of 1000 becomes 900.
      scroll->SetRange(contentRect.Height() - rect.Height());
      contentShift = scroll->Offset();
    }
    // Narrowed only after this object's own items were emitted, so the list's background keeps the
    // outer clip and just its descendants are cut to the viewport.
    st.clip = UIRect::Intersect(st.clip, rect.Scaled(st.scale));
  }

  // With a layout group, each child is scanned once: for its preferred size and for its visit.
  const std::size_t rbase = rects_.size();
  const std::size_t pbase = parts_.size();
  if (p.group) {
    const std::size_t base = prefs_.size();
    for (std::size_t i = 0; i < n; ++i) {
      GameObject* child = t.Child(i)->GetGameObject();
      // Every child gets an entry, even an inactive one, so that parts_[pbase + i] always belongs
      // to child i.
      parts_.emplace_back();
      if (!child->IsActiveSelf()) continue;
      // The reference survives the PreferredSize call because measuring scans into local Parts and
      // grows only prefs_.
      Parts& cp = parts_.back();
      Scan(child, cp);
      if (!cp.rt || cp.rt->IgnoreLayout()) continue;
      const glm::vec2 pref = PreferredSize(child, cp);
      prefs_.push_back(pref);
    }
    const std::size_t count = prefs_.size() - base;
    rects_.resize(rbase + count);
    p.group->Arrange(rect, prefs_.data() + base, count, rects_.data() + rbase);
    prefs_.resize(base);
  }
  // Counts arranged children only, unlike i. The loop below must skip exactly the children the
  // loop above skipped, or rectangles would go to the wrong child.
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* child = t.Child(i)->GetGameObject();
    if (!child->IsActiveSelf()) continue;
    const float shift = child == content ? contentShift : 0.0f;
    if (p.group) {
      const Parts cp = parts_[pbase + i];  // a copy: deeper visits may grow the scratch
      if (cp.rt && !cp.rt->IgnoreLayout()) {
        // Copied, since visiting the child may resize rects_ and move its storage.
        const UIRect dr = rects_[rbase + k++];
        Visit(child, &cp, rect, &dr, shift, st, false);
      } else {
        Visit(child, &cp, rect, child == content ? &contentRect : nullptr, shift, st, false);
      }
    } else if (child == content) {
      Visit(child, &contentParts, rect, &contentRect, shift, st, false);
    } else {
      Visit(child, nullptr, rect, nullptr, shift, st, false);
    }
  }
  rects_.resize(rbase);
  parts_.resize(pbase);
}

// Pointer

GameObject* UISystem::Raycast(glm::vec2 screen) const {
  // From the last item to the first, so the topmost one wins. Both the clip and the rectangle must
  // contain the point, and an item whose object no longer resolves is passed over.
  for (std::size_t i = items_.size(); i-- > 0;) {
    const UIDrawItem& it = items_[i];
    if (!it.raycast || !it.clip.Contains(screen) || !it.rect.Contains(screen)) continue;
    if (auto* go = static_cast<GameObject*>(ObjectRegistry::Resolve(it.object))) return go;
  }
  return nullptr;
}

// Walks from the hit object up through its parents and keeps the nearest enabled widget and the
// nearest enabled list, which may sit on different objects. The walk ends after the first object
// with a canvas. Usability is not checked, so a greyed-out button still hides a widget further up.
void UISystem::FindHandlers(GameObject* hit, Selectable** sel, ScrollList** scroll) {
  *sel = nullptr;
  *scroll = nullptr;
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    GameObject* go = t->GetGameObject();
    for (Component* c : go->Components()) {
      if (!c->IsEnabled()) continue;
      if (!*sel)
        if (auto* s = FastCast<Selectable>(c)) *sel = s;
      if (!*scroll)
        if (auto* s = FastCast<ScrollList>(c)) *scroll = s;
    }
    if (go->GetComponent<Canvas>()) break;
  }
}

Selectable* UISystem::HandlerAt(glm::vec2 screen) const {
  Selectable* sel = nullptr;
  ScrollList* scroll = nullptr;
  FindHandlers(Raycast(screen), &sel, &scroll);
  return sel;
}

// Compares the first item of `a` with the last item of `b`, as one object can emit several. The
// list size stands for "not found", and the result is false when either has no item.
bool UISystem::DrawnBefore(const GameObject* a, const GameObject* b) const {
  std::size_t first = items_.size(), last = items_.size();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (first == items_.size() && SameId(items_[i].object, a->GetId())) first = i;
    if (SameId(items_[i].object, b->GetId())) last = i;
  }
  return first < items_.size() && last < items_.size() && first < last;
}

std::optional<glm::vec2> UISystem::ReachablePoint(GameObject* go, const UIRect& area) const {
  if (!go || area.Width() <= 0 || area.Height() <= 0) return std::nullopt;
  Selectable* target = nullptr;
  ScrollList* scroll = nullptr;
  // Resolves to the widget that would take the click, so a label inside a button counts as reached
  // wherever that button is.
  FindHandlers(go, &target, &scroll);
  const auto reaches = [&](glm::vec2 p) {
    GameObject* hit = Raycast(p);
    if (target) {
      Selectable* sel = nullptr;
      FindHandlers(hit, &sel, &scroll);
      return sel == target;
    }
    // An element without a widget is reached where nothing lies over it: what catches the
    // pointer there is itself, a child of it, its own background or something drawn before it.
    if (!hit) return true;
    for (Transform* t = &hit->GetTransform(); t; t = t->Parent())
      if (t->GetGameObject() == go) return true;
    for (Transform* t = &go->GetTransform(); t; t = t->Parent())
      if (t->GetGameObject() == hit) return true;
    return DrawnBefore(hit, go);
  };
  if (reaches(area.Center())) return area.Center();
  // Cell centres of a grid, so a point never sits on the area's edge.
  constexpr int kCells = 8;
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) {
      // For an area from 0 to 80 the columns fall at 5, 15 and so on up to 75.
      const glm::vec2 p = area.min + (glm::vec2(x, y) + 0.5f) / static_cast<float>(kCells) * (area.max - area.min);
      if (reaches(p)) return p;
    }
  return std::nullopt;
}

void UISystem::SlideTo(Slider& s, glm::vec2 screen) {
  const RectTransform* rt = s.GetComponent<RectTransform>();
  if (!rt || rt->ScreenRect().Width() <= 0) return;
  const UIRect& r = rt->ScreenRect();
  // Both values are in window pixels: a bar from 100 to 300 touched at 150 gives 0.25. Touches
  // beyond the ends are clamped by SetValue.
  s.SetValue((screen.x - r.min.x) / r.Width());
}

void UISystem::ScrollDrag(ScrollList& list, float pixels) {
  const RectTransform* rt = list.GetComponent<RectTransform>();
  // Derives the canvas scale from the last layout's two rectangles: 540 pixels for 1080 units is
  // 0.5, so a drag of 30 pixels scrolls 60 units.
  const float scale = rt && rt->Rect().Width() > 0 ? rt->ScreenRect().Width() / rt->Rect().Width() : 1.0f;
  list.ScrollBy(pixels / scale);
}

// Slots are limited. When all are taken the result is nullptr, and a touch that got no slot at its
// start is ignored until it ends.
UISystem::PointerState* UISystem::StateFor(std::int64_t finger, bool create) {
  for (PointerState& p : pointers_)
    if (p.used && p.finger == finger) return &p;
  if (!create) return nullptr;
  for (PointerState& p : pointers_)
    if (!p.used) {
      p = PointerState{};
      p.used = true;
      p.finger = finger;
      return &p;
    }
  return nullptr;
}

void UISystem::Route(const Input& input) {
  // Text typed this frame reaches the field that had the focus, before a press elsewhere in the
  // same frame ends the edit; without one, the field a press of this frame focuses.
  InputField* typingInto = InputField::Focused();
  if (typingInto && !input.Typed().empty()) typingInto->ApplyTyped(input.Typed());
  const Touch* touches = input.Touches();
  for (int i = 0; i < input.Count(); ++i) {
    const Touch& t = touches[i];
    switch (t.phase) {
      case TouchPhase::Began: {
        PointerState* ps = StateFor(t.fingerId, true);
        if (!ps) break;
        Selectable* sel = nullptr;
        ScrollList* scroll = nullptr;
        FindHandlers(Raycast(t.position), &sel, &scroll);
        // A press anywhere but on the focused field ends its edit.
        if (InputField* f = InputField::Focused(); f && f != sel) f->Unfocus();
        ps->start = ps->last = t.position;
        ps->scroll = Ref<ScrollList>(scroll);
        // An unusable widget is not pressed, but the list was recorded above, so a drag that
        // starts on it still scrolls.
        if (sel && sel->IsUsable()) {
          ps->pressed = Ref<Selectable>(sel);
          sel->SetPressed(true);
          if (auto* s = FastCast<Slider>(sel)) {
            ps->sliding = true;
            SlideTo(*s, t.position);
          }
        }
        break;
      }
      case TouchPhase::Moved: {
        PointerState* ps = StateFor(t.fingerId, false);
        if (!ps) break;
        Selectable* pressed = ps->pressed.Get();
        // A slide keeps the gesture to its end, so dragging a slider inside a list never scrolls
        // that list.
        if (ps->sliding) {
          if (auto* s = FastCast<Slider>(pressed); s && s->IsUsable()) SlideTo(*s, t.position);
        } else {
          ScrollList* scroll = ps->scroll.Get();
          // Measured from the start of the touch, in pixels; below the threshold the movement
          // still counts as a click. Once set, dragging lasts until the touch ends.
          if (scroll && !ps->dragging && glm::length(t.position - ps->start) > dragThreshold_) {
            ps->dragging = true;  // the list takes the gesture; the button under it gets no click
            if (pressed) pressed->SetPressed(false);
            ps->pressed.Reset();
            pressed = nullptr;
          }
          if (ps->dragging && scroll) {
            ScrollDrag(*scroll, t.position.y - ps->last.y);
          } else if (pressed) {
            // The pressed look goes when the pointer leaves the widget and returns when it comes
            // back.
            pressed->SetPressed(HandlerAt(t.position) == pressed);
          }
        }
        // Updated on moves below the threshold too, so the list starts from the latest movement
        // and does not jump by the whole distance since the press.
        ps->last = t.position;
        break;
      }
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        PointerState* ps = StateFor(t.fingerId, false);
        if (!ps) break;
        // Taken out of the slot, which is freed before any listener runs.
        Selectable* pressed = ps->pressed.Get();
        const bool sliding = ps->sliding;
        if (t.phase == TouchPhase::Ended) {
          // The lift can carry the last bit of movement.
          if (auto* s = FastCast<Slider>(pressed); sliding && s && s->IsUsable()) SlideTo(*s, t.position);
          if (ScrollList* scroll = ps->scroll.Get(); scroll && ps->dragging)
            ScrollDrag(*scroll, t.position.y - ps->last.y);
        }
        *ps = PointerState{};
        if (!pressed) break;
        pressed->SetPressed(false);
        // Usability is checked again, as the widget may have been disabled since the press. A
        // cancelled touch or a slide never clicks.
        if (t.phase != TouchPhase::Ended || sliding || !pressed->IsUsable()) break;
        if (HandlerAt(t.position) != pressed) break;  // released somewhere else: no click
        if (auto* b = FastCast<Button>(pressed))
          b->Press();
        else if (auto* f = FastCast<InputField>(pressed))
          f->Focus();
        break;
      }
      case TouchPhase::Stationary:
        break;
    }
  }

  if (const float wheel = input.Wheel(); wheel != 0) {
    Selectable* sel = nullptr;
    ScrollList* scroll = nullptr;
    FindHandlers(Raycast(input.Pointer()), &sel, &scroll);
    // A positive wheel value lowers the offset, towards the top: one notch with a step of 90 takes
    // 90 units off.
    if (scroll) scroll->ScrollBy(-wheel * scroll->WheelStep());
  }

  if (InputField* f = InputField::Focused()) {
    // Only when no field had the focus at the start of the call; otherwise the same text would be
    // applied twice.
    if (!typingInto && !input.Typed().empty()) f->ApplyTyped(input.Typed());
    if (input.WentDown(Key::Escape)) f->Unfocus();
  }
}

void UISystem::BeginFrame(Engine& engine) {
  Input* input = Input::Current();
  // Must come before any read of the input, so that touches and wheel belong to this frame.
  if (input) input->EnsureFrame(engine);
  pointerOverKnown_ = false;
  if (!input) {
    if (layoutEachFrame_) Refresh();
    pointerOver_ = false;
    pointerOverKnown_ = true;
    return;
  }
  // Without a touch or the wheel nothing here needs the layout: no click can run.
  if (layoutEachFrame_ || input->Count() > 0 || input->Wheel() != 0) {
    Refresh();
    // Answered before any click runs, so a click that hides its panel still counts as "on the UI".
    pointerOver_ = Raycast(input->Pointer()) != nullptr;
    pointerOverKnown_ = true;
  }
  Route(*input);
}

// Worked out at most once per frame: the first answer is kept, even if the layout changes later in
// the frame.
bool UISystem::PointerOverUI() {
  if (!pointerOverKnown_) {
    const Input* input = Input::Current();
    Refresh();
    pointerOver_ = input && Raycast(input->Pointer()) != nullptr;
    pointerOverKnown_ = true;
  }
  return pointerOver_;
}

void UISystem::EndFrame(Engine&) {
  if (layoutEachFrame_) Refresh();
}

// The items point into components that may be about to go, so the lists are emptied and gestures
// forgotten. Marking the UI dirty is needed as well; without it Refresh could find nothing changed
// and leave the lists empty.
void UISystem::SceneUnloading(Engine&, Scene&) {
  for (PointerState& p : pointers_) p = PointerState{};
  items_.clear();
  canvases_.clear();
  MarkUIDirty();
}

// Class-wide helpers

bool UIQuery::IsPointerOverUI() {
  UISystem* ui = UISystem::Current();
  return ui && ui->PointerOverUI();
}

GameObject* UIQuery::RaycastAt(glm::vec2 screen) {
  UISystem* ui = UISystem::Current();
  if (!ui) return nullptr;
  // Raycast reads the list as it stands, so pending changes have to be laid out first.
  ui->Refresh();
  return ui->Raycast(screen);
}

// Splits off the first name: "Menu/Play/Label" looks for a root "Menu" and then for "Play/Label"
// below it. The active scene is searched before the persistent one, and a matching root without
// the rest of the path does not stop the search.
GameObject* UIQuery::Find(std::string_view path) {
  if (!Engine::Exists() || path.empty()) return nullptr;
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  // npos is handled separately because npos + 1 wraps to 0, which would make the rest the whole
  // path again.
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  Engine& e = Engine::Get();
  for (Scene* s : {&e.ActiveScene(), &e.PersistentScene()})
    for (GameObject* root : s->Roots()) {
      if (root->Name() != head) continue;
      if (rest.empty()) return root;
      if (GameObject* g = root->FindChild(rest)) return g;
    }
  return nullptr;
}

// Taps a visible point of the object through scripted input, taking the same route as a finger.
// Fails without a tap if the object is inactive, has no item of its own or is covered. True means
// that a tap was made and the widget is usable; it does not report that a listener ran.
bool UIQuery::Click(std::string_view path) {
  UISystem* ui = UISystem::Current();
  GameObject* go = Find(path);
  if (!ui || !go || !go->IsActiveInHierarchy()) return false;
  const std::vector<UIDrawItem>& items = ui->DrawItems();
  const UIDrawItem* mine = nullptr;
  for (const UIDrawItem& it : items)
    if (SameId(it.object, go->GetId())) {
      mine = &it;
      break;
    }
  if (!mine) return false;
  const std::optional<glm::vec2> at = ui->ReachablePoint(go, UIRect::Intersect(mine->rect, mine->clip));
  if (!at) return false;
  ScriptedInput::Tap(*at);
  Selectable* target = nullptr;
  ScrollList* scroll = nullptr;
  UISystem::FindHandlers(go, &target, &scroll);
  return target && target->IsUsable();
}

// Skips layout, hit test and pointer, so it works on covered or scrolled-out widgets. It looks
// only at the named object itself, not at its parents.
bool UIQuery::ClickDirect(std::string_view path) {
  GameObject* go = Find(path);
  if (!go) return false;
  if (Button* b = go->GetComponent<Button>()) return b->Press();
  if (InputField* f = go->GetComponent<InputField>()) return f->Focus();
  return false;
}

// Tries the object's own text, then its field's value, then a text below it. nullopt means no
// object or no label, as distinct from an empty string.
std::optional<std::string> UIQuery::LabelText(std::string_view path) {
  GameObject* go = Find(path);
  if (!go) return std::nullopt;
  if (const Text* t = go->GetComponent<Text>()) return t->Value();
  if (const InputField* f = go->GetComponent<InputField>()) return f->Value();
  if (const Text* t = go->GetComponentInChildren<Text>(true)) return t->Value();
  return std::nullopt;
}

}  // namespace starvane
