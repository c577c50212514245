#include "network/KXViewTempleteData.h"

#include "core/kxobject.h"
namespace {

const QString kYes = QStringLiteral("1");
const QString kNo = QStringLiteral("0");
const QString kAlbumListTemplate = QStringLiteral("AListViewOne");
const QString kAlbumListItemView = QStringLiteral("Album_Adapter08");
const QString kAlbumDetailScreen = QStringLiteral("VZSubjectsDetailVC");

QString yesNo(bool on) { return on ? kYes : kNo; }

bool isAlbumDetailItemView(const QString &itemView)
{
    return itemView == QLatin1String("AlbumDetail_Adapter07") || itemView == QLatin1String("AlbumDetail_Adapter08");
}

} // namespace

void KXViewTempleteData::parse(const QVariant &source)
{
    KXViewDataParse::parse(kxobject::isDictionary(source) ? source : QVariant(QVariantMap()));

    // The flags come from the name as the file gives it, before translation.
    const QString rawName = viewTempletName;
    fileTempletName = rawName;
    hasSegment = yesNo(rawName.contains(QLatin1String("_Tab")));
    isSecond = yesNo(rawName.contains(QLatin1String("AlbumDetail")));
    hasBanner = QString();

    nativeView = changeNativeView(nativeView);
    if (rawName == kAlbumListTemplate)
        itemView = kAlbumListItemView;
    viewTempletName = changeTempleteView(rawName);
    // The album-detail item views decide the screen whatever the template says.
    if (isAlbumDetailItemView(itemView)) {
        viewTempletName = kAlbumDetailScreen;
        hasBanner = yesNo(rawName.contains(QLatin1String("_Banner")));
    }
}
