#pragma once

#include "guide/model/KXSubjectDetailListDataList.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// A subject's id, title and picture and its items.
class KXSubjectDetailListData : public KBaseContent {
public:
    QString id, title, image_url;
    KXArrayOf<KXSubjectDetailListDataList> list;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("list"), QLatin1String("KXSubjectDetailListDataList")}},
                                    propertyName);
    }

    KX_RECORD(KXSubjectDetailListData, KBaseContent, id, title, image_url, list)
};
