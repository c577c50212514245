/*
 * Turns a source dictionary into a post row, then corrects the list fields that the record table
 * cannot settle alone. parse runs the table first, then filters the videos, joins the covers and
 * lets readPictures choose between two picture keys. Rendering is a separate step through
 * htmlParse, and a second pair of methods converts a row to and from a small archive map.
 */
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
    // Elements that are records or nested arrays are dropped, so the archive holds texts alone.
    for (const KXArray::Item &item : array) {
        if (item.isText())
            texts << item.text();
    }
    return texts;
}

// Whether any element, at any depth, is a record.
bool feedListHoldsRecords(const KXArray &array)
{
    for (const KXArray::Item &item : array) {
        if (item.isRecord() || (item.isArray() && feedListHoldsRecords(item.array())))
            return true;
    }
    return false;
}

void feedListAppendItem(const KXArray::Item &item, KXArray &target)
{
    if (item.isText())
        target.append(item.text());
    else if (item.isRecord())
        target.append(item.record());
    else
        target.append(item.array());
}

} // namespace

void VZFeedListData::parse(const QVariant &source)
{
    // Copied before the base parse, which writes the same field: with cover a held earlier and b
    // read now, the field ends as a, b.
    const KXArray earlierCovers = recommend_covers;
    // The table has read every array already, under the same rules as
    // plain-text lists; what follows only adjusts what the table cannot say.
    KBaseContent::parse(source);
    const QVariantMap map = source.toMap();

    // Only the objects of "videos" are videos.
    const auto playable = videos.records();
    // The records were taken out above; emptying first would leave nothing to put back.
    videos.setEmpty();
    for (const auto &video : playable)
        videos.append(video);

    KXArray covers = earlierCovers;
    // A row never parsed may hold a null array; it becomes an empty one, so the field is not null
    // afterwards.
    if (covers.isNull())
        covers.setEmpty();
    for (const KXArray::Item &cover : recommend_covers)
        feedListAppendItem(cover, covers);
    static_cast<KXArray &>(recommend_covers) = covers;

    readPictures(map);
}

void VZFeedListData::readPictures(const QVariantMap &source)
{
    newimage_urls.setEmpty();
    const auto present = source.constFind(QStringLiteral("image_urls"));
    // Only a missing key falls back to "images"; a key that is present with an empty or null value
    // does not.
    if (present == source.constEnd()) {
        image_urls.setEmpty();
        const auto pictureRecord = [](const QVariant &value) {
            return VZFeedDetailDataImages::createWithDictionary(value);
        };
        addDicValues(source.value(QStringLiteral("images")), image_urls, pictureRecord);
        feedListAddURLs(image_urls, newimage_urls);
        return;
    }
    // The table read "image_urls" as picture records: kept as they are when
    // the list starts with a dictionary, and kept as texts when it holds no
    // dictionary anywhere, which is what a plain-text read gives.
    const QVariantList pictures = feedListIsList(*present) ? present->toList() : QVariantList();
    // The first element alone decides: a list starting with a dictionary keeps the table's result,
    // and only its records give addresses.
    if (!pictures.isEmpty() && feedListIsDictionary(pictures.first())) {
        feedListAddURLs(image_urls, newimage_urls);
        return;
    }
    // A list such as text, dictionary fails the test above, yet the table made a record of its
    // second element. It is therefore read again from the source, this time without a picture
    // factory.
    if (feedListHoldsRecords(image_urls)) {
        image_urls.setEmpty();
        addDicValues(*present, image_urls, KBaseContent::ElementFactory());
    }
    // Assigned through the untyped base, since the two fields have different element types.
    static_cast<KXArray &>(newimage_urls) = image_urls;
}

QVariantMap VZFeedListData::encodeWithCoder() const
{
    // A row without an advert stores an invalid variant under that key, which initWithCoder hands
    // on to AdvertModel.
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

std::shared_ptr<VZFeedListData> VZFeedListData::fromItem(const std::any &item)
{
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches
    // the exact type only, so the base pointer needs its own attempt. There the dynamic cast
    // answers null for a record of another class.
    if (const auto *post = std::any_cast<std::shared_ptr<VZFeedListData>>(&item))
        return *post;
    if (const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&item))
        return std::dynamic_pointer_cast<VZFeedListData>(*record);
    return nullptr;
}
