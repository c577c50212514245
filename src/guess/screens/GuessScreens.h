#pragma once

// The guessing game's screens that others open by name: the TOP100 boards
// of one guess and the overall TOP100 container. One call at start-up
// registers them all; harmless to repeat. A new guess screen adds its
// registration here.
namespace GuessScreens {

bool registerAll();

} // namespace GuessScreens
