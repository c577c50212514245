/*
 * Keeps duplicate users as separate entries; an element without users gives an empty list.
 */
#include "im/MyFriendSystemNotificationModel.h"

QList<MyFriendApplyEntry> MyFriendSystemNotificationModel::entriesOf(const im::FriendSystemElem &elem)
{
    QList<MyFriendApplyEntry> entries;
    for (const QString &user : elem.users)
        entries << MyFriendApplyEntry{user, QString()};
    return entries;
}
