#pragma once

#include "guide/model/VZRoleListData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// A role list of a character page.
class VZRoleList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<VZRoleListData> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("data"), QLatin1String("VZRoleListData")}}, propertyName);
    }

    KX_RECORD(VZRoleList, KBaseContent, code, message, data)
};
