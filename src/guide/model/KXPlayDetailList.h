#pragma once

#include "guide/model/KXSubjectDetailListDataList.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// A page of play-guide items, the reply of "topic.playlist".
class KXPlayDetailList : public KBaseContent {
public:
    QString code, message;
    KXArrayOf<KXSubjectDetailListDataList> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("data"), QLatin1String("KXSubjectDetailListDataList")}},
                                    propertyName);
    }

    KX_RECORD(KXPlayDetailList, KBaseContent, code, message, data)
};
