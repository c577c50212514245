#pragma once

#include "im/MySearchModel.h"

#include <QtGlobal>

// One hit of a user search: which shown text carries the match, where,
// and its rank among the hits.
class MySearchResultModel : public MySearchModel {
public:
    struct Range {
        quint64 location = 0;
        quint64 length = 0;
        bool operator==(const Range &) const = default;
    };

    qint32 highlightIndex = 0;
    Range matchRange;
    quint32 sortPriority = 0;
};
