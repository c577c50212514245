#pragma once

// The community screens other subsystems and the tab bar make by class name
// (fnd::ClassRegistry): the square, the recommendation root, the older
// community root and the feed search. One call at start-up registers them all;
// it is harmless to repeat.
namespace CommunityScreens {

bool registerAll();

} // namespace CommunityScreens
