/*
 * Parses through the base class, then refills catalog alone; listData keeps the base result.
 */
#include "guide/model/VZInstanceListData.h"

#include "guide/model/KXPlainValues.h"

void VZInstanceListData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    KXPlainValues::fill(catalog, source, QStringLiteral("catalog"), KXPlainValues::Objects::LeftOut);
}
