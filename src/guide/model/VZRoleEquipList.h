#pragma once

#include "guide/model/VZRoleEquipListData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// The equipment sets of a character page.
class VZRoleEquipList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<VZRoleEquipListData> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("data"), QLatin1String("VZRoleEquipListData")}}, propertyName);
    }

    KX_RECORD(VZRoleEquipList, KBaseContent, code, message, data)
};
