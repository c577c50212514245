/*
 * Fills a floor from a reply, keeps its raw text, resets the local state and then renders; the
 * reset comes first because the markup depends on isexPand and longPressIndex.
 */
#include "post/model/VZFeedDetailData.h"

#include "post/model/VZFeedHtmlParse.h"

void VZFeedDetailData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    baseContent = content;
    content_raw = content;
    isexPand = QStringLiteral("0");
    expandHandl = -1;
    longPressIndex = NoLongPress;
    htmlParse();
}

void VZFeedDetailData::htmlParse() { VZFeedHtmlParse::VZFeedDetailDataParse(*this); }

QString VZFeedDetailData::getArrayItemClassWithPropretyName(const QString &propertyName)
{
    return propertyName == QLatin1String("comments") ? QStringLiteral("VZFeedDetailDataComments")
                                                     : QStringLiteral("NSString");
}
