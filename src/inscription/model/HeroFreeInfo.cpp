#include "inscription/model/HeroFreeInfo.h"

#include <QMetaType>

void HeroFreeInfo::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    const bool dictionary = source.typeId() == QMetaType::QVariantMap || source.typeId() == QMetaType::QVariantHash;
    if (!dictionary || !data.isEmpty() || !source.toMap().contains(QStringLiteral("data")))
        return;
    // A "data" that gave no row stays, so a reader can still see what came.
    QVariantMap leftovers = extrInfo().toMap();
    leftovers.insert(QStringLiteral("data"), source.toMap().value(QStringLiteral("data")));
    setExtrInfo(leftovers);
}
