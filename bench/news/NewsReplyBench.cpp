// What the news detail screen pays for its two heaviest replies: a page of
// 20 hot comments read into records, each comment rendering its rich text
// (emoji codes, a quoted comment on every third) as it parses, and a news
// item whose article is a 200 KB HTML page. Each runs against decoding the
// same bytes with QJsonDocument alone, the tree every other layer of ours
// starts from; replies per second are the items rate, and the report ends
// with each path as a multiple of that floor (the reply reader's own parser
// may beat it on long texts: below 1 means it does).
#include "../network/FloorRatioReporter.h"
#include "../network/ThemedBenchApplication.h"

#include "news/model/NewsDetail.h"
#include "news/model/NewsHotCommentModel.h"

#include "post/model/VZFeedHtmlParse.h"

#include "network/KXJSONReply.h"



#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kNewsBenchComments = 20;
constexpr int kNewsBenchArticleBytes = 200 * 1024;

QJsonObject newsBenchComment(int i)
{
    QJsonObject parent;
    if (i % 3 == 2)
        parent = QJsonObject{{"id", QString::number(7000 + i)},
                             {"user_name", QStringLiteral("被回复的玩家%1").arg(i)},
                             {"content", "上一局的团战到底谁先开的[汗][大笑2]"},
                             {"status", "1"}};
    return QJsonObject{
        {"id", QString::number(8000 + i)},
        {"topic_id", "1001"},
        {"floor", QString::number(i + 1)},
        {"user_id", 50000 + i},
        {"user_name", QStringLiteral("玩家%1").arg(i)},
        {"content", QStringLiteral("第%1条：这次削弱之后霜语者还能不能打中路？[微笑]我觉得对线期还是很强，"
                                   "就是大招的冷却长了一点，团战要更小心地找位置[顶][可爱]")
                        .arg(i)},
        {"good_count", 10 + i},
        {"is_lz", i == 0 ? "1" : "0"},
        {"publish_time", "1700000000"},
        {"avatar_url", "http://127.0.0.1/a.png"},
        {"is_up", i % 2 ? "1" : "0"},
        {"comment_count", i},
        {"videos", QJsonArray()},
        {"parent", parent},
    };
}

QByteArray newsBenchHotCommentReply()
{
    QJsonArray comments;
    for (int i = 0; i < kNewsBenchComments; ++i)
        comments.append(newsBenchComment(i));
    const QJsonObject reply{{"code", 200}, {"message", ""}, {"share_url", "http://127.0.0.1/s"}, {"data", comments}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// An article of paragraphs and pictures, as the server writes its pages.
QByteArray newsBenchDetailReply()
{
    QString article = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>");
    for (int i = 0; article.toUtf8().size() < kNewsBenchArticleBytes; ++i) {
        article += QStringLiteral("<p style=\"margin:8px 0\">第%1段：前期入侵对面野区，配合中路游走，拿下第一条小龙之后"
                                  "转线推塔，\"节奏\"就在自己手里。</p>")
                       .arg(i);
        if (i % 10 == 0)
            article += QStringLiteral("<p><img src=\"http://127.0.0.1/files/images/%1.jpg\" width=\"320\"></p>").arg(i);
    }
    article += QStringLiteral("</body></html>");
    QJsonArray videos{QJsonObject{{"id", "v1"},
                                  {"source_site", "爱拍"},
                                  {"video_length", 372},
                                  {"video_urls", QJsonObject{{"sd", "http://127.0.0.1/v_sd.mp4"}, {"hd", ""}}},
                                  {"video_sizes", QJsonObject{{"sd", 10485760}}}}};
    const QJsonObject item{{"id", "1001"},
                           {"title", "新版本前瞻"},
                           {"author", "攻略组"},
                           {"content", article},
                           {"comment_count", 45},
                           {"good_count", 128},
                           {"is_lock", "0"},
                           {"publish_time", "1700000000"},
                           {"image_urls", QJsonArray{"http://127.0.0.1/1.jpg", "http://127.0.0.1/2.jpg"}},
                           {"videos", videos}};
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", item}})
        .toJson(QJsonDocument::Compact);
}

void BM_HotCommentReplyJsonDocumentOnly(benchmark::State &state)
{
    const QByteArray bytes = newsBenchHotCommentReply();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.object().value("data").toArray().size());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_HotCommentReplyJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

// As the request object reads the reply: parsed once, the records filled
// from the parse, every comment rendering its rich text on the way.
void BM_HotCommentReplyToRecords(benchmark::State &state)
{
    const QByteArray bytes = newsBenchHotCommentReply();
    for (auto _ : state) {
        const KXJSONReply reply(bytes);
        const auto model = reply.record<NewsHotCommentModel>();
        const auto comments = model->data.records();
        if (comments.size() != size_t(kNewsBenchComments) || comments.back()->attString.string().isEmpty())
            std::abort();
        benchmark::DoNotOptimize(comments.back()->contentSize);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_HotCommentReplyToRecords)->Unit(benchmark::kMicrosecond);

// A comment's words with each "[name]" emoji as the one character its
// picture takes in the rich text.
QString newsBenchWords(const QString &content)
{
    QString words;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const qsizetype close = content[i] == u'[' ? content.indexOf(u']', i) : -1;
        words += close > i ? QChar(0x4E00) : content[i];
        if (close > i)
            i = close;
    }
    return words;
}

// What the text engine alone asks: the reply read as the floor reads it, and
// each comment's words (parent's too) laid out in one plain layout at the
// row's width. The rich text cannot cost less than this.
void BM_HotCommentTextsLaidOutOnly(benchmark::State &state)
{
    const QByteArray bytes = newsBenchHotCommentReply();
    const double width = VZFeedHtmlParse::hotCommentLargestPictureSize().width;
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(16);
    for (auto _ : state) {
        const QJsonArray comments = QJsonDocument::fromJson(bytes).object().value("data").toArray();
        double height = 0;
        for (const QJsonValue &comment : comments) {
            QString text = newsBenchWords(comment["content"].toString());
            if (const QString parent = comment["parent"]["content"].toString(); !parent.isEmpty())
                text += QChar::LineSeparator + comment["parent"]["user_name"].toString() + newsBenchWords(parent);
            QTextLayout layout(text, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition({0, height});
                height += line.height();
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_HotCommentTextsLaidOutOnly)->Unit(benchmark::kMicrosecond);

void BM_DetailReplyJsonDocumentOnly(benchmark::State &state)
{
    const QByteArray bytes = newsBenchDetailReply();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.object().value("data").toObject().value("content").toString().size());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DetailReplyJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

void BM_DetailReplyToRecord(benchmark::State &state)
{
    const QByteArray bytes = newsBenchDetailReply();
    for (auto _ : state) {
        const KXJSONReply reply(bytes);
        const auto detail = reply.record<NewsDetail>();
        if (!detail->data || detail->data->content.size() < kNewsBenchArticleBytes / 3)
            std::abort();
        benchmark::DoNotOptimize(detail->data->content.size());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DetailReplyToRecord)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    ThemedBenchApplication app(argc, argv);
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_HotCommentReplyToRecords", "BM_HotCommentReplyJsonDocumentOnly",
         "20 hot comments to records with their rich text"},
        {"BM_HotCommentTextsLaidOutOnly", "BM_HotCommentReplyJsonDocumentOnly",
         "their words in plain text layouts (the text engine's part)"},
        {"BM_DetailReplyToRecord", "BM_DetailReplyJsonDocumentOnly", "news item with a 200 KB article to its record"},
    });
}
