#include "guide/items/ItemViewClasses.h"

#include "guide/items/BaseItemView.h"
#include "guide/items/G1_Adapter01.h"

#include "foundation/ClassRegistry.h"

#include <array>

namespace {

struct ItemViewClass {
    const char *name;
    ui::View *(*make)();
    bool (*registerClass)(const QString &name);
};

// A designed view comes from its viewWithNib(), the others from their constructor.
template <class T>
ui::View *makeDesigned()
{
    return T::viewWithNib();
}

template <class T>
ui::View *makePlain()
{
    return new T();
}

template <class T, class Base>
bool registerAs(const QString &name)
{
    return fnd::ClassRegistry::registerClass<T, Base>(name);
}

template <class T>
constexpr ItemViewClass designedItem(const char *name)
{
    return {name, &makeDesigned<T>, &registerAs<T, BaseItemView>};
}

const auto kClasses = std::to_array<ItemViewClass>({
    designedItem<G1_Adapter01>("G1_Adapter01"),
});

const ItemViewClass *find(const QString &className)
{
    for (const ItemViewClass &entry : kClasses) {
        if (className == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

bool ItemViewClasses::registerAll()
{
    bool ok = fnd::ClassRegistry::registerClass<BaseItemView, ui::View>(QStringLiteral("BaseItemView"));
    for (const ItemViewClass &entry : kClasses)
        ok = entry.registerClass(QLatin1String(entry.name)) && ok;
    return ok;
}

bool ItemViewClasses::contains(const QString &className) { return find(className) != nullptr; }

ui::View *ItemViewClasses::make(const QString &className)
{
    const ItemViewClass *entry = find(className);
    return entry ? entry->make() : nullptr;
}
