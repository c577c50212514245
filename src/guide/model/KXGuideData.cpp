/*
 * Converts the native-view name after the base parse has read it.
 */
#include "guide/model/KXGuideData.h"

void KXGuideData::parse(const QVariant &source)
{
    KXViewDataParse::parse(source);
    nativeView = changeNativeView(nativeView);
}
