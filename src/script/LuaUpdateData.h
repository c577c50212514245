#pragma once

#include "network/KBaseContent.h"

#include <QString>

#include <memory>

// The installed game-data script: its digest, the offer's fields, and when
// it was installed (local, never parsed). Archived under the field names.
class LuaUpdateData : public KBaseContent {
public:
    QString md5, update, url, version, game, data;
    QString updateTime;

    QVariantMap archiveDictionary() const;
    // Null when the archive file is missing or holds no dictionary.
    static std::shared_ptr<LuaUpdateData> createWithArchive(const QString &path);

    KX_RECORD(LuaUpdateData, KBaseContent, md5, update, url, version, game, data)
};

// The reply of the game-data script update request.
class LuaUpdateList : public KBaseContent {
public:
    QString code, message;
    std::shared_ptr<LuaUpdateData> data;

    KX_RECORD(LuaUpdateList, KBaseContent, code, message, data)
};
