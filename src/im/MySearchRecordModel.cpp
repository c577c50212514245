/*
 * Copies the four search fields into a new history entry; sourceModel is shared, not cloned, and
 * both record fields stay zero.
 */
#include "im/MySearchRecordModel.h"

std::shared_ptr<MySearchRecordModel> MySearchRecordModel::searchRecordFromSearchResult(const MySearchModel &result)
{
    auto record = std::make_shared<MySearchRecordModel>();
    record->shownStrings = result.shownStrings;
    record->userName = result.userName;
    record->sourceModel = result.sourceModel;
    record->filterClass = result.filterClass;
    return record;
}
