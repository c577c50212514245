/*
 * Runs the base parse first, then refills videos and image_urls through KXPlainValues, so that
 * result is the one that stays.
 */
#include "guide/model/VXComicSubListData.h"

#include "guide/model/KXPlainValues.h"

void VXComicSubListData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    KXPlainValues::fill(videos, source, QStringLiteral("videos"), KXPlainValues::Objects::AsJSONText);
    KXPlainValues::fill(image_urls, source, QStringLiteral("image_urls"), KXPlainValues::Objects::AsJSONText);
}
