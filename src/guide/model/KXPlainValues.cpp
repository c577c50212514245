/*
 * Copies one list member of a source map into an array of plain values. fill() replaces the
 * target, plain() filters the list, and KBaseContent::addDicValues() stores what is left. The
 * objects choice is passed down the recursion, so an object inside a nested list meets the same
 * rule as one at the top.
 */
#include "guide/model/KXPlainValues.h"

#include "network/KBaseContent.h"

#include "core/kxobject.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

namespace {

QVariantList plain(const QVariantList &list, KXPlainValues::Objects objects)
{
    QVariantList kept;
    for (const QVariant &element : list) {
        if (kxobject::isDictionary(element)) {
            if (objects == KXPlainValues::Objects::AsJSONText)
                kept.append(QString::fromUtf8(
                    QJsonDocument(QJsonObject::fromVariantMap(element.toMap())).toJson(QJsonDocument::Compact)));
            // With LeftOut nothing is appended, so later elements move up: "a", an object, "b"
            // becomes "a", "b".
            continue;
        }
        const bool nested = element.metaType().id() == QMetaType::QVariantList;
        kept.append(nested ? QVariant(plain(element.toList(), objects)) : element);
    }
    return kept;
}

} // namespace

void KXPlainValues::fill(KXArray &array, const QVariant &source, const QString &key, Objects objects)
{
    // Replaced before the lookup, so a missing key or a member that is not a list leaves no
    // earlier elements behind.
    array = KXArray();
    array.setEmpty();
    const QVariant member = source.toMap().value(key);
    if (member.metaType().id() == QMetaType::QVariantList)
        KBaseContent::addDicValues(plain(member.toList(), objects), array, KBaseContent::ElementFactory());
}
