#pragma once

// The news pages and the in-application browser, which other subsystems open
// by class name (KXNamedScreen). One call at start-up registers them all; it
// is harmless to repeat. The browser is registered only where the web engine
// is built.
namespace NewsScreens {

bool registerAll();

} // namespace NewsScreens
