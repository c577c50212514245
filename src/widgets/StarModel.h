#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

// A star count with the pictures of a filled and an empty star.
class StarModel {
public:
    explicit StarModel(qint64 starNum = 0) : starNum(starNum) {}
    static std::shared_ptr<StarModel> starModelWithStarNum(qint64 starNum)
    {
        return std::make_shared<StarModel>(starNum);
    }

    qint64 starNum = 0;
    QString allStarImgName;
    QString noStarImgName;
};
