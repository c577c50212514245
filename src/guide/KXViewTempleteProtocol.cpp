/*
 * Keeps two process-wide tables from class name to function, one for factories with arguments and
 * one for plain ones, each behind its own mutex. The same name may therefore stand in both.
 */
#include "guide/KXViewTempleteProtocol.h"

#include "ui/controllers/ViewController.h"

#include <QHash>

#include <mutex>

namespace {

template <class F>
struct KXViewTempleteTable {
    std::mutex mutex;
    QHash<QString, F> byName;

    bool add(const QString &className, F f)
    {
        std::lock_guard lock(mutex);
        // The first registration of a name wins. Empty functions are refused too, so an empty
        // result from find always means that nothing is registered.
        if (className.isEmpty() || !f || byName.contains(className))
            return false;
        byName.insert(className, std::move(f));
        return true;
    }
    F find(const QString &className)
    {
        std::lock_guard lock(mutex);
        // Hands out a copy, so the caller runs the function after the lock is released and that
        // function may use the table itself.
        return byName.value(className);
    }
};

KXViewTempleteTable<KXViewTempleteProtocol::Factory> &factories()
{
    // Built on first use, so a registration made during static initialisation finds the table
    // ready.
    static KXViewTempleteTable<KXViewTempleteProtocol::Factory> table;
    return table;
}

KXViewTempleteTable<KXViewTempleteProtocol::Controller> &controllers()
{
    static KXViewTempleteTable<KXViewTempleteProtocol::Controller> table;
    return table;
}

} // namespace

bool KXViewTempleteProtocol::registerViewControllerWithID(const QString &className, Factory factory)
{
    return factories().add(className, std::move(factory));
}

bool KXViewTempleteProtocol::registerController(const QString &className, Controller controller)
{
    return controllers().add(className, std::move(controller));
}

KXViewTempleteProtocol::Factory KXViewTempleteProtocol::viewControllerWithID(const QString &className)
{
    return factories().find(className);
}

KXViewTempleteProtocol::Controller KXViewTempleteProtocol::controller(const QString &className)
{
    return controllers().find(className);
}
