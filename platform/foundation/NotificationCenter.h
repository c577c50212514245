#pragma once

#include "foundation/Notification.h"
#include "foundation/Queue.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace fnd {

// Delivers named notifications to the observers registered for them. An
// observer names a queue to run on (the main queue, a serial queue) or none,
// in which case it runs at once on the posting thread. When the poster is
// already on the observer's queue the observer also runs at once, so a post
// on the main thread has reached its main-queue observers when it returns.
// An observer removed before its turn is not called (one already running on
// another thread finishes its call); callbacks may post, add and remove
// observers. Usable from any thread.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;

    // Identifies one registration; a default token identifies none.
    class Token {
    public:
        Token() = default;
        bool isValid() const { return m_id != 0; }
        bool operator==(const Token &) const = default;

    private:
        friend class NotificationCenter;
        explicit Token(quint64 id) : m_id(id) {}
        quint64 m_id = 0;
    };

    NotificationCenter() = default;
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // An empty name observes every name; a null object filter every sender.
    // Otherwise the notification's object must be the same object as the
    // filter: the same QObject, the same pointer, or an equal value.
    Token addObserver(const QString &name, const QVariant &object, std::shared_ptr<Queue> queue,
                      Callback callback);
    // The same, owned by owner: removed when the owner is destroyed.
    Token addObserver(QObject *owner, const QString &name, const QVariant &object,
                      std::shared_ptr<Queue> queue, Callback callback);

    void removeObserver(Token token);
    // Removes the owner's observers, all of them or those of one name.
    void removeObserver(const QObject *owner, const QString &name = {});

    void post(const Notification &notification);
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

private:
    struct Observer;
    Token add(const QObject *owner, const QString &name, const QVariant &object,
              std::shared_ptr<Queue> queue, Callback callback);
    void watchOwner(QObject *owner);
    template <class Pred>
    void removeWhere(Pred pred);
    static void deliver(const std::shared_ptr<Observer> &observer, const Notification &notification);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    QHash<const QObject *, QMetaObject::Connection> m_ownerWatches;
    quint64 m_lastId = 0;
};

} // namespace fnd
