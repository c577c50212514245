#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// A splash advert of the ad network, as the loader makes it from the advert
// server's answer and the store keeps it.
class SplashScreenDataClass {
public:
    QVariantMap main_image; // the picture; its "url" entry is the address
    QString landingURL;     // the page a tap opens
    QStringList click_trackers;
    QStringList render_trackers;
    QByteArray mainImageData; // the picture's bytes when they came along
    QString cta;              // "install" lets a tap leave the application
    QString currentTime;      // when it was loaded, whole seconds since 1970

    QString imageURL() const { return main_image.value(QStringLiteral("url")).toString(); }

    // The archive form: every field under its own name.
    QVariantMap encodeWithCoder() const;
    // Null when the entry is no dictionary.
    static std::shared_ptr<SplashScreenDataClass> initWithCoder(const QVariant &coder);
};
