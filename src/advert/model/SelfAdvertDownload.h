#pragma once

#include "advert/model/SelfAdvertDownloadApp_info.h"
#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// One application-download description of an own advert; carried and archived only.
class SelfAdvertDownload : public KBaseContent {
public:
    std::shared_ptr<SelfAdvertDownloadApp_info> app_info;
    QString dst_type;

    // The keyed-archive form (KXKeyedCoder): every field, no leftovers.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertDownload> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertDownload, KBaseContent, app_info, dst_type)
};
