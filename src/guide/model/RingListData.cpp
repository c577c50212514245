/*
 * Parses a ringtone in two steps: the base class first, then handle and desc, which KX_RECORD does
 * not list, are reset and desc is read from "description".
 */
#include "guide/model/RingListData.h"

void RingListData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    handle = -1;
    desc.reset();
    const QVariant lines = source.toMap().value(QStringLiteral("description"));
    if (lines.typeId() != QMetaType::QString)
        return;
    const QString text = lines.toString();
    if (text.isEmpty() || text == QLatin1String(" "))
        return;
    desc = text;
}
