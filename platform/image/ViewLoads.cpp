#include "image/ViewLoads.h"

#include "ui/View.h"

#include <map>
#include <memory>

namespace img::ViewLoads {

namespace {

const char kLoadsKey = 0;

// Held through a shared pointer because attached objects are copyable; the
// last copy goes with the view.
struct Loads {
    std::map<QString, LoadHandle> bySlot;
    ~Loads()
    {
        for (const auto &[slot, handle] : bySlot)
            handle.discard();
    }
};

Loads *loadsOf(ui::View *view, bool create)
{
    if (auto *held = view->attachedObjectAs<std::shared_ptr<Loads>>(&kLoadsKey))
        return held->get();
    if (!create)
        return nullptr;
    auto loads = std::make_shared<Loads>();
    view->setAttachedObject(&kLoadsKey, loads);
    return loads.get();
}

} // namespace

void replace(ui::View *view, const QString &slot, const LoadHandle &handle)
{
    discard(view, slot);
    if (view && handle.isActive())
        loadsOf(view, true)->bySlot[slot] = handle;
}

void discard(ui::View *view, const QString &slot)
{
    Loads *loads = view ? loadsOf(view, false) : nullptr;
    if (!loads)
        return;
    const auto it = loads->bySlot.find(slot);
    if (it == loads->bySlot.end())
        return;
    const LoadHandle handle = it->second;
    loads->bySlot.erase(it);
    handle.discard();
}

} // namespace img::ViewLoads
