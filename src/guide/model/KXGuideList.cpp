/*
 * Empties the envelope fields after the base parse fills the record.
 */
#include "guide/model/KXGuideList.h"

void KXGuideList::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    code = QString();
    message = QString();
}
