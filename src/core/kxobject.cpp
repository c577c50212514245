#include "core/kxobject.h"

#include "foundation/Dispatch.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QUrl>

#include <cmath>

namespace kxobject {
namespace {

constexpr int kDescriptionDigits = 16;

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Sixteen significant digits with trailing zeros dropped, as the platform's
// number descriptions print them: 0.0001 stays "0.0001" and 1.7e12 reads
// "1700000000000", where Qt's shortest form would switch to an exponent.
QString decimalText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::asprintf("%.*g", kDescriptionDigits, value);
}

QString numberText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isFloating(value))
        return decimalText(value.toDouble());
    if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
        return QString::number(value.toULongLong());
    return QString::number(value.toLongLong());
}

// Texts inside a collection are quoted unless they are plain words, as the
// bracketed form has always printed them.
QString quotedIfNeeded(const QString &text)
{
    bool plain = !text.isEmpty();
    for (QChar c : text) {
        const bool ok = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_' || c == u'$'
                        || c == u':' || c == u'.' || c == u'/';
        plain = plain && ok;
    }
    if (plain)
        return text;
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out + u'"';
}

QString describe(const QVariant &value, int depth);

QString describeElement(const QVariant &value, int depth)
{
    if (value.metaType().id() == QMetaType::QString)
        return quotedIfNeeded(value.toString());
    return describe(value, depth);
}

QString describe(const QVariant &value, int depth)
{
    const QString indent(4 * (depth + 1), u' ');
    const QString closing(4 * depth, u' ');
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (isNullObject(value))
        return QStringLiteral("<null>");
    if (isNumber(value))
        return numberText(value);
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items << indent + describeElement(item, depth + 1);
        return items.isEmpty() ? QStringLiteral("(\n%1)").arg(closing)
                               : QStringLiteral("(\n%1\n%2)").arg(items.join(",\n"), closing);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString out = QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out += indent + quotedIfNeeded(it.key()) + " = " + describeElement(it.value(), depth + 1) + ";\n";
        return out + closing + u'}';
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case QMetaType::QByteArray: {
        const QByteArray hex = value.toByteArray().toHex();
        QString out = QStringLiteral("<");
        for (qsizetype i = 0; i < hex.size(); i += 8)
            out += (i ? QStringLiteral(" ") : QString()) + QString::fromLatin1(hex.mid(i, 8));
        return out + u'>';
    }
    case QMetaType::QUrl:
        return value.toUrl().toString();
    default:
        return value.canConvert<QString>() ? value.toString() : QString();
    }
}

// Attached values, by owner; an owner's entry goes when the owner is destroyed.
struct Attachments {
    QMutex mutex;
    QHash<const QObject *, QHash<const void *, QVariant>> byOwner;
};

Attachments &attachments()
{
    static Attachments instance;
    return instance;
}

} // namespace

QString description(const QVariant &value) { return describe(value, 0); }

bool isNullObject(const QVariant &value) { return value.metaType().id() == QMetaType::Nullptr; }

QString toRealString(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (isNumber(value)) {
        if (!isFloating(value))
            return numberText(value);
        // Half-way values go to the even neighbour, as the platform's number formatter rounds.
        const double rounded = std::nearbyint(value.toDouble());
        return std::isfinite(rounded) ? QString::number(rounded, 'f', 0) : QString();
    }
    const int id = value.metaType().id();
    if (id == QMetaType::QDateTime || id == QMetaType::QByteArray)
        return description(value);
    return {};
}

void setAssociatedObject(QObject *owner, const QVariant &object, const void *key)
{
    if (!owner || !key)
        return;
    Attachments &all = attachments();
    QVariant previous; // released outside the lock: its destructor may attach again
    QMutexLocker lock(&all.mutex);
    auto found = all.byOwner.find(owner);
    if (!object.isValid()) {
        if (found != all.byOwner.end())
            previous = found->take(key);
        return;
    }
    if (found == all.byOwner.end()) {
        found = all.byOwner.insert(owner, {});
        QObject::connect(owner, &QObject::destroyed, [owner] {
            QHash<const void *, QVariant> gone;
            Attachments &registry = attachments();
            QMutexLocker inner(&registry.mutex);
            gone = registry.byOwner.take(owner);
            inner.unlock();
        });
    }
    previous = found->value(key);
    found->insert(key, object);
}

QVariant associatedObjectForKey(const QObject *owner, const void *key)
{
    Attachments &all = attachments();
    QMutexLocker lock(&all.mutex);
    return all.byOwner.value(owner).value(key);
}

fnd::NotificationCenter::Token registerNotification(const QString &name, const QVariant &object,
                                                    fnd::NotificationCenter::Callback block)
{
    std::shared_ptr<fnd::Queue> queue = fnd::Dispatch::isMainThread() ? fnd::Dispatch::mainQueue() : nullptr;
    return fnd::NotificationCenter::defaultCenter().addObserver(name, object, std::move(queue), std::move(block));
}

} // namespace kxobject
