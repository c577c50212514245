/*
 * Collects topic tags in one pass, remembering the open mark's index, or -1.
 */
#include "post/FeedRanggeModel.h"

std::vector<FeedRanggeModel> FeedRanggeModel::runsInText(const QString &text)
{
    std::vector<FeedRanggeModel> runs;
    qsizetype open = -1;
    const qsizetype length = text.size();
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < length; ++i) {
        if (chars[i] != u'#')
            continue;
        if (open == -1 || i == open + 1) {
            open = i;
            continue;
        }
        // In "a#bc#" the marks stand at 1 and 4: start 1, length 4.
        runs.emplace_back(open, i - open + 1);
        open = -1;
    }
    return runs;
}
