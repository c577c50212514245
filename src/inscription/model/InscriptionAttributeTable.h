#pragma once

#include "inscription/model/HeroInscriptionInfoData.h"

#include <QString>
#include <QStringList>

#include <span>

// Which fields of an inscription are attributes, under which name and in
// which order they show: 15 general ones, then 3 adventure ones, two groups
// never mixed (two names occur in both). The simulator, the detail pop-up
// and the item view all build their lines from this one table.
class InscriptionAttributeTable {
public:
    enum class Group { General = 0, Adventure = 1 };

    struct Row {
        QString HeroInscriptionInfoData::*field;
        const char *key;
        const char *displayName;
    };

    // Side by side: line i of the names belongs to line i of the values.
    struct Lines {
        QStringList names;
        QStringList values;
    };

    static std::span<const Row> rows(Group group);
    static QString displayName(const Row &row) { return QString::fromUtf8(row.displayName); }
    // A value that shows a line: anything KXCommons::judgeNil does not call
    // empty, "0" included.
    static bool isPresent(const QString &value);
    // The group's present values, in table order, exactly as stored.
    static Lines linesOf(const HeroInscriptionInfoData &inscription, Group group);
};
