#pragma once

#include "usercenter/model/UserBindGameModelData.h"

#include "network/KBaseContent.h"

#include <memory>

// The game-role binding form as the data pack defines it, one record per field.
class UserBindGameModel : public KBaseContent {
public:
    KXArrayOf<UserBindGameModelData> data;

    KX_RECORD(UserBindGameModel, KBaseContent, data)

    // The form at KXUpdateDataManager::bindTempPath(): a form without fields
    // when the file is missing, undecodable or not an object at its top.
    static std::shared_ptr<UserBindGameModel> createWithDataPack();
    // The same from one file.
    static std::shared_ptr<UserBindGameModel> createWithFile(const QString &path);
    // A complete, independent copy, as written out and read back: every
    // member the original lacked comes back as the empty text.
    std::shared_ptr<UserBindGameModel> copyThroughDictionary() const;
};
