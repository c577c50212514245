/*
 * Normalises the lists of a creative, picks the cover, title and description to show, and archives
 * the record. Feed creatives are typed records while the other lists stay raw variants, so the
 * text lookup has one path for each form. Parsing and unarchiving both pass the raw lists through
 * rawList, which lets the rest of the code call toList() without checking the type.
 */
#include "advert/model/SelfAdvertMaterials.h"

#include "advert/model/KXKeyedCoder.h"

namespace {

const QString kFeeds = QStringLiteral("feeds");
const QString kTxt = QStringLiteral("txt");
const QString kCoverName = QStringLiteral("封面");
const QString kTitleName = QStringLiteral("标题");
const QString kDescriptionName = QStringLiteral("描述");

// The elements of a JSON array as they came; anything else is an empty list.
QVariant rawList(const QVariant &value)
{
    const int type = value.typeId();
    // A string list is accepted too, and toList() turns it into a list of variants.
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return QVariant(value.toList());
    return QVariant(QVariantList());
}

} // namespace

void SelfAdvertMaterials::didParse(const SourceValues &)
{
    // The loop goes over the members' addresses so that each one is replaced in place; feeds is
    // left out because it is a typed array.
    for (QVariant *list : {&video, &img, &html, &multi_img, &txt, &multi_txt})
        *list = rawList(*list);
}

QString SelfAdvertMaterials::displayImgUrlStr() const
{
    const auto first = feeds.recordAt(0);
    // The cover needs both the matching type and a first feed; later feeds are not searched.
    if (type != kFeeds || !first)
        return {};
    const auto cover = filterArray(first->imgs, kCoverName);
    return cover ? cover->url : QString();
}

QString SelfAdvertMaterials::displayName() const { return displayNameWithType(kFeeds); }

QString SelfAdvertMaterials::displayContent() const { return displayContentWithType(kFeeds); }

QString SelfAdvertMaterials::displayNameWithType(const QString &kind) const { return textWithType(kind, kTitleName); }

QString SelfAdvertMaterials::displayContentWithType(const QString &kind) const
{
    return textWithType(kind, kDescriptionName);
}

// Looks a label up in the creative of the kind asked for. The record's own type is not consulted
// here, unlike in displayImgUrlStr, so the caller chooses the kind.
QString SelfAdvertMaterials::textWithType(const QString &kind, const QString &name) const
{
    if (kind == kFeeds) {
        const auto first = feeds.recordAt(0);
        return first ? filterTxts(first->txts, name) : QString();
    }
    if (kind != kTxt)
        return {};
    QString found;
    // There is no early exit, so the last match wins: two entries named "标题" with contents "A" and
    // "B" give "B". An entry that is no map becomes an empty map, whose name is the null text.
    for (const QVariant &entry : txt.toList()) {
        const QVariantMap text = entry.toMap();
        if (text.value(QStringLiteral("name")).toString() == name)
            found = text.value(QStringLiteral("content")).toString();
    }
    return found;
}

std::shared_ptr<SelfAdvertMaterialsImg> SelfAdvertMaterials::filterArray(const KXArrayOf<SelfAdvertMaterialsImg> &images,
                                                                         const QString &name)
{
    // Stays null when no picture carries the name, which displayImgUrlStr turns into the null
    // text.
    std::shared_ptr<SelfAdvertMaterialsImg> found;
    for (const auto &image : images.records()) {
        if (image->name == name)
            found = image;
    }
    return found;
}

QString SelfAdvertMaterials::filterTxts(const KXArrayOf<SelfAdvertMaterialsTxt> &texts, const QString &name)
{
    QString found;
    for (const auto &text : texts.records()) {
        if (text->name == name)
            found = text->content;
    }
    return found;
}

QVariant SelfAdvertMaterials::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encode(QStringLiteral("video"), video);
    coder.encode(QStringLiteral("img"), img);
    coder.encode(QStringLiteral("html"), html);
    coder.encodeRecords<SelfAdvertMaterialsFeeds>(kFeeds, feeds);
    coder.encode(QStringLiteral("multi_img"), multi_img);
    coder.encode(kTxt, txt);
    coder.encode(QStringLiteral("type"), type);
    return coder.archived();
}

std::shared_ptr<SelfAdvertMaterials> SelfAdvertMaterials::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    record->video = rawList(coder.decode(QStringLiteral("video")));
    record->img = rawList(coder.decode(QStringLiteral("img")));
    record->html = rawList(coder.decode(QStringLiteral("html")));
    coder.decodeRecords<SelfAdvertMaterialsFeeds>(kFeeds, record->feeds);
    record->multi_img = rawList(coder.decode(QStringLiteral("multi_img")));
    record->txt = rawList(coder.decode(kTxt));
    // The archive has no multi_txt, so it is set to the empty list that didParse would leave
    // rather than to an invalid QVariant.
    record->multi_txt = QVariant(QVariantList());
    record->type = coder.decodeText(QStringLiteral("type"));
    return record;
}
