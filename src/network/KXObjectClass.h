#pragma once

#include "network/KBaseContent.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class KXJSONReply;

// The reply record class a caller names for a request: replies and cached
// copies are built as that class. A null class keeps replies as maps.
//
//   KXRequestObject::postWithURL(url, envelope, success, failure, KXObjectClass::of<NewsListReply>());
class KXObjectClass {
public:
    KXObjectClass() = default;

    template <class T>
    static KXObjectClass of()
    {
        static_assert(std::is_base_of_v<KBaseContent, T>, "a reply class is a record class");
        return KXObjectClass(T::fields().className(), [] { return std::shared_ptr<KBaseContent>(T::create()); });
    }
    // By the name a record class registered with (scripts and server data
    // name classes); a null class when no record class has that name.
    static KXObjectClass named(const QString &className);

    bool isNull() const { return !m_make; }
    const QString &name() const { return m_name; }

    // Parsed only from a dictionary; anything else leaves every field unset.
    std::shared_ptr<KBaseContent> createWithDictionary(const QVariant &dictionary) const;
    // The same from a reply as QJsonDocument decoded it, without the QVariant tree.
    std::shared_ptr<KBaseContent> createWithJSON(const QJsonValue &object) const;
    // The same from a parsed reply, the way the request object reads replies.
    std::shared_ptr<KBaseContent> createWithJSON(const KXJSONReply &reply) const;
    // Read from a property-list file written from jsonDictionary.
    std::shared_ptr<KBaseContent> createWithPath(const QString &path) const;

private:
    KXObjectClass(QString name, std::function<std::shared_ptr<KBaseContent>()> make)
        : m_name(std::move(name)), m_make(std::move(make))
    {
    }

    QString m_name;
    std::function<std::shared_ptr<KBaseContent>()> m_make;
};
