#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// A share's parameter set as the sharing service takes it: the text, the
// picture as given (an image, a picture address as text, or a URL), the link
// as a URL, the title and the content type "automatic". A text that is null
// is left out: the platform then gets no text.
class KXShareParameters {
public:
    static QVariantMap make(const QString &text, const QVariant &images, const QString &link, const QString &title);

    static inline const QString TextKey = QStringLiteral("text");
    static inline const QString ImagesKey = QStringLiteral("images");
    static inline const QString UrlKey = QStringLiteral("url");
    static inline const QString TitleKey = QStringLiteral("title");
    static inline const QString TypeKey = QStringLiteral("type");
    // The service decides by the values what kind of share it is.
    static constexpr int TypeAutomatic = 0;
};
