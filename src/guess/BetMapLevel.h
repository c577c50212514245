#pragma once

#include "guess/BetModelMapper.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// A level of the profit path: its reward as display text (null when the
// reply gave none) and its number, counted as BetMapModel::level_num.
// LevelCurrent, LevelNext and LevelDestination are its three roles.
template <class Role>
class BetMapLevel {
public:
    QString reward;
    qint64 level_num = 0;

    static std::shared_ptr<Role> modelWithDictionary(const QVariant &value)
    {
        static const std::vector<typename BetModelMapper<Role>::Property> table{
            BetModelMapper<Role>::text("reward", &Role::reward),
            BetModelMapper<Role>::integer("level_num", &Role::level_num),
        };
        return BetModelMapper<Role>::fill(value, table);
    }
};
