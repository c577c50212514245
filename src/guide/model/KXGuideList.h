#pragma once

#include "guide/model/KXGuideData.h"

#include "network/KBaseContent.h"

// The guide tab's entry file of the data pack. Only data is read; the
// envelope fields stay empty whatever the file holds.
class KXGuideList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<KXGuideData> data;

    void parse(const QVariant &source) override;

    KX_RECORD(KXGuideList, KBaseContent, code, message, data)
};
