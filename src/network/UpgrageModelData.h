#pragma once

#include "network/UpgrageModelDataPackage_info.h"

// The `data` of the upgrade query's reply.
class UpgrageModelData : public KBaseContent {
public:
    QString force;
    std::shared_ptr<UpgrageModelDataPackage_info> package_info;

    KX_RECORD_KEEPING_EXTRINFO(UpgrageModelData, KBaseContent, force, package_info)
};
