#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// One validity window of an own advert, whole seconds since 1970 as decimal text.
class SelfAdvertExpiry_date : public KBaseContent {
public:
    QString end;
    QString start;

    // The keyed-archive form (KXKeyedCoder): its leftovers, then every field.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertExpiry_date> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertExpiry_date, KBaseContent, end, start)
};
