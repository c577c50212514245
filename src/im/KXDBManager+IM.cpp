/*
 * Keeps each user's friends in a table of that user's own. The table's name and column settings
 * come from friendTable, so creating, filling, reading and deleting agree on them. An insert makes
 * sure of the table first, while a delete does not.
 */
#include "core/KXDBManager.h"

#include "im/MyFriendModelData.h"

KXDBManager::Table KXDBManager::friendTable(const QString &userId)
{
    return Table{QStringLiteral("FriendListTable_") + getUserId(userId), QStringLiteral("id"), QStringLiteral("uId"),
                 QStringLiteral("创建好友表成功")};
}

bool KXDBManager::existFriendTableWithUserId(const QString &userId) { return isExistTable(friendTable(userId).name); }

bool KXDBManager::createFriendListTableWithTableName(const QString &tableName)
{
    // The empty id only gives a template: the name is the one part that depends on the user, and
    // the next line replaces it.
    Table table = friendTable(QString());
    table.name = tableName;
    return ensureTable(table, MyFriendModelData::fields().jsonKeys());
}

bool KXDBManager::insertFriendList(const MyFriendModelData &friendData, const QString &userId)
{
    const Table table = friendTable(userId);
    if (!createFriendListTableWithTableName(table.name))
        return false;
    return insertOrReplace(table, MyFriendModelData::fields().jsonKeys(), friendData.jsonDictionary());
}

bool KXDBManager::deleteFriendList(const MyFriendModelData &friendData, const QString &userId)
{
    return deleteWhere(friendTable(userId), QStringLiteral("id"), friendData.id);
}

QList<std::shared_ptr<MyFriendModelData>> KXDBManager::friendListByUserId(const QString &userId)
{
    QList<std::shared_ptr<MyFriendModelData>> friends;
    for (const QVariantMap &row : rowsWhere(friendTable(userId), QString(), QString()))
        friends << MyFriendModelData::createWithDictionary(row);
    return friends;
}
