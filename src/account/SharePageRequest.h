#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The conversation with a web page that shares through the application: the
// script that asks the page's kx.getShareData for its share data, and the
// reading of the page's answer.
class SharePageRequest {
public:
    // What the page is told: "game" (the system value GAME), "yjGame"
    // (APP_FULL_NAME), "channel" (the page label, unless empty) and "userId"
    // (only while someone is logged in).
    static QVariantMap requestObject(const QString &pageLabel);
    // kx.getShareData('{"key":"value",...}'); with the members in the map's
    // order. The values go in as they are: the page receives exactly the text
    // the application has, unescaped.
    static QString script(const QVariantMap &request);

    // The share data of an answer (UTF-8 JSON text of an object): the object
    // itself, or its "ParamList" member when that is an object. Nothing for an
    // empty answer, one that is not JSON or JSON that is not an object.
    static std::optional<QVariantMap> shareData(const QString &answer);

    // Whether a page's picture link may be handed to the sharing service: only
    // an http or https address with a host. Anything else (a local file, a
    // data or script address, a bare path) would let a page share what the
    // application can read rather than what the page shows.
    static bool isPictureAddress(const QString &link);

    static inline const QString FunctionName = QStringLiteral("kx.getShareData");
    static inline const QString TitleKey = QStringLiteral("title");
    static inline const QString DescKey = QStringLiteral("desc");
    static inline const QString UrlKey = QStringLiteral("url");
    static inline const QString ImgLinkKey = QStringLiteral("imgLink");
    static inline const QString ParamListKey = QStringLiteral("ParamList");
};
