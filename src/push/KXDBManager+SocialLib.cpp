#include "core/KXDBManager.h"

#include "push/KXMessageStateModel.h"
#include "push/VZNotifyListData.h"

KXDBManager::Table KXDBManager::groupTable(const QString &userId)
{
    return Table{QStringLiteral("KXMessageInfoTable_") + getUserId(userId), QStringLiteral("title"),
                 QStringLiteral("mId"), QStringLiteral("create success")};
}

KXDBManager::Table KXDBManager::messageStatTable()
{
    return Table{QStringLiteral("MessageStatTable"), QString(), QStringLiteral("sId"), QStringLiteral("create success"),
                 true};
}

bool KXDBManager::insertMessageListWith(const VZNotifyListData &group, const QString &userId)
{
    return insertOrReplace(groupTable(userId), group.recordFields().jsonKeys(), group.jsonDictionary());
}

bool KXDBManager::deleteMessageListWith(const VZNotifyListData &group, const QString &userId)
{
    return deleteWhere(groupTable(userId), QStringLiteral("title"), group.title);
}

bool KXDBManager::deleteMessageListWithUserId(const QString &userId)
{
    return deleteWhere(groupTable(userId), QString(), QString());
}

QList<std::shared_ptr<VZNotifyListData>> KXDBManager::getMessageListWithUserId(const QString &userId)
{
    QList<std::shared_ptr<VZNotifyListData>> groups;
    for (const QVariantMap &row : rowsWhere(groupTable(userId), QString(), QString()))
        groups << VZNotifyListData::createWithDictionary(row);
    return groups;
}

bool KXDBManager::createMessageStatTable()
{
    return ensureTable(messageStatTable(), KXMessageStateModel::fields().jsonKeys());
}

bool KXDBManager::insertMessageStat(const KXMessageStateModel &state, const QString &userId)
{
    if (!createMessageStatTable())
        return false;
    return insertOrReplace(messageStatTable(), KXMessageStateModel::fields().jsonKeys(), state.jsonDictionary(), getUserId(userId));
}

std::shared_ptr<KXMessageStateModel> KXDBManager::getMessageStatByUserId(const QString &userId)
{
    const QList<QVariantMap> rows = rowsWhere(messageStatTable(), QStringLiteral("UserId"), getUserId(userId));
    if (rows.isEmpty())
        return nullptr;
    return KXMessageStateModel::createWithDictionary(rows.first());
}
