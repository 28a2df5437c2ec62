#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Selectable.h"

namespace starvane {

class Input;

/// What a draw item is.
enum class UIDrawKind : std::uint8_t {
  Rect,  ///< an Image: fill (or sprite tinted by the colour), rounded corners, outline
  Text,  ///< a label, or the text of an input field
  Fill   ///< the fill of a slider
};

/// One thing to draw, in screen pixels (origin bottom-left, y up). Items are in draw order: later
/// ones over earlier ones. Pointers stay valid until the next rebuild.
struct UIDrawItem {
  UIDrawKind kind = UIDrawKind::Rect;         ///< what it is
  UIRect rect;                                ///< where, pixels
  UIRect clip;                                ///< scissor, pixels (the screen when nothing clips)
  glm::vec4 color{1.0f};                      ///< final colour: pressed tint, disabled grey, group alpha applied
  glm::vec4 outlineColor{0.0f};               ///< Rect and Fill: outline colour
  float outlineWidth = 0;                     ///< Rect: outline width, pixels
  float cornerRadius = 0;                     ///< Rect and Fill: corner radius, pixels
  const std::string* sprite = nullptr;        ///< Rect: sprite name, empty for a plain fill (never null)
  const std::string* text = nullptr;          ///< Text: UTF-8 string (never null)
  float fontSize = 0;                         ///< Text: pixels
  float minFontSize = 0;                      ///< Text: smallest size the renderer may fit it down to
  TextAlign align = TextAlign::MiddleCenter;  ///< Text: placement
  bool bold = false;                          ///< Text: bold face
  bool wrap = true;                           ///< Text: wrap long lines
  int caretByte = -1;                         ///< Text: caret byte offset in a focused field, else -1
  bool raycast = false;                       ///< catches the pointer
  ObjectId object;                            ///< the scene object it belongs to
};

/// The items of one canvas.
struct UICanvasDraw {
  const Canvas* canvas = nullptr;  ///< the canvas
  float scale = 1;                 ///< pixels per canvas unit
  glm::vec2 size{0.0f};            ///< canvas size in canvas units
  std::size_t first = 0;           ///< first item in DrawItems()
  std::size_t count = 0;           ///< number of items
};

/// The UI system: lays out every canvas, keeps a flat list of what to draw (rebuilt only when a
/// widget, the hierarchy under a canvas or the screen size changed; the hierarchy is hashed only
/// after GameObject::StructureRevision moved) and routes the pointer: a
/// press and a release on the same usable widget by the same finger is a click, delivered to the
/// topmost element under the pointer that catches it, or the nearest widget above that element in
/// the hierarchy. Runs its frame step after the input system has read this frame's events.
class UISystem final : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;

  /// The UI system of the current engine, or nullptr.
  static UISystem* Current() { return current_; }
  /// Factor on every label's font size (larger text). A label that would no longer fit its
  /// rectangle is drawn at the largest size between its own and the scaled one that does.
  static void SetTextScale(float scale);
  static float TextScale();

  /// Routes this frame's pointer, wheel and typing, laying out first when there is any.
  void BeginFrame(Engine& engine) override;
  /// Lays out again if the frame changed the UI, when every frame is to be laid out.
  void EndFrame(Engine& engine) override;
  /// Whether every frame ends laid out (the default: game code and scripts may read the layout
  /// between frames). Off, the layout is made only when something asks for it (the renderer, a
  /// query, a touch or the wheel): a run nobody watches lays nothing out.
  void SetLayoutEachFrame(bool on) { layoutEachFrame_ = on; }
  /// Forgets pointer presses and the draw list of the scene going away.
  void SceneUnloading(Engine& engine, Scene& scene) override;

  /// Rebuilds the layout and the draw list when something changed; true when it did.
  bool Refresh();
  /// Everything to draw, all canvases, in draw order (refreshed first).
  const std::vector<UIDrawItem>& DrawItems();
  /// The canvases in draw order with their ranges of items (refreshed first).
  const std::vector<UICanvasDraw>& CanvasDraws();
  /// Number of rebuilds so far: a renderer can keep its own buffers while it stays the same.
  std::uint64_t Revision() const { return revision_; }
  /// Number of walks over the hierarchies under the canvases (diagnostics: only after a change).
  std::uint64_t StructureWalks() const { return walks_; }

