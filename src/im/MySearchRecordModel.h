#pragma once

#include "im/MySearchModel.h"

#include <QtGlobal>

#include <memory>

// An entry of the user search's history.
class MySearchRecordModel : public MySearchModel {
public:
    qint32 recordTimes = 0;
    double lastRecordTime = 0; // seconds

    // A new entry for the search record's name, texts, source and filter,
    // never searched yet.
    static std::shared_ptr<MySearchRecordModel> searchRecordFromSearchResult(const MySearchModel &result);
};
