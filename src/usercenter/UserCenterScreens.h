#pragma once

// The user centre's screens that others make by class name: the Me tab
// among them. Harmless to repeat.
namespace UserCenterScreens {

bool registerAll();

} // namespace UserCenterScreens
