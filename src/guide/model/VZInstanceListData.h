#pragma once

#include "guide/model/VZInstanceListDataListData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// The segment titles and, per segment, its dungeon rows. The titles are
// plain values: an object among them is left out.
class VZInstanceListData : public KBaseContent {
public:
    KXArrayOf<QString> catalog;
    KXArrayOf<VZInstanceListDataListData> listData;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("listData"), QLatin1String("VZInstanceListDataListData")}},
                                    propertyName);
    }

    void parse(const QVariant &source) override;

    KX_RECORD(VZInstanceListData, KBaseContent, catalog, listData)
};
