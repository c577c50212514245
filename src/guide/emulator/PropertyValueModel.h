#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

// One attribute of the level emulator: its name, its base value and its
// growth per level for one star (index 0), two stars (index 1), and so on;
// growth values are texts or numbers.
class PropertyValueModel {
public:
    QString name;
    QString contentNum;
    QVariantList growthRate;

    // base + level × the growth at `starLevel` stars. A text that is not a
    // number counts 0, and so does a star count the growth list has no
    // entry for (none below one star, none past its end).
    qint64 valueAt(qint64 level, qint64 starLevel) const;

    // The leading whole number of a text or number ("12" 12, "7级" 7, "x" 0).
    static qint64 integerValue(const QVariant &value);
};
