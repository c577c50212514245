#pragma once

#include "guess/LevelCurrent.h"
#include "guess/LevelDestination.h"
#include "guess/LevelNext.h"

#include <QString>
#include <QVariant>

#include <memory>

// The user's place on the path of reward levels of a profit period (the data
// of "bet.betmap"): a plain object the model mapper fills, not a record. A
// missing integer is 0, a missing text or level absent (null).
//
// level_num against level_total: 0 is no level yet, level_total - 1 has the
// top as its next level, level_total is the top reached.
class BetMapModel {
public:
    std::shared_ptr<LevelCurrent> current;
    qint64 level_total = 0;
    QString start_time;
    QString next_target;
    std::shared_ptr<LevelDestination> destination;
    qint64 profit = 0;
    qint64 rank = 0;
    QString reward;
    qint64 level_num = 0;
    QString rand_read;
    QString end_time;
    QString start_time_stamp;
    QString end_time_stamp;
    std::shared_ptr<LevelNext> next;
    QString issue_id;

    // Null when `value` is no object.
    static std::shared_ptr<BetMapModel> modelWithDictionary(const QVariant &value);
};
