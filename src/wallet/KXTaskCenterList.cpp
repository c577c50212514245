#include "wallet/KXTaskCenterList.h"

#include <QVariantList>
#include <QVariantMap>

void KXTaskCenterList::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    // The generic list reading keeps non-object elements as texts; a task
    // list holds tasks only.
    data.setEmpty();
    const QVariant list = source.toMap().value(QStringLiteral("data"));
    if (list.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant &element : list.toList()) {
        if (element.typeId() == QMetaType::QVariantMap || element.typeId() == QMetaType::QVariantHash)
            data.append(KXTaskCenterListData::createWithDictionary(element));
    }
}
