#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UIBehaviour.h"

namespace starvane {

class GameObject;

/// One visible element of the UI as a player sees it.
struct UIWidget {
  std::string name;                   ///< the scene object's name
  std::string path;                   ///< names from the canvas object down, joined by '/'
  std::string kind;                   ///< button, slider, input, text, image, scroll, layout, canvas or panel
  std::string label;                  ///< its text: a label's own, a field's, or a widget's first label below
  UIRect rect;                        ///< on screen, pixels, origin at the bottom-left, y up
  bool interactable = false;          ///< a widget that can be used now
  std::optional<float> value;         ///< a slider's value
  ObjectId object;                    ///< the scene object
  int depth = 0;                      ///< 0 for a canvas
  std::vector<std::size_t> children;  ///< indices of the visible children
};

/// The visible UI, canvas by canvas in draw order, each element before its children (depth
/// first, in sibling order: the order they are drawn in). Inactive objects, subtrees faded to
/// nothing by a canvas group and elements wholly off screen or scrolled out of sight (with nothing
/// visible below them) are left out. Lays the UI out first if it changed.
std::vector<UIWidget> VisibleWidgets();

/// The visible widget tree as JSON: {"screen": [w, h], "widgets": [...]}, nested by "children",
/// rectangles as [x, y, w, h] in pixels from the top-left corner (the way screenshots and
/// `tap X Y` count).
std::string VisibleWidgetsJson();

}  // namespace starvane
