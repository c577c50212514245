#pragma once

// The hero database's screens that links, templates and the native-view
// router open by class name, and the router's table of this edition's
// activity names. One call at start-up registers them all; it is harmless to
// repeat. A new screen made by name adds its registration here.
namespace HeroScreens {

bool registerAll();

} // namespace HeroScreens