  /// The topmost object under a screen point that catches the pointer, or nullptr.
  GameObject* Raycast(glm::vec2 screen) const;
  /// Whether the pointer was over a UI element at the start of this frame, before clicks ran.
  bool PointerOverUI();
  /// The widget (button, slider, field) that a press at `screen` would go to, or nullptr.
  Selectable* HandlerAt(glm::vec2 screen) const;
  /// A point of `area` where a press reaches `go`: its widget (the nearest button, slider or field
  /// at or above it), or for an element without one a place where nothing else lies over it. The
  /// centre when it is reachable, else the first reachable point of a grid over `area`; nothing
  /// when whatever lies on top covers all of it.
  std::optional<glm::vec2> ReachablePoint(GameObject* go, const UIRect& area) const;
  /// Movement in pixels after which a press in a scrolling list becomes a scroll.
  float DragThreshold() const { return dragThreshold_; }
  /// Sets the drag threshold in pixels.
  void SetDragThreshold(float px) { dragThreshold_ = px; }
  /// The widget and the scrolling list that a pointer landing on `hit` goes to (nearest above it).
  static void FindHandlers(GameObject* hit, Selectable** sel, ScrollList** scroll);

 private:
  // Whether `a` is drawn before `b` (both drawn).
  bool DrawnBefore(const GameObject* a, const GameObject* b) const;
  struct WalkState {
    UIRect clip;
    float alpha = 1;
    float scale = 1;
    bool interactable = true;
    bool raycast = true;
  };
  struct PointerState {
    std::int64_t finger = 0;
    bool used = false;
    Ref<Selectable> pressed;
    Ref<ScrollList> scroll;
    glm::vec2 start{0.0f};
    glm::vec2 last{0.0f};
    bool dragging = false;
    bool sliding = false;
  };

  // The UI components of one object, found in one pass.
  struct Parts {
    RectTransform* rt = nullptr;
    LayoutGroup* group = nullptr;  // enabled
    ScrollList* scroll = nullptr;  // enabled
    std::array<UIBehaviour*, 12> ui{};
    std::size_t count = 0;
  };

  glm::vec2 Screen() const;
  std::uint64_t StructureHash() const;
  void Rebuild();
  static void Scan(const GameObject* go, Parts& p);
  void Visit(GameObject* go, const Parts* known, const UIRect& parentRect, const UIRect* driven, float shiftY,
             WalkState st, bool root);
  UIRect ComputeRect(GameObject* go, const Parts& p, const UIRect& parentRect);
  glm::vec2 PreferredSize(GameObject* go, const Parts& p);
  glm::vec2 FitSize(GameObject* go, const LayoutGroup& group, glm::vec2 size);
  void Emit(const Graphic& g, const UIRect& rect, const WalkState& st);
  void EmitFill(const Slider& s, const UIRect& rect, const WalkState& st);
  void EmitField(const InputField& f, const UIRect& rect, const WalkState& st);
  void Push(UIDrawItem& item, const WalkState& st);

  void Route(const Input& input);
  PointerState* StateFor(std::int64_t finger, bool create);
  static void SlideTo(Slider& s, glm::vec2 screen);
  static void ScrollDrag(ScrollList& list, float pixels);

  static inline UISystem* current_ = nullptr;

  std::vector<UIDrawItem> items_;
  std::vector<UICanvasDraw> canvases_;
  std::vector<Canvas*> order_;
  std::vector<glm::vec2> prefs_;  // scratch stacks of the layout walk
  std::vector<UIRect> rects_;
  std::vector<Parts> parts_;
  std::uint64_t revision_ = 0;
  std::uint64_t seenChanges_ = ~0ull;
  std::uint64_t seenHash_ = 0;
  std::uint64_t seenStructure_ = ~0ull;
  mutable std::uint64_t walks_ = 0;
  glm::vec2 seenScreen_{-1.0f};
  std::uint64_t layoutId_ = 0;
  bool pointerOver_ = false;
  bool pointerOverKnown_ = false;  // a frame without touches works it out when asked
  bool layoutEachFrame_ = true;
  float dragThreshold_ = 16;
  std::array<PointerState, 10> pointers_{};
};

/// Class-wide UI queries and the headless helpers tests and bots use.
struct UIQuery {
  /// Whether the pointer is over any UI element that catches it (this frame, before clicks ran).
  static bool IsPointerOverUI();
  /// The topmost object under a screen point that catches the pointer, or nullptr.
  static GameObject* RaycastAt(glm::vec2 screen);
  /// An object by path from a root of the active or persistent scene ("Canvas/Panel/Play").
  static GameObject* Find(std::string_view path);
  /// Queues a tap on the element at `path` through the normal routing, at its centre or, when
  /// something lies over that, at a point of it a finger can reach: the finger goes down in the
  /// next frame and lifts (the click) in the one after. False, and nothing queued, when the
  /// element is not on screen or covered all over; false, with the tap queued all the same, when
  /// its widget is not usable.
  static bool Click(std::string_view path);
  /// Clicks the button (or focuses the field) at `path` at once, without the pointer; false when
  /// there is none or it is not usable.
  static bool ClickDirect(std::string_view path);
  /// The text of the label at `path` (its own, else its field's, else its first label below).
  static std::optional<std::string> LabelText(std::string_view path);
};

}  // namespace starvane
