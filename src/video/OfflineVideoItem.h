#pragma once

#include "video/KXVideoDatas.h"
#include "video/KXVideoResolution.h"

#include <QString>

#include <memory>

// One video in the offline queue, at the resolution the user chose.
struct OfflineVideoItem {
    // The integer value of the record's id, as the screens look it up.
    int itemID = 0;
    QString title;
    KXVideoResolution::Resolution resolution = KXVideoResolution::SD;
    QString address;
    // -1 when the record stated no size.
    qint64 size = -1;
    std::shared_ptr<KXVideoDatas> video;
};
