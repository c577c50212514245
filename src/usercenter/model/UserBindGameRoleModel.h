#pragma once

#include "usercenter/model/UserBindGameRoleModelData.h"

#include "network/KBaseContent.h"

#include <QByteArray>

#include <memory>

// A choice table of the binding form, from a data-pack table or a field's simpledata.
class UserBindGameRoleModel : public KBaseContent {
public:
    KXArrayOf<UserBindGameRoleModelData> data;

    KX_RECORD(UserBindGameRoleModel, KBaseContent, data)

    // The table of that name at KXUpdateDataManager::getUserGameBindPath();
    // no choices when the file is missing or not an object.
    static std::shared_ptr<UserBindGameRoleModel> createWithTableName(const QString &tableName);
    // A JSON text holding a whole table (UTF-8), as simpledata carries it.
    static std::shared_ptr<UserBindGameRoleModel> createWithJSONText(const QByteArray &text);
};
