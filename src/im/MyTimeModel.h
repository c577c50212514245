#pragma once

#include "im/MyMsgBaseModel.h"

#include "core/kxdate.h"

#include <QDateTime>

#include <optional>

// A time separator row.
class MyTimeModel : public MyMsgBaseModel {
public:
    // Set, or made from `time` when first shown: a page of history makes a
    // separator for every gap, the screen shows a few of them.
    mutable QString timeStr;
    std::optional<qint64> time; // seconds since the epoch, for a text not made yet

    const QString &text() const
    {
        if (timeStr.isEmpty() && time)
            timeStr = kxdate::formatteStringByDays(QDateTime::fromSecsSinceEpoch(*time), true);
        return timeStr;
    }
};
