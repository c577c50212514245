#pragma once

#include "advert/model/SelfAdvertBeaconsReport.h"
#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// The report addresses of an own advert per event. Only load, show and click
// are ever sent; download and watch are carried and archived.
class SelfAdvertBeacons : public KBaseContent {
public:
    KXArrayOf<SelfAdvertBeaconsReport> load;
    KXArrayOf<SelfAdvertBeaconsReport> show;
    KXArrayOf<SelfAdvertBeaconsReport> click;
    KXArrayOf<SelfAdvertBeaconsReport> download;
    KXArrayOf<SelfAdvertBeaconsReport> watch;

    // The keyed-archive form (KXKeyedCoder): its leftovers, then every field.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertBeacons> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertBeacons, KBaseContent, load, show, click, download, watch)
};
