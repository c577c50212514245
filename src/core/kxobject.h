#pragma once

#include "foundation/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// Helpers every value and object of the application has: its display text,
// objects or blocks attached to it under a caller's constant key, and
// block-based notification observing.
namespace kxobject {

// The "%@" text of a value: a text itself, a number in its shortest decimal
// form, "(null)" for nothing, "<null>" for the null object, collections in
// the bracketed multi-line form, dates in UTC as "yyyy-MM-dd HH:mm:ss +0000".
QString description(const QVariant &value);

// True for the null object (JSON null), a QVariant holding std::nullptr_t.
bool isNullObject(const QVariant &value);

// True for a JSON object as replies and files are read (a map or a hash).
inline bool isDictionary(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

// Display text: a text as it is, a number rounded to a whole number, the
// description of a date or of bytes, the empty text for anything else.
QString toRealString(const QVariant &value);

// Attached values live as long as the owner (or until replaced). Keys are
// compared by address: pass the address of a constant of your own.
void setAssociatedObject(QObject *owner, const QVariant &object, const void *key);
QVariant associatedObjectForKey(const QObject *owner, const void *key);

template <typename Signature>
void setAssociatedBlock(QObject *owner, std::function<Signature> block, const void *key)
{
    setAssociatedObject(owner, block ? QVariant::fromValue(std::move(block)) : QVariant(), key);
}

// The attached block, or an empty function when none of that signature is attached.
template <typename Signature>
std::function<Signature> associatedBlockForKey(const QObject *owner, const void *key)
{
    const QVariant value = associatedObjectForKey(owner, key);
    if (value.metaType() != QMetaType::fromType<std::function<Signature>>())
        return {};
    return value.value<std::function<Signature>>();
}

// Observes the default notification centre for the name and sender. The
// block runs where the registering code ran: on the main queue when
// registered from the main thread, else on the posting thread. The caller
// keeps the token and removes the observer with it.
fnd::NotificationCenter::Token registerNotification(const QString &name, const QVariant &object,
                                                    fnd::NotificationCenter::Callback block);

} // namespace kxobject
