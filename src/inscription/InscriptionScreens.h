#pragma once

// The inscription and skin screens other subsystems open by class name
// (KXNamedScreen): the inscription simulator and a hero's skins. One call at
// start-up registers them all; it is harmless to repeat.
namespace InscriptionScreens {

bool registerAll();

} // namespace InscriptionScreens
