#include "guess/BetModelMapper.h"

#include <cmath>
#include <limits>

namespace {

// Truncated towards zero; 0 for what no integer holds (NaN, infinities, out of range).
qint64 betModelMapperTruncated(double number)
{
    constexpr double kLimit = 9223372036854775807.0; // 2^63, the first double past qint64
    if (!std::isfinite(number) || number >= kLimit || number < -kLimit)
        return 0;
    return qint64(std::trunc(number));
}

// Plain decimal text ("42", "-7", "+3", at most 18 digits) read in place;
// false for anything else, which the full reading below handles.
bool betModelMapperPlainWhole(QStringView text, qint64 &whole)
{
    constexpr qsizetype kSafeDigits = 18; // below 2^63 whatever they are
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        ++at;
    const qsizetype digits = text.size() - at;
    if (digits < 1 || digits > kSafeDigits)
        return false;
    qint64 number = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
    }
    whole = negative ? -number : number;
    return true;
}

} // namespace

qint64 betmodelmapper::integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        return number > qulonglong(std::numeric_limits<qint64>::max()) ? 0 : qint64(number);
    }
    case QMetaType::Double:
        return betModelMapperTruncated(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (qint64 plain = 0; betModelMapperPlainWhole(text, plain))
            return plain;
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double number = text.toDouble(&ok);
        return ok ? betModelMapperTruncated(number) : 0;
    }
    default:
        return 0;
    }
}

QString betmodelmapper::textValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull() ? QStringLiteral("") : value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return {};
    }
}

double betmodelmapper::doubleValue(const QVariant &value)
{
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return 0;
        break;
    }
    default:
        return 0;
    }
    return std::isfinite(number) ? number : 0;
}

bool betmodelmapper::boolValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return doubleValue(value) != 0;
}

QVariantList betmodelmapper::listValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList ? value.toList()
                                                                                                  : QVariantList();
}

QVariantMap betmodelmapper::mapValue(const QVariant &value)
{
    return isObject(value) ? value.toMap() : QVariantMap();
}

bool betmodelmapper::isObject(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}
