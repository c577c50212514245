/*
 * Turns a news row into a small dictionary and back, and wraps that dictionary in a keyed archive.
 * Writing goes from encodeWithCoder to archivedData; reading goes from createWithArchive to
 * initWithCoder. Both directions share the key constants, so changing one makes entries in
 * existing archives read as missing.
 */
#include "news/model/KXInformationData.h"

#include "foundation/KeyedArchive.h"

namespace {

const QString kInformationArchiveDesc = QStringLiteral("desc");
const QString kInformationArchivePicUrl = QStringLiteral("pic_url");
const QString kInformationArchiveTitle = QStringLiteral("title");
const QString kInformationArchiveWebUrl = QStringLiteral("web_url");
const QString kInformationArchiveAdvert = QStringLiteral("advert");

// A text entry of the archive; anything else stored under the key reads as unset.
QString informationArchiveText(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    // The type is tested first because QVariant converts freely: a stored number 42 would
    // otherwise come back as the text "42".
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QVariantMap KXInformationData::encodeWithCoder() const
{
    QVariantMap coder{{kInformationArchiveDesc, desc},
                      {kInformationArchivePicUrl, pic_url},
                      {kInformationArchiveTitle, title},
                      {kInformationArchiveWebUrl, web_url}};
    // Without an advertisement the key is left out altogether, not stored as an empty entry.
    if (advert)
        coder.insert(kInformationArchiveAdvert, advert->encodeWithCoder());
    return coder;
}

std::shared_ptr<KXInformationData> KXInformationData::initWithCoder(const QVariant &coder)
{
    if (coder.metaType().id() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap entries = coder.toMap();
    auto row = create();
    row->desc = informationArchiveText(entries, kInformationArchiveDesc);
    row->pic_url = informationArchiveText(entries, kInformationArchivePicUrl);
    row->title = informationArchiveText(entries, kInformationArchiveTitle);
    row->web_url = informationArchiveText(entries, kInformationArchiveWebUrl);
    // For a missing key, value() gives an invalid QVariant, and that is what AdvertModel receives.
    // isAd is not archived, so a restored row keeps the default false even when it has an advert.
    row->advert = AdvertModel::initWithCoder(entries.value(kInformationArchiveAdvert));
    // Readers rely on a row always having one, restored or parsed.
    row->comp_param = KXInformationCompParam::create();
    return row;
}

std::optional<QByteArray> KXInformationData::archivedData(fnd::Error *error) const
{
    return fnd::KeyedArchive::encode(encodeWithCoder(), error);
}

std::shared_ptr<KXInformationData> KXInformationData::createWithArchive(const QByteArray &archive)
{
    const std::optional<QVariant> root = fnd::KeyedArchive::decode(archive);
    // Decoding can succeed on an archive of something else; initWithCoder then returns null if the
    // root is not a dictionary.
    return root ? initWithCoder(*root) : nullptr;
}
