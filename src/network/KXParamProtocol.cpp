#include "network/KXParamProtocol.h"

namespace KXParamProtocol {
namespace {

bool isMissing(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr
        || (value.metaType().id() == QMetaType::QString && value.toString().isNull());
}

} // namespace

void setFloat(QVariantMap &map, float value, const QString &key)
{
    if (!key.isNull())
        map.insert(key, value);
}

void setDouble(QVariantMap &map, double value, const QString &key)
{
    if (!key.isNull())
        map.insert(key, value);
}

void setInteger(QVariantMap &map, qint64 value, const QString &key)
{
    if (!key.isNull())
        map.insert(key, value);
}

void setString(QVariantMap &map, const QVariant &value, const QString &key)
{
    if (!key.isNull())
        map.insert(key, isMissing(value) ? QVariant(QStringLiteral("")) : value);
}

void setDictionary(QVariantMap &map, const QVariant &dictionary, const QString &key)
{
    if (key.isNull())
        return;
    const int type = dictionary.metaType().id();
    map.insert(key, type == QMetaType::QVariantMap || type == QMetaType::QVariantHash ? dictionary
                                                                                       : QVariant(QVariantMap()));
}

void removeValueForKey(QVariantMap &map, const QString &key)
{
    if (!key.isNull())
        map.remove(key);
}

} // namespace KXParamProtocol
