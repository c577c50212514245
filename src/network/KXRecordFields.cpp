#include "network/KXRecordFields.h"

#include <algorithm>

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
    numberKeys();
}

void Fields::numberKeys()
{
    // A key declared again further down the chain shares its number, so
    // both fields read the same value.
    for (const Field *field : m_all) {
        const std::string utf8 = field->key.toStdString();
        auto found = std::find_if(m_keySlots.cbegin(), m_keySlots.cend(),
                                  [&utf8](const auto &entry) { return entry.first == utf8; });
        if (found == m_keySlots.cend()) {
            m_keySlots.emplace_back(utf8, int(m_keySlots.size()));
            found = m_keySlots.cend() - 1;
            m_slotKeys.push_back(field->key);
            m_keysInMapOrder.emplace_back(field->key, found->second);
        }
        m_fieldKeySlots.push_back(found->second);
    }
    std::sort(m_keysInMapOrder.begin(), m_keysInMapOrder.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::sort(m_keySlots.begin(), m_keySlots.end(),
              [](const auto &a, const auto &b) { return keyOrder(a.first, b.first); });
}

// By length first: most comparisons of a lookup end there, without reading the bytes.
bool Fields::keyOrder(std::string_view a, std::string_view b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

int Fields::keySlot(std::string_view utf8) const
{
    const auto found = std::lower_bound(m_keySlots.cbegin(), m_keySlots.cend(), utf8,
                                        [](const auto &entry, std::string_view key) { return keyOrder(entry.first, key); });
    return found != m_keySlots.cend() && found->first == utf8 ? found->second : -1;
}

QString keyForMember(const char *memberName)
{
    QString key = QString::fromLatin1(memberName);
    if (key.size() > 1 && key.endsWith(u'_'))
        key.chop(1);
    return key;
}

} // namespace kxrecord
