#pragma once

#include "advert/model/SelfAdvertMaterialsImg.h"
#include "advert/model/SelfAdvertMaterialsTxt.h"
#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// The texts and pictures of one feed creative.
class SelfAdvertMaterialsFeeds : public KBaseContent {
public:
    KXArrayOf<SelfAdvertMaterialsTxt> txts;
    KXArrayOf<SelfAdvertMaterialsImg> imgs;

    // The keyed-archive form (KXKeyedCoder): its leftovers, then every field.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertMaterialsFeeds> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertMaterialsFeeds, KBaseContent, txts, imgs)
};
