#pragma once

#include "network/KXArray.h"

#include <any>
#include <vector>

// The per-segment lists of the other editions' data files: listData holds
// one array per segment.
namespace EditionLists {

// The array of segment `index`, the last one for an index past the end;
// an empty list when there is none or the element is no array.
const KXArray *segmentArray(const KXArray &listData, quint64 index);

// The records of an array, in order, as the lists hold them
// (std::shared_ptr<KBaseContent>).
std::vector<std::any> records(const KXArray *array);

} // namespace EditionLists
