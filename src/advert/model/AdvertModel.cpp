#include "advert/model/AdvertModel.h"

#include "advert/model/KXKeyedCoder.h"

#include "foundation/Log.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const char *const kArchivedTexts[] = {"namespace", "landingPage", "title", "description",
                                      "url",       "cta",         "rating", "currentTime"};

} // namespace

void AdvertModel::didParse(const SourceValues &source)
{
    const QByteArray bytes = QByteArray::fromBase64(getDicValueForKey(source(QStringLiteral("pubContent"))).toLatin1());
    const QVariantMap content = dictionaryWithJsonString(QString::fromUtf8(bytes)).value_or(QVariantMap());
    title = getDicValueForKey(content.value("title"));
    descrip = getDicValueForKey(content.value("description"));
    url = getDicValueForKey(content.value("screenshots").toMap().value("url"));
    cta = getDicValueForKey(content.value("cta"));
    rating = getDicValueForKey(content.value("rating"));
}

std::optional<QStringList> AdvertModel::trackerURLs(const QString &event) const
{
    const QVariant urls = eventTracking.toMap().value(event).toMap().value(QStringLiteral("urls"));
    if (urls.typeId() != QMetaType::QVariantList && urls.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &address : urls.toList()) {
        if (address.typeId() == QMetaType::QString)
            texts << address.toString();
    }
    return texts;
}

QVariantMap AdvertModel::encodeWithCoder() const
{
    const QString *texts[] = {&namespace_, &landingPage, &title, &descrip, &url, &cta, &rating, &currentTime};
    QVariantMap coder;
    for (size_t i = 0; i < std::size(texts); ++i)
        coder.insert(QString::fromLatin1(kArchivedTexts[i]), *texts[i]);
    coder.insert(QStringLiteral("eventTracking"), eventTracking.isValid() ? KXKeyedCoder::archivable(eventTracking) : QVariant(QVariantMap()));
    return coder;
}

std::shared_ptr<AdvertModel> AdvertModel::initWithCoder(const QVariant &coder)
{
    if (coder.metaType().id() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = coder.toMap();
    auto record = create();
    QString *texts[] = {&record->namespace_, &record->landingPage, &record->title, &record->descrip,
                        &record->url,        &record->cta,         &record->rating, &record->currentTime};
    for (size_t i = 0; i < std::size(texts); ++i)
        *texts[i] = map.value(QString::fromLatin1(kArchivedTexts[i])).toString();
    record->eventTracking = map.value(QStringLiteral("eventTracking"));
    return record;
}

std::optional<QVariantMap> AdvertModel::dictionaryWithJsonString(const QString &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (!document.isObject()) {
        fnd::log::error(QStringLiteral("json解析失败：%1").arg(error.errorString()));
        return std::nullopt;
    }
    return document.object().toVariantMap();
}
