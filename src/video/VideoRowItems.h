#pragma once

#include <vector>

// The rows of the video pages hold a fixed number of item views; a row of
// fewer records hides the views left over.
template <class View, class Record>
void fillRowItems(const std::vector<View *> &views, const std::vector<Record> &records)
{
    for (size_t i = 0; i < views.size(); ++i) {
        View *item = views[i];
        const bool shown = i < records.size();
        item->setHidden(!shown);
        if (shown)
            item->setData(records[i]);
    }
}
