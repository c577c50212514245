#pragma once

#include "guide/model/VZHeroPlayData.h"

#include "network/KBaseContent.h"

#include <QString>

// Play-guide entries about heroes; no screen reads them yet.
class VZHeroPlayDataList : public KBaseContent {
public:
    KXArrayOf<VZHeroPlayData> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        Q_UNUSED(propertyName);
        return QStringLiteral("VZHeroPlayData");
    }

    KX_RECORD(VZHeroPlayDataList, KBaseContent, data)
};
