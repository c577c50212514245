/*
 * Picks one segment's array out of the nested list data and flattens its records for a table;
 * segmentArray() may return null, which records() accepts and turns into an empty list.
 */
#include "guide/editions/EditionLists.h"

#include "network/KBaseContent.h"

#include <algorithm>

namespace EditionLists {

const KXArray *segmentArray(const KXArray &listData, quint64 index)
{
    if (listData.isEmpty())
        return nullptr;
    // With three segments, index 7 becomes 2; size() - 1 cannot wrap here because an empty list
    // has already returned.
    const qsizetype clamped = qsizetype(std::min<quint64>(index, quint64(listData.size() - 1)));
    const KXArray::Item &item = listData.at(clamped);
    return item.isArray() ? &item.array() : nullptr;
}

std::vector<std::any> records(const KXArray *array)
{
    std::vector<std::any> out;
    if (!array)
        return out;
    for (const KXArray::Item &item : *array) {
        if (item.isRecord())
            out.emplace_back(item.record());
    }
    return out;
}

} // namespace EditionLists
