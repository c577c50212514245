/*
 * Maps a key text to the member of the same name; comparisons are case-sensitive, so "Name" falls
 * through to the null QString.
 */
#include "usercenter/model/UserBindGameRoleModelData.h"

QString UserBindGameRoleModelData::valueForKey(const QString &key) const
{
    if (key == QLatin1String("id"))
        return id;
    if (key == QLatin1String("descs"))
        return descs;
    if (key == QLatin1String("createtime"))
        return createtime;
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("icon_ossdata"))
        return icon_ossdata;
    return QString();
}
