#pragma once
#include <string>
#include <vector>

namespace starvane {

/// The game's screens shown now, by class name ("UIHangar"), in scene order, each once: the
/// enabled screen components on objects that are active in the hierarchy.
std::vector<std::string> ShownScreens();

}  // namespace starvane
