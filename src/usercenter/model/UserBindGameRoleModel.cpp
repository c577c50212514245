/*
 * Builds a choice table from a named data-pack file or from JSON text; the file way reads the
 * bytes and continues through the text way.
 */
#include "usercenter/model/UserBindGameRoleModel.h"

#include "network/KXUpdateDataManager.h"

#include <QFile>
#include <QJsonDocument>

std::shared_ptr<UserBindGameRoleModel> UserBindGameRoleModel::createWithTableName(const QString &tableName)
{
    const QString path = KXUpdateDataManager::getUserGameBindPath(tableName);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return create();
    return createWithJSONText(file.readAll());
}

std::shared_ptr<UserBindGameRoleModel> UserBindGameRoleModel::createWithJSONText(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    auto model = create();
    // Malformed text gives a null document, which is no object, so the table stays without
    // choices.
    if (document.isObject())
        model->parseIfJSONObject(document.object());
    return model;
}
