#pragma once

// The guide's template screens, which templates, links and the native-view
// router open by class name. One call at start-up registers them all; it is
// harmless to repeat. A new template screen adds its registration here.
namespace GuideScreens {

bool registerAll();

} // namespace GuideScreens
