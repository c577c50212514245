/*
 * Maps class names to the functions that create and register guide item views. One constant table
 * serves registration, the membership test and creation, so the three agree on the names in it.
 * Each table row is built by a helper template that fixes how the class is made and under which
 * base it is registered. Creation reads the table directly and does not depend on registerAll()
 * having run.
 */
#include "guide/items/ItemViewClasses.h"

#include "guide/items/BaseItemView.h"
#include "guide/items/AGirdFour.h"
#include "guide/items/AGirdOne.h"
#include "guide/items/AGirdThree.h"
#include "guide/items/AGirdTwo.h"
#include "guide/items/Album_Adapter08.h"
#include "guide/items/G1_Adapter01.h"
#include "guide/items/G1_Adapter02.h"
#include "guide/items/G1_Adapter03.h"
#include "guide/items/G1_Adapter04.h"
#include "guide/items/G1_Adapter05.h"
#include "guide/items/G1_Adapter06.h"
#include "guide/items/L1_Adapter01.h"

#include "foundation/ClassRegistry.h"

#include <array>

namespace {

// The function pointers hide the concrete type, so classes made in different ways fit in one
// array. The name is not copied; it has to outlive the table, as the string literals used below
// do.
struct ItemViewClassEntry {
    const char *name;
    ui::View *(*make)();
    bool (*registerClass)(const QString &name);
};

// A designed view comes from its viewWithNib(), the others from their constructor.
template <class T>
ui::View *itemViewMakeDesigned()
{
    return T::viewWithNib();
}

// Suits classes whose constructor finishes the layout, as the title button items' does. Using it
// for G1_Adapter01 would compile but return a view whose subviews have no frames.
template <class T>
ui::View *itemViewMakePlain()
{
    return new T();
}

template <class T, class Base>
bool itemViewRegisterAs(const QString &name)
{
    return fnd::ClassRegistry::registerClass<T, Base>(name);
}

template <class T>
constexpr ItemViewClassEntry itemViewDesigned(const char *name)
{
    return {name, &itemViewMakeDesigned<T>, &itemViewRegisterAs<T, BaseItemView>};
}

template <class T>
constexpr ItemViewClassEntry itemViewPlain(const char *name)
{
    return {name, &itemViewMakePlain<T>, &itemViewRegisterAs<T, BaseItemView>};
}

// The fixed tiles are plain views: they show no record and take no tap.
template <class T>
constexpr ItemViewClassEntry itemViewFixedTile(const char *name)
{
    return {name, &itemViewMakeDesigned<T>, &itemViewRegisterAs<T, ui::View>};
}

// A new item view needs one row here, with the helper that matches how it is made; without it
// contains() answers false and make() returns null.
const auto kItemViewClasses = std::to_array<ItemViewClassEntry>({
    itemViewDesigned<G1_Adapter01>("G1_Adapter01"),
    itemViewDesigned<G1_Adapter02>("G1_Adapter02"),
    itemViewDesigned<G1_Adapter03>("G1_Adapter03"),
    itemViewDesigned<L1_Adapter01>("L1_Adapter01"),
    itemViewPlain<G1_Adapter04>("G1_Adapter04"),
    itemViewPlain<G1_Adapter05>("G1_Adapter05"),
    itemViewPlain<G1_Adapter06>("G1_Adapter06"),
    itemViewPlain<Album_Adapter08>("Album_Adapter08"),
    itemViewFixedTile<AGirdOne>("AGirdOne"),
    itemViewFixedTile<AGirdTwo>("AGirdTwo"),
    itemViewFixedTile<AGirdThree>("AGirdThree"),
    itemViewFixedTile<AGirdFour>("AGirdFour"),
});

const ItemViewClassEntry *itemViewClassNamed(const QString &className)
{
    // The whole name must match, case included: "G1_Adapter01" is found, while "g1_adapter01" and
    // an empty name give null.
    for (const ItemViewClassEntry &entry : kItemViewClasses) {
        if (className == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

bool ItemViewClasses::registerAll()
{
    // The base class is registered but has no table row, so make() returns null for
    // "BaseItemView".
    bool ok = fnd::ClassRegistry::registerClass<BaseItemView, ui::View>(QStringLiteral("BaseItemView"));
    // The call stands to the left of && so that it runs even after an earlier failure; with ok
    // first, one false would skip the remaining registrations.
    for (const ItemViewClassEntry &entry : kItemViewClasses)
        ok = entry.registerClass(QLatin1String(entry.name)) && ok;
    return ok;
}

bool ItemViewClasses::contains(const QString &className) { return itemViewClassNamed(className) != nullptr; }

ui::View *ItemViewClasses::make(const QString &className)
{
    const ItemViewClassEntry *entry = itemViewClassNamed(className);
    // Every successful call creates another view; nothing is cached or shared.
    return entry ? entry->make() : nullptr;
}
