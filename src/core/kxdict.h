#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Tolerant typed reads from dictionaries that come from the server, where a
// value may be missing, the null object, a number or a numeric text.
namespace kxdict {

// The value's "%@" text; the empty text when missing or the null object.
QString safeObjectForKey(const QVariantMap &map, const QString &key);
// The null object gives the default; a missing key gives NO / 0.
bool getBoolValueForKey(const QVariantMap &map, const QString &key, bool defaultValue);
int getIntValueForKey(const QVariantMap &map, const QString &key, int defaultValue);
// Keeps the fraction ("2.75" and 2.75 read as 2.75).
float getFloatValueForKey(const QVariantMap &map, const QString &key, float defaultValue);
qint64 getLongLongValueValueForKey(const QVariantMap &map, const QString &key, qint64 defaultValue);
// The value itself, of whatever type; the default when missing or the null object.
QVariant getStringValueForKey(const QVariantMap &map, const QString &key, const QVariant &defaultValue);

} // namespace kxdict
