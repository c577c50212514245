#pragma once

#include "guide/model/VZRoleSkillListData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// The skills of a character page.
class VZRoleSkillList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<VZRoleSkillListData> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("data"), QLatin1String("VZRoleSkillListData")}}, propertyName);
    }

    KX_RECORD(VZRoleSkillList, KBaseContent, code, message, data)
};
