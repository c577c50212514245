#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// One labelled text of a feed creative ("标题" the title, "描述" the description).
class SelfAdvertMaterialsTxt : public KBaseContent {
public:
    QString content;
    QString name; // the label

    // The keyed-archive form (KXKeyedCoder): its leftovers, then every field.
    QVariant encodeWithCoder() const;
    // Null when the value is no archive of this form.
    static std::shared_ptr<SelfAdvertMaterialsTxt> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertMaterialsTxt, KBaseContent, content, name)
};
