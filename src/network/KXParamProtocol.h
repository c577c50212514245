#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The helpers through which the parameter blocks of both request stacks fill
// a parameter map. A helper given no key does nothing.
//
//   [](QVariantMap &p) { KXParamProtocol::setString(p, heroId, "hero_id");
//                        KXParamProtocol::setInteger(p, page, "page"); }
namespace KXParamProtocol {

void setFloat(QVariantMap &map, float value, const QString &key);
void setDouble(QVariantMap &map, double value, const QString &key);
void setInteger(QVariantMap &map, qint64 value, const QString &key);
// The value as given (a number stays a number); a missing value is "".
void setString(QVariantMap &map, const QVariant &value, const QString &key);
// A missing map is stored as an empty map.
void setDictionary(QVariantMap &map, const QVariant &dictionary, const QString &key);
// A missing key does nothing.
void removeValueForKey(QVariantMap &map, const QString &key);

} // namespace KXParamProtocol
