#pragma once

#include "network/UpgrageModelData.h"

// The reply envelope of "forcedupgrade.getpackageinfo".
class UpgrageModel : public KBaseContent {
public:
    QString code;
    std::shared_ptr<UpgrageModelData> data;
    QString message;
    QString list_size;

    KX_RECORD_KEEPING_EXTRINFO(UpgrageModel, KBaseContent, code, data, message, list_size)
};
