#include "network/KXArray.h"

#include "network/KBaseContent.h"

QStringList KXArray::texts() const
{
    QStringList out;
    for (const Item &item : m_items) {
        if (item.isText())
            out << item.text();
    }
    return out;
}

QString KXArray::Item::text() const
{
    const QString *text = std::get_if<QString>(&m_value);
    return text ? *text : QString();
}

KXArray::Record KXArray::Item::record() const
{
    const Record *record = std::get_if<Record>(&m_value);
    return record ? *record : nullptr;
}

const KXArray &KXArray::Item::array() const
{
    static const KXArray unset;
    const KXArray *nested = std::get_if<KXArray>(&m_value);
    return nested ? *nested : unset;
}
