#include "core/kxdict.h"

#include "core/kxobject.h"
#include "core/kxscan.h"

#include <cmath>
#include <limits>

namespace kxdict {
namespace {

bool isText(const QVariant &v) { return v.metaType().id() == QMetaType::QString; }

bool isScalarNumber(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Bool || id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong
           || id == QMetaType::ULongLong || id == QMetaType::Long || id == QMetaType::ULong
           || id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Short
           || id == QMetaType::UShort || id == QMetaType::Char || id == QMetaType::SChar || id == QMetaType::UChar;
}

// A number is truncated toward zero and held within the target's range.
template <typename T>
T truncated(const QVariant &v)
{
    const int id = v.metaType().id();
    if (id != QMetaType::Double && id != QMetaType::Float)
        return T(qBound(qint64(std::numeric_limits<T>::min()), v.toLongLong(), qint64(std::numeric_limits<T>::max())));
    const double d = std::trunc(v.toDouble());
    if (std::isnan(d))
        return 0;
    return T(qBound<double>(double(std::numeric_limits<T>::min()), d, double(std::numeric_limits<T>::max())));
}

template <typename T>
T integerValue(const QVariant &v)
{
    if (isText(v))
        return kxscan::leadingInteger<T>(v.toString());
    return isScalarNumber(v) ? truncated<T>(v) : T(0);
}

} // namespace

QString safeObjectForKey(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || kxobject::isNullObject(value))
        return {};
    return kxobject::description(value);
}

bool getBoolValueForKey(const QVariantMap &map, const QString &key, bool defaultValue)
{
    const QVariant value = map.value(key);
    if (kxobject::isNullObject(value))
        return defaultValue;
    if (isText(value))
        return kxscan::leadingBool(value.toString());
    return isScalarNumber(value) && value.toDouble() != 0.0;
}

int getIntValueForKey(const QVariantMap &map, const QString &key, int defaultValue)
{
    const QVariant value = map.value(key);
    return kxobject::isNullObject(value) ? defaultValue : integerValue<int>(value);
}

float getFloatValueForKey(const QVariantMap &map, const QString &key, float defaultValue)
{
    const QVariant value = map.value(key);
    if (kxobject::isNullObject(value))
        return defaultValue;
    if (isText(value))
        return float(kxscan::leadingDouble(value.toString()));
    return isScalarNumber(value) ? value.toFloat() : 0.0f;
}

qint64 getLongLongValueValueForKey(const QVariantMap &map, const QString &key, qint64 defaultValue)
{
    const QVariant value = map.value(key);
    return kxobject::isNullObject(value) ? defaultValue : integerValue<qint64>(value);
}

QVariant getStringValueForKey(const QVariantMap &map, const QString &key, const QVariant &defaultValue)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || kxobject::isNullObject(value))
        return defaultValue;
    return value;
}

} // namespace kxdict
