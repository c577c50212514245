#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// Extra information of an own advert; carried and archived, never acted on.
class SelfAdvertEx_info : public KBaseContent {
public:
    QString meansless;
    QString nonsense;

    // The keyed-archive form (KXKeyedCoder): its leftovers, then every field.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertEx_info> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertEx_info, KBaseContent, meansless, nonsense)
};
