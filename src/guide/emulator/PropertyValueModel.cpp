#include "guide/emulator/PropertyValueModel.h"

qint64 PropertyValueModel::integerValue(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    const qsizetype digitsFrom = end;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end == digitsFrom)
        return 0;
    bool ok = false;
    const qint64 number = text.left(end).toLongLong(&ok);
    return ok ? number : 0;
}

qint64 PropertyValueModel::valueAt(qint64 level, qint64 starLevel) const
{
    // The star row reports 1 to 5, but a growth list may be shorter; reading
    // past it must not fail, so a missing entry is no growth.
    const qint64 index = starLevel - 1;
    const qint64 growth = index >= 0 && index < growthRate.size() ? integerValue(growthRate.at(index)) : 0;
    return integerValue(contentNum) + level * growth;
}
