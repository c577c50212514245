#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// The application an own advert offers for download, as the advert server describes it.
class SelfAdvertDownloadApp_info : public KBaseContent {
public:
    QString app_desc;
    QString app_name;
    QString package_name;
    QString package_size;
    QString package_version;

    // The keyed-archive form (KXKeyedCoder): every field, no leftovers.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertDownloadApp_info> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertDownloadApp_info, KBaseContent, app_desc, app_name, package_name, package_size, package_version)
};
