#pragma once

namespace starvane {
class SceneSetup;

namespace content {
/// The menu scene "Hangar": the session objects, the showcase ships on their pads in left-to-right
/// order with their lock markers, the hangar camera, the unlock manager with the item catalogue
/// and the active-loadout holder.
void DescribeHangar(SceneSetup& setup);
}  // namespace content
}  // namespace starvane
