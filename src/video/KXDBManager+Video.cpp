/*
 * Stores, deletes and looks up video play records, with one table description shared by all three
 * so that they address the same table. Records are matched by the video's id.
 */
#include "core/KXDBManager.h"

#include "core/kxdict.h"

#include "video/KXVideoDatas.h"

KXDBManager::Table KXDBManager::videoTable()
{
    return Table{QStringLiteral("KXVideoInfoTable"), QStringLiteral("id"), QStringLiteral("vId"),
                 QStringLiteral("create success")};
}

bool KXDBManager::insertVideoPlayinfoWith(const KXVideoDatas &video)
{
    // Column names and values come from the same record, so a field added to it reaches both.
    return insertOrReplace(videoTable(), video.recordFields().jsonKeys(), video.jsonDictionary());
}

bool KXDBManager::deleteVideoPlayinfoWith(const KXVideoDatas &video)
{
    return deleteWhere(videoTable(), QStringLiteral("id"), video.id);
}

qint64 KXDBManager::getPlayBackTimeWith(const KXVideoDatas &video)
{
    const QList<QVariantMap> rows = rowsWhere(videoTable(), QStringLiteral("id"), video.id);
    // An unknown video gives 0, just like one stored at position 0.
    if (rows.isEmpty())
        return 0;
    const auto stored = KXVideoDatas::createWithDictionary(rows.first());
    return kxdict::getLongLongValueValueForKey({{QStringLiteral("playbackTime"), stored->playbackTime}},
                                               QStringLiteral("playbackTime"), 0);
}
