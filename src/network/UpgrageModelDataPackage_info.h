#pragma once

#include "network/KBaseContent.h"

// What the upgrade query says about the build to install.
class UpgrageModelDataPackage_info : public KBaseContent {
public:
    QString market;
    QString alias;
    QString version_code;
    QString os_version_required;
    QString up_to_version_code;
    QString update_point;       // what the new version brings
    QString download_address;   // where the new build is obtained
    QString build_time;
    QString up_to_version_name; // the version name shown to the user
    QString version_name;

    KX_RECORD_KEEPING_EXTRINFO(UpgrageModelDataPackage_info, KBaseContent, market, alias, version_code,
                               os_version_required, up_to_version_code, update_point, download_address, build_time,
                               up_to_version_name, version_name)
};
