#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// One labelled picture of a feed creative ("封面" the cover).
class SelfAdvertMaterialsImg : public KBaseContent {
public:
    QString width;
    QString height;
    QString name; // the label
    QString url;

    // The keyed-archive form (KXKeyedCoder): its leftovers, then every field.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertMaterialsImg> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertMaterialsImg, KBaseContent, width, height, name, url)
};
