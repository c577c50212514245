#pragma once

#include "network/KBaseContent.h"

#include <QString>
#include <QVariantList>

// The sex and the ranking a feed list is narrowed to, and the option tables
// of the filter bar and of its lists. "0" narrows nothing.
class DynamicConditionSelect : public KBaseContent {
public:
    // Both start at the first option of their table.
    DynamicConditionSelect();

    QString sexId;
    QString rankId;

    // The bar's titles without and with the server area ("title", "flag").
    static QVariantList titleBtnArray();
    static QVariantList serverTitleBtnArray();
    // The sexes ("title", "sexId") and the rankings ("title", "rankId").
    static QVariantList sexDataArray();
    static QVariantList rankDataArray();

    static inline const QString SexFlag = QStringLiteral("sex");
    static inline const QString RankFlag = QStringLiteral("rank");
    static inline const QString ServerFlag = QStringLiteral("server");
    static inline const QString SexKey = QStringLiteral("sexId");
    static inline const QString RankKey = QStringLiteral("rankId");

    KX_RECORD(DynamicConditionSelect, KBaseContent, sexId, rankId)
};
