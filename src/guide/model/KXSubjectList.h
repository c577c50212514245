#pragma once

#include "guide/model/KXSubjectListData.h"

#include "guide/model/KXArrayItemClass.h"
#include "network/KBaseContent.h"

#include <QString>

// A list of subjects with the server's remainder; no request answers with it yet.
class KXSubjectList : public KBaseContent {
public:
    QString code, message, remain;
    KXArrayOf<KXSubjectListData> data;

    // The element class of an array field (KXArrayItemClass).
    QString getArrayItemClassWithPropretyName(const QString &propertyName) const
    {
        return KXArrayItemClass::of({{QLatin1String("data"), QLatin1String("KXSubjectListData")}},
                                    propertyName);
    }

    KX_RECORD(KXSubjectList, KBaseContent, code, message, remain, data)
};
