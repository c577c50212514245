#pragma once

#include <QString>

// This edition's screen names for the Android activities of the hero and
// equipment database that server data and templates name. The router asks it
// for every native-view name outside its own table, once HeroScreens::registerAll
// has registered it.
namespace KXViewDataParseKrov {

// The class name of this edition's screen for an activity name; any other
// name comes back unchanged (an empty one too).
QString parseView(const QString &name);

} // namespace KXViewDataParseKrov
