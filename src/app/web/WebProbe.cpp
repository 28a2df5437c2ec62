#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/GameControl.h"
#include "levels/Lanes.h"
#include "platform/core/Engine.h"
#include "platform/ui/UITree.h"
#include "progress/ResourceData.h"
#include "ships/FriendlyEntity.h"
#include "tools/Report.h"
#include "tools/Screens.h"
#include "ui/UI.h"

namespace {

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  out += '"';
}

}  // namespace

// What the page's tests read of the running game: the run's fields, the screens on show, the
// dark matter balance, the ship's lane and the visible widgets. The string lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* starvane_state() {
  using namespace starvane;
  static std::string out;
  out = "{" + RunFieldsJson(Engine::Get()) + ", \"screens\": [";
  std::vector<std::string> shown = ShownScreens();
  for (std::string& n : UI::VisibleScreens())
    if (std::find(shown.begin(), shown.end(), n) == shown.end()) shown.push_back(std::move(n));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i) out += ", ";
    AppendString(out, shown[i]);
  }
  const ResourceData* resource = ResourceData::control.Value();
  out += "], \"dark_matter\": " + std::to_string(resource ? resource->_darkMatter : -1);
  int lane = -1;
  if (const GameControl* gc = GameControl::_instance)
    if (const FriendlyEntity* ship = gc->_inGameShip.Get(); ship && ship->GetGameObject()->IsActiveInHierarchy())
      lane = Lanes::Nearest(ship->GetTransform().Position().x);
  out += ", \"lane\": " + std::to_string(lane) + ", \"ui\": " + VisibleWidgetsJson() + "}";
  return out.c_str();
}
