#pragma once

#include "guide/model/VZMonsterListData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// A monster list; no screen reads it yet.
class VZMonsterList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<VZMonsterListData> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("data"), QLatin1String("VZMonsterListData")}},
                                    propertyName);
    }

    KX_RECORD(VZMonsterList, KBaseContent, code, message, data)
};
