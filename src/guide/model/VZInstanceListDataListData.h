#pragma once

#include "guide/model/VZInstanceListDataListDataGridData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// One dungeon: its id, name and levels in button order.
class VZInstanceListDataListData : public KBaseContent {
public:
    QString id, name;
    KXArrayOf<VZInstanceListDataListDataGridData> gridData;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("gridData"), QLatin1String("VZInstanceListDataListDataGridData")}},
                                    propertyName);
    }

    KX_RECORD(VZInstanceListDataListData, KBaseContent, id, name, gridData)
};
