#pragma once

#include "advert/model/SelfAdvertBeacons.h"
#include "advert/model/SelfAdvertDownload.h"
#include "advert/model/SelfAdvertEx_info.h"
#include "advert/model/SelfAdvertExpiry_date.h"
#include "advert/model/SelfAdvertMaterials.h"
#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// One of the application's own advertisements, as the own-advert server sends
// it ("ads.get"), with the position it was asked for and when it was loaded.
class SelfAdvert : public KBaseContent {
public:
    QString int_id;
    std::shared_ptr<SelfAdvertBeacons> beacons;
    std::shared_ptr<SelfAdvertEx_info> ex_info;
    KXArrayOf<SelfAdvertExpiry_date> expiry_date; // the first window counts
    KXArrayOf<SelfAdvertDownload> download;
    KXArrayOf<SelfAdvertMaterials> materials; // the first creative is shown
    QString ad_position, out_id, provider;
    QString target_content; // the address a tap opens
    QString target_type;    // "download", "inner_url" or "outter_url"

    // Local, never read from a reply.
    QString currentTime; // when it was loaded, whole seconds since 1970
    QString type;        // the position it was asked for
    bool isClicked = false;

    void didParse(const SourceValues &source) override;

    std::shared_ptr<SelfAdvertExpiry_date> firstWindow() const { return expiry_date.recordAt(0); }
    std::shared_ptr<SelfAdvertMaterials> firstMaterial() const { return materials.recordAt(0); }

    // Every field but isClicked; no leftovers.
    QVariant encodeWithCoder() const;
    static std::shared_ptr<SelfAdvert> initWithCoder(const QVariant &archived);
    // Only what the store's checks read (the windows, the creatives, the
    // position), the rest unset; null exactly when initWithCoder is.
    static std::shared_ptr<SelfAdvert> initWithCoderForChecks(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvert, KBaseContent, int_id, beacons, ex_info, expiry_date, download, materials,
                               ad_position, out_id, provider, target_content, target_type)
};
