#include "community/model/VZFeedListData.h"

#include "post/model/VZFeedHtmlParse.h"

namespace {

bool feedListIsList(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList;
}

bool feedListIsDictionary(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
}

// Each picture record's full address, in order.
void feedListAddURLs(const KXArrayOf<VZFeedDetailDataImages> &pictures, KXArray &urls)
{
    for (const auto &picture : pictures.records())
        urls.append(picture->url);
}

QVariantList feedListTexts(const KXArray &array)
{
    QVariantList texts;
    for (const KXArray::Item &item : array) {
        if (item.isText())
            texts << item.text();
    }
    return texts;
}

const QString kFeedListPlainText = QStringLiteral("NSString");

} // namespace

void VZFeedListData::parse(const QVariant &source)
{
    const KXArray earlierCovers = recommend_covers;
    KBaseContent::parse(source);
    const QVariantMap map = source.toMap();

    // Only the objects of "videos" are videos.
    const auto playable = videos.records();
    videos.setEmpty();
    for (const auto &video : playable)
        videos.append(video);
    video_image_url.setEmpty();
    addDicValues(map.value(QStringLiteral("video_image_url")), video_image_url, kFeedListPlainText);

    KXArray covers = earlierCovers;
    if (covers.isNull())
        covers.setEmpty();
    addDicValues(map.value(QStringLiteral("recommend_covers")), covers, kFeedListPlainText);
    static_cast<KXArray &>(recommend_covers) = covers;

    readPictures(map);
}

void VZFeedListData::readPictures(const QVariantMap &source)
{
    image_urls.setEmpty();
    newimage_urls.setEmpty();
    const auto pictureRecord = [](const QVariant &value) { return VZFeedDetailDataImages::createWithDictionary(value); };
    const auto present = source.constFind(QStringLiteral("image_urls"));
    if (present == source.constEnd()) {
        addDicValues(source.value(QStringLiteral("images")), image_urls, pictureRecord);
        feedListAddURLs(image_urls, newimage_urls);
        return;
    }
    if (!feedListIsList(*present))
        return;
    const QVariantList pictures = present->toList();
    if (!pictures.isEmpty() && feedListIsDictionary(pictures.first())) {
        addDicValues(*present, image_urls, pictureRecord);
        feedListAddURLs(image_urls, newimage_urls);
    } else {
        addDicValues(*present, image_urls, kFeedListPlainText);
        addDicValues(*present, newimage_urls, kFeedListPlainText);
    }
}

QVariantMap VZFeedListData::encodeWithCoder() const
{
    return {{QStringLiteral("content"), content},
            {QStringLiteral("recommend_covers"), feedListTexts(recommend_covers)},
            {QStringLiteral("title"), title},
            {QStringLiteral("advert"), advert ? QVariant(advert->encodeWithCoder()) : QVariant()}};
}

std::shared_ptr<VZFeedListData> VZFeedListData::initWithCoder(const QVariant &coder)
{
    if (!feedListIsDictionary(coder))
        return nullptr;
    const QVariantMap map = coder.toMap();
    auto record = create();
    record->content = map.value(QStringLiteral("content")).toString();
    for (const QVariant &cover : map.value(QStringLiteral("recommend_covers")).toList())
        record->recommend_covers.append(cover.toString());
    record->title = map.value(QStringLiteral("title")).toString();
    record->advert = AdvertModel::initWithCoder(map.value(QStringLiteral("advert")));
    return record;
}

void VZFeedListData::htmlParse() { VZFeedHtmlParse::VZFeedListDataParse(*this); }

void VZFeedListData::setFeedTitleText(const ui::RichText &text, ui::Size size)
{
    attString = text;
    contentSize = size;
}
