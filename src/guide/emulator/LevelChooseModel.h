#pragma once

#include <QtGlobal>

#include <memory>

// Where a level chooser starts and the highest level it reaches.
class LevelChooseModel {
public:
    LevelChooseModel(qint64 levelValueNow = 0, qint64 levelValueFix = 0)
        : levelValueNow(levelValueNow), levelValueFix(levelValueFix)
    {
    }
    static std::shared_ptr<LevelChooseModel> levelChooseWithLevelValueNow(qint64 levelValueNow, qint64 levelValueFix)
    {
        return std::make_shared<LevelChooseModel>(levelValueNow, levelValueFix);
    }

    qint64 levelValueNow = 0;
    qint64 levelValueFix = 0;
};
