#pragma once

#include "guide/model/VZRoleAttrListData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// The attribute rows of a character page, one per role.
class VZRoleAttrList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<VZRoleAttrListData> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("data"), QLatin1String("VZRoleAttrListData")}}, propertyName);
    }

    KX_RECORD(VZRoleAttrList, KBaseContent, code, message, data)
};
