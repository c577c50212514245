/*
 * Builds a share's map, converting the link from text to a QUrl.
 */
#include "account/KXShareParameters.h"

#include <QUrl>

QVariantMap KXShareParameters::make(const QString &text, const QVariant &images, const QString &link,
                                    const QString &title)
{
    QVariantMap parameters;
    // isNull, unlike isEmpty, keeps an empty but non-null text in the set.
    if (!text.isNull())
        parameters.insert(TextKey, text);
    parameters.insert(ImagesKey, images);
    parameters.insert(UrlKey, QUrl(link));
    parameters.insert(TitleKey, title);
    parameters.insert(TypeKey, TypeAutomatic);
    return parameters;
}
