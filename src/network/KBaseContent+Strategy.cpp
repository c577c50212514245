#include "network/KBaseContent+Strategy.h"

#include "network/KXUpdateDataManager.h"

#include "net/JSONSerialization.h"

#include <QFile>

bool KBaseContentStrategy::readViewDataFile(KBaseContent &record, const QString &fileName)
{
    const QString root = KXUpdateDataManager::xmlDocPath();
    if (root.isNull())
        return false;
    QFile file(root + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QVariant> json = net::json::parse(file.readAll(), true);
    if (!json || json->typeId() != QMetaType::QVariantMap)
        return false;
    record.parse(*json);
    return true;
}
