#include "network/KXObjectClass.h"

#include "network/KXJSONReply.h"

KXObjectClass KXObjectClass::named(const QString &className)
{
    if (!KBaseContent::createWithClassName(className, QVariant()))
        return KXObjectClass();
    return KXObjectClass(className, [className] { return KBaseContent::createWithClassName(className, QVariant()); });
}

std::shared_ptr<KBaseContent> KXObjectClass::createWithDictionary(const QVariant &dictionary) const
{
    if (!m_make)
        return nullptr;
    std::shared_ptr<KBaseContent> record = m_make();
    record->parseIfDictionary(dictionary);
    return record;
}

std::shared_ptr<KBaseContent> KXObjectClass::createWithJSON(const QJsonValue &object) const
{
    if (!m_make)
        return nullptr;
    std::shared_ptr<KBaseContent> record = m_make();
    record->parseIfJSONObject(object);
    return record;
}

std::shared_ptr<KBaseContent> KXObjectClass::createWithJSON(const KXJSONReply &reply) const
{
    if (!m_make)
        return nullptr;
    std::shared_ptr<KBaseContent> record = m_make();
    reply.fill(*record);
    return record;
}

std::shared_ptr<KBaseContent> KXObjectClass::createWithPath(const QString &path) const
{
    if (!m_make)
        return nullptr;
    std::shared_ptr<KBaseContent> record = m_make();
    record->parseFile(path);
    return record;
}
