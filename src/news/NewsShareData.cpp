#include "news/NewsShareData.h"

#include "news/model/NewsDetailData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The article's visible text, without its markup, styles or scripts.
QString newsShareText(const QString &html)
{
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return QString(html).remove(hidden).replace(tags, QStringLiteral(" ")).simplified();
}

} // namespace

QString NewsShareData::pageAnswer(const NewsDetailData &detail)
{
    const QJsonObject data{{"title", detail.title},
                           {"desc", newsShareText(detail.content).left(DescLength)},
                           {"url", detail.share_url},
                           {"imgLink", detail.image_urls.isEmpty() ? QString() : detail.image_urls.at(0).text()}};
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
}
