#include "NewsSharePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// As long as a share text's lead usually is.
constexpr int kNewsShareDescLength = 60;

// The article's visible text, without markup.
QString newsShareDesc(const QString &body)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return QString(body).replace(tags, QStringLiteral(" ")).simplified().left(kNewsShareDescLength);
}

} // namespace

QString newssharepage::script(const QJsonObject &item, const QString &body)
{
    const QJsonObject data{{"title", item.value("title").toString()},
                           {"desc", newsShareDesc(body)},
                           {"url", item.value("share_url").toString()},
                           {"imgLink", item.value("image_urls").toArray().at(0).toString()}};
    // JSON is a script literal; only a closing tag inside it could end the element early.
    const QString literal =
        QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)).replace(QStringLiteral("</"),
                                                                                      QStringLiteral("<\\/"));
    return QStringLiteral("<script>window.kx=window.kx||{};kx.shareRequests=[];"
                          "kx.getShareData=function(request){kx.shareRequests.push(request);"
                          "return JSON.stringify(%1);};</script>")
        .arg(literal);
}
