#pragma once

// The post pages other subsystems open by class name (KXNamedScreen): the
// post detail, the topic page, the report screen and the full-screen comment
// editor. One call at start-up registers them all; it is harmless to repeat.
namespace PostScreens {

bool registerAll();

} // namespace PostScreens
