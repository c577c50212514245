#pragma once

#include "network/KBaseContent.h"

// One choice of a binding-form choice table.
class UserBindGameRoleModelData : public KBaseContent {
public:
    QString id;
    QString descs;
    QString createtime;
    QString name;
    QString icon_ossdata;

    KX_RECORD(UserBindGameRoleModelData, KBaseContent, id, descs, createtime, name, icon_ossdata)

    // The member a field's sourcekeyfield names; "" for any other name.
    QString valueForKey(const QString &key) const;
};
