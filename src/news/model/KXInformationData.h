#pragma once

#include "news/model/KXInformationCompParam.h"

#include "advert/model/AdvertModel.h"
#include "advert/model/SelfAdvert.h"

#include "network/KBaseContent.h"

#include "foundation/Error.h"

#include <QByteArray>
#include <QVariantMap>

#include <memory>
#include <optional>

// One row of a news list, which may show an advertisement in place of news.
// A row can be kept in a keyed archive, in a short form: only what is needed
// to draw it again (desc, pic_url, title, web_url) and its ad network
// advertisement survive; every other field comes back empty.
class KXInformationData : public KBaseContent {
public:
    QString desc;
    QString id;
    QString pic_url;
    QString published;
    QString recommend;
    QString title;
    QString video_url;
    QString weight_new;
    QString created;
    QString live_url;
    QString web_url;
    QString match_id;
    QString type;
    QString team_name;
    KXArrayOf<QString> team; // empty items dropped
    QString max_id;
    // Never null after parsing, even for a row without one.
    std::shared_ptr<KXInformationCompParam> comp_param;

    // Local, never read from a reply: set by whoever places an advertisement
    // in the row.
    std::shared_ptr<AdvertModel> advert;
    std::shared_ptr<SelfAdvert> selfAdvert;
    bool isAd = false;

    // The archive form: the four texts and the archived `advert` (absent
    // without one), each under its field's name.
    QVariantMap encodeWithCoder() const;
    // A row restored from that form; null when the coder is no dictionary.
    static std::shared_ptr<KXInformationData> initWithCoder(const QVariant &coder);

    // The row as a keyed archive (fnd::KeyedArchive).
    std::optional<QByteArray> archivedData(fnd::Error *error = nullptr) const;
    // Null for anything that is not a whole archive of a row (truncated,
    // damaged, foreign).
    static std::shared_ptr<KXInformationData> createWithArchive(const QByteArray &archive);

    KX_RECORD(KXInformationData, KBaseContent, desc, id, pic_url, published, recommend, title, video_url,
              weight_new, created, live_url, web_url, match_id, type, team_name, team, max_id, comp_param)
};
