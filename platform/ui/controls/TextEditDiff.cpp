#include "ui/controls/TextEditDiff.h"

#include <algorithm>

namespace ui::textedit {

Change diff(const QString &before, const QString &after, int anchor)
{
    const int oldLen = int(before.size()), newLen = int(after.size());
    const int shorter = std::min(oldLen, newLen);
    int prefix = 0;
    const int prefixLimit = std::clamp(anchor, 0, shorter);
    while (prefix < prefixLimit && before[prefix] == after[prefix])
        ++prefix;
    if (prefix > 0 && before[prefix - 1].isHighSurrogate())
        --prefix;
    int suffix = 0;
    while (suffix < shorter - prefix && before[oldLen - 1 - suffix] == after[newLen - 1 - suffix])
        ++suffix;
    if (suffix > 0 && before[oldLen - suffix].isLowSurrogate())
        --suffix;
    return {{prefix, oldLen - prefix - suffix}, after.mid(prefix, newLen - prefix - suffix)};
}

QString withMarkedText(const QString &committed, const QString &marked, int at, TextRange *markedRange)
{
    const int pos = std::clamp(at, 0, int(committed.size()));
    if (markedRange)
        *markedRange = marked.isEmpty() ? TextRange() : TextRange(pos, int(marked.size()));
    if (marked.isEmpty())
        return committed;
    return committed.left(pos) + marked + committed.mid(pos);
}

} // namespace ui::textedit
