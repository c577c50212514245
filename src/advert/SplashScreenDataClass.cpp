#include "advert/SplashScreenDataClass.h"

#include "advert/model/KXKeyedCoder.h"

QVariantMap SplashScreenDataClass::encodeWithCoder() const
{
    return {{QStringLiteral("main_image"), KXKeyedCoder::archivable(main_image)},
            {QStringLiteral("landingURL"), landingURL},
            {QStringLiteral("click_trackers"), QVariant(click_trackers).toList()},
            {QStringLiteral("render_trackers"), QVariant(render_trackers).toList()},
            {QStringLiteral("mainImageData"), mainImageData},
            {QStringLiteral("cta"), cta},
            {QStringLiteral("currentTime"), currentTime}};
}

std::shared_ptr<SplashScreenDataClass> SplashScreenDataClass::initWithCoder(const QVariant &coder)
{
    if (coder.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap map = coder.toMap();
    auto record = std::make_shared<SplashScreenDataClass>();
    record->main_image = map.value(QStringLiteral("main_image")).toMap();
    record->landingURL = map.value(QStringLiteral("landingURL")).toString();
    record->click_trackers = map.value(QStringLiteral("click_trackers")).toStringList();
    record->render_trackers = map.value(QStringLiteral("render_trackers")).toStringList();
    record->mainImageData = map.value(QStringLiteral("mainImageData")).toByteArray();
    record->cta = map.value(QStringLiteral("cta")).toString();
    record->currentTime = map.value(QStringLiteral("currentTime")).toString();
    return record;
}
