#include "network/KXRecordFields.h"

namespace kxrecord {

Fields::Fields(const char *className, const Fields *base, std::initializer_list<Field> own,
               bool keepsLeftovers, bool parsesItself)
    : m_className(QString::fromLatin1(className))
    , m_base(base)
    , m_own(own)
    , m_keepsLeftovers(keepsLeftovers || (base && base->keepsLeftovers()))
    , m_parsesItself(parsesItself || (base && base->parsesItself()))
{
    if (m_base)
        m_all = m_base->all();
    for (const Field &field : m_own)
        m_all.push_back(&field);

    for (const Field &field : m_own) {
        if (!m_jsonKeys.contains(field.key))
            m_jsonKeys << field.key;
    }
    const QStringList inherited = m_base ? m_base->jsonKeys() : QStringList{QStringLiteral("extrInfo")};
    for (const QString &key : inherited) {
        if (!m_jsonKeys.contains(key))
            m_jsonKeys << key;
    }
}

QString keyForMember(const char *memberName)
{
    QString key = QString::fromLatin1(memberName);
    if (key.size() > 1 && key.endsWith(u'_'))
        key.chop(1);
    return key;
}

} // namespace kxrecord
