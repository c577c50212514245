#include "foundation/NotificationCenter.h"

#include <QSet>

#include <algorithm>
#include <atomic>

namespace fnd {

struct NotificationCenter::Observer {
    quint64 id = 0;
    const QObject *owner = nullptr; // compared only, never dereferenced
    QString name;
    QVariant object;
    std::shared_ptr<Queue> queue;
    Callback callback;
    // Set under the centre's lock, read where the callback is about to run.
    std::atomic<bool> removed{false};
};

namespace {

// Senders are compared as on the phone, by identity: QObject pointers as the
// same object whatever pointer type they were stored as, other pointers by
// address, everything else (shared records, numbers, texts) by equality.
bool isSameObject(const QVariant &filter, const QVariant &object)
{
    const QMetaType filterType = filter.metaType();
    const QMetaType objectType = object.metaType();
    if ((filterType.flags() & QMetaType::PointerToQObject)
        && (objectType.flags() & QMetaType::PointerToQObject)) {
        return filter.value<QObject *>() == object.value<QObject *>();
    }
    if ((filterType.flags() & QMetaType::IsPointer) && (objectType.flags() & QMetaType::IsPointer))
        return *static_cast<const void *const *>(filter.constData())
            == *static_cast<const void *const *>(object.constData());
    return filter == object;
}

bool matches(const QString &name, const QVariant &filter, const Notification &notification)
{
    return (name.isEmpty() || name == notification.name)
        && (!filter.isValid() || isSameObject(filter, notification.object));
}

} // namespace

NotificationCenter::~NotificationCenter()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_ownerWatches))
        QObject::disconnect(watch);
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may still be removed while statics go away.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const QVariant &object,
                                                          std::shared_ptr<Queue> queue, Callback callback)
{
    return add(nullptr, name, object, std::move(queue), std::move(callback));
}

NotificationCenter::Token NotificationCenter::addObserver(QObject *owner, const QString &name,
                                                          const QVariant &object, std::shared_ptr<Queue> queue,
                                                          Callback callback)
{
    if (!owner)
        return addObserver(name, object, std::move(queue), std::move(callback));
    // Registered before the watch, so a concurrent removal of the owner's
    // other observers cannot drop the watch this one needs.
    const Token token = add(owner, name, object, std::move(queue), std::move(callback));
    if (token.isValid())
        watchOwner(owner);
    return token;
}

NotificationCenter::Token NotificationCenter::add(const QObject *owner, const QString &name,
                                                  const QVariant &object, std::shared_ptr<Queue> queue,
                                                  Callback callback)
{
    if (!callback)
        return {};
    auto observer = std::make_shared<Observer>();
    observer->owner = owner;
    observer->name = name;
    observer->object = object;
    observer->queue = std::move(queue);
    observer->callback = std::move(callback);
    std::lock_guard lock(m_mutex);
    observer->id = ++m_lastId;
    m_observers.push_back(observer);
    return Token(observer->id);
}

void NotificationCenter::watchOwner(QObject *owner)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_ownerWatches.contains(owner))
            return;
    }
    // Connected outside the lock: the owner may be destroyed on its thread
    // while we wait, and its handler takes the same lock.
    auto watch = QObject::connect(owner, &QObject::destroyed, [this, owner] {
        removeWhere([owner](const Observer &o) { return o.owner == owner; });
    });
    std::lock_guard lock(m_mutex);
    if (m_ownerWatches.contains(owner))
        QObject::disconnect(watch);
    else
        m_ownerWatches.insert(owner, watch);
}

void NotificationCenter::removeObserver(Token token)
{
    if (token.isValid())
        removeWhere([id = token.m_id](const Observer &o) { return o.id == id; });
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name)
{
    if (!owner)
        return;
    removeWhere([owner, &name](const Observer &o) {
        return o.owner == owner && (name.isEmpty() || o.name == name);
    });
}

template <class Pred>
void NotificationCenter::removeWhere(Pred pred)
{
    std::vector<QMetaObject::Connection> unwatched;
    {
        std::lock_guard lock(m_mutex);
        QSet<const QObject *> owners;
        std::erase_if(m_observers, [&](const std::shared_ptr<Observer> &o) {
            if (!pred(*o))
                return false;
            o->removed = true;
            if (o->owner)
                owners.insert(o->owner);
            return true;
        });
        // An owner left without observers needs no watching any more.
        for (const QObject *owner : std::as_const(owners)) {
            const bool stillObserving = std::any_of(m_observers.begin(), m_observers.end(),
                                                    [owner](const auto &o) { return o->owner == owner; });
            if (!stillObserving)
                unwatched.push_back(m_ownerWatches.take(owner));
        }
    }
    for (const QMetaObject::Connection &watch : unwatched)
        QObject::disconnect(watch);
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &observer : m_observers) {
            if (matches(observer->name, observer->object, notification))
                targets.push_back(observer);
        }
    }
    for (const auto &observer : targets)
        deliver(observer, notification);
}

void NotificationCenter::deliver(const std::shared_ptr<Observer> &observer, const Notification &notification)
{
    if (!observer->queue || observer->queue->isCurrent()) {
        if (!observer->removed)
            observer->callback(notification);
        return;
    }
    observer->queue->async([observer, notification] {
        if (!observer->removed)
            observer->callback(notification);
    });
}

} // namespace fnd
