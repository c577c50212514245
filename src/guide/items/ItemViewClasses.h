#pragma once

#include <QString>

namespace ui {
class View;
}

// The closed set of guide item views a template may name: each made the way
// its class is made (a designed view through its viewWithNib(), the others
// plainly), so a row holds whichever class its template names.
namespace ItemViewClasses {

// Registers every item view class by its name; harmless to call again.
bool registerAll();
bool contains(const QString &className);
// A new view of the named class (the caller takes it), or null for a name
// outside the set.
ui::View *make(const QString &className);

} // namespace ItemViewClasses
