// What the comment texts cost on their way to the screen: emoji codes
// turned into image tags by KXEmoji::replaceEmojiToHtml, on a comment of the
// longest size the keyboard takes (140 characters, 8 codes) and on a 300 KB
// text, against replacing the UTF-8 bytes of each of the 52 codes by its tag
// with QByteArray::replace on the same bytes (the plain byte-level way). The
// report ends with each measure as a multiple of its floor. Then the
// replies as the comment builder writes them (200 documents), read into rich
// text and measured by the rich-text view at the reply width, against
// QTextDocument::setHtml and its size at that width on the same HTML.
// Last, two pages as they arrive: 20 floors of four sub-comments each, read
// by the reply parser into records rendered to rich text and measured,
// against QJsonDocument on the same bytes plus QTextDocument::setHtml and
// its size on every HTML document those records render; and 20 rows of a
// post list read into records, against QJsonDocument alone.
#include "../network/FloorRatioReporter.h"

#include "community/model/VZFeedList.h"
#include "post/model/VZFeedDetail.h"

#include "network/KXJSONReply.h"

#include "comment/model/KXEmoji.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedHtmlParse.h"

#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/RichTextView.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTextDocument>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kCommentChars = 140;
constexpr int kLongTextBytes = 300 * 1024;

const char *const kCommentBenchCodes[] = {"[微笑]", "[可爱]", "[大笑2]", "[顶]", "[元宝]", "[汗]", "[动态-精]", "[开心]"};

// Eight codes spread evenly through filler text of about `fillerChars`
// characters.
QString commentBenchText(qsizetype fillerChars)
{
    const QString words = QStringLiteral("今天排位赛打野节奏不错，中路游走拿下小龙，");
    const qsizetype share = fillerChars / 8;
    QString text;
    for (const char *code : kCommentBenchCodes) {
        text += words.repeated(share / words.size() + 1).left(share);
        text += QString::fromUtf8(code);
    }
    return text;
}

QString commentBenchShortComment()
{
    qsizetype codeChars = 0;
    for (const char *code : kCommentBenchCodes)
        codeChars += QString::fromUtf8(code).size();
    const QString text = commentBenchText(kCommentChars - codeChars);
    return text + QString(kCommentChars - text.size(), u'好');
}

QString commentBenchLongText()
{
    // Each filler character of the words is three UTF-8 bytes.
    return commentBenchText(kLongTextBytes / 3);
}

const QString &commentBenchTextFor(int which)
{
    static const QString comment = commentBenchShortComment();
    static const QString longText = commentBenchLongText();
    return which == kCommentChars ? comment : longText;
}

void BM_ReplaceEmojiToHtml(benchmark::State &state)
{
    const QString &text = commentBenchTextFor(int(state.range(0)));
    // Every code converted, or the measure is of something else.
    if (KXEmoji::replaceEmojiToHtml(text).count(QStringLiteral("<img name=\"emoji\"")) != 8)
        std::abort();
    for (auto _ : state) {
        const QString html = KXEmoji::replaceEmojiToHtml(text);
        benchmark::DoNotOptimize(html.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_ReplaceEmojiToHtml)->Arg(kCommentChars)->Arg(kLongTextBytes)->Unit(benchmark::kMicrosecond);

void BM_ByteReplaceOfTheCodes(benchmark::State &state)
{
    const QByteArray bytes = commentBenchTextFor(int(state.range(0))).toUtf8();
    QList<std::pair<QByteArray, QByteArray>> replacements;
    const KXEmoji::CodeTable &table = KXEmoji::emojiDic();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const ui::Size size = KXEmoji::specEmojiDic().value(it.key(), ui::Size(KXEmoji::DefaultSide, KXEmoji::DefaultSide));
        const QString tag = QStringLiteral("<img name=\"emoji\" width=\"%1\" height=\"%2\" src=\"%3\"/> ")
                                .arg(qint64(std::trunc(size.width)))
                                .arg(qint64(std::trunc(size.height)))
                                .arg(it.value());
        replacements.append({it.key().toUtf8(), tag.toUtf8()});
    }
    if (replacements.size() != 52)
        std::abort();
    for (auto _ : state) {
        QByteArray working = bytes;
        for (const auto &[code, tag] : replacements)
            working.replace(code, tag);
        benchmark::DoNotOptimize(working.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ByteReplaceOfTheCodes)->Arg(kCommentChars)->Arg(kLongTextBytes)->Unit(benchmark::kMicrosecond);

constexpr int kCommentDocuments = 200;
constexpr double kReplyWidth = 375 - 65;

// Replies of every shape the builder knows: to the floor or to someone, a
// poster mark, codes, lengths from a few words to several lines.
const QList<QString> &commentBenchDocuments()
{
    static const QList<QString> documents = [] {
        QList<QString> out;
        const QString words = QStringLiteral("这波团战打得漂亮，");
        for (int i = 0; i < kCommentDocuments; ++i) {
            QString content = words.repeated(1 + i % 7);
            for (int c = 0; c < i % 4; ++c)
                content += QString::fromUtf8(kCommentBenchCodes[(i + c) % 8]);
            QVariantMap fields{{"id", QString::number(i)}, {"user_id", QString::number(1000 + i)},
                               {"user_name", QStringLiteral("玩家%1").arg(i)}, {"content", content},
                               {"publish_time", "1700000000"}, {"is_lz", i % 5 == 0 ? "1" : "0"}};
            if (i % 2) {
                fields.insert("to_user_id", QString::number(2000 + i));
                fields.insert("to_user_name", QStringLiteral("对手%1").arg(i));
            } else {
                fields.insert("to_user_id", "0");
            }
            out << VZFeedHtmlParse::commentHtml(*VZFeedDetailDataComments::createWithDictionary(fields));
        }
        return out;
    }();
    return documents;
}

void BM_RichTextViewCommentDocuments(benchmark::State &state)
{
    const QList<QString> &documents = commentBenchDocuments();
    ui::RichTextView view(ui::Rect(0, 0, kReplyWidth, 1));
    for (auto _ : state) {
        double height = 0;
        for (const QString &html : documents) {
            view.setRichText(ui::HtmlRichTextReader::read(html.toUtf8()));
            height += view.suggestedSizeForWidth(kReplyWidth).height;
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * documents.size());
}
BENCHMARK(BM_RichTextViewCommentDocuments)->Unit(benchmark::kMillisecond);

void BM_TextDocumentCommentDocuments(benchmark::State &state)
{
    const QList<QString> &documents = commentBenchDocuments();
    for (auto _ : state) {
        double height = 0;
        for (const QString &html : documents) {
            QTextDocument document;
            document.setHtml(html);
            document.setTextWidth(kReplyWidth);
            height += document.size().height();
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * documents.size());
}
BENCHMARK(BM_TextDocumentCommentDocuments)->Unit(benchmark::kMillisecond);

constexpr int kPageRows = 20;
constexpr int kFloorSubComments = 4;
constexpr double kFloorWidth = 375 - 55;

QJsonObject floorBenchSubComment(int floor, int i)
{
    QJsonObject sub{{"id", QString::number(floor * 10 + i)}, {"user_id", QString::number(3000 + i)},
                    {"user_name", QStringLiteral("玩家%1").arg(i)}, {"is_lz", i == 0 ? "1" : "0"},
                    {"content", QStringLiteral("这波团战打得漂亮，").repeated(1 + (floor + i) % 4)
                                    + QString::fromUtf8(kCommentBenchCodes[(floor + i) % 8])},
                    {"create_time", "1700000000"}, {"publish_time", "1700000000"}};
    if (i % 2) {
        sub.insert("to_user_id", QString::number(4000 + i));
        sub.insert("to_user_name", QStringLiteral("对手%1").arg(i));
        sub.insert("to_user_is_lz", i == 1 ? "1" : "0");
    } else {
        sub.insert("to_user_id", "0");
    }
    return sub;
}

// A page of floors as "post.list" answers it: text with codes, pictures on
// every other floor, four sub-comments and more left to load.
QByteArray floorBenchPage()
{
    QJsonArray floors;
    for (int f = 0; f < kPageRows; ++f) {
        QJsonArray images, subs;
        for (int p = 0; p < (f % 2 ? 1 + f % 5 : 0); ++p)
            images.append(QJsonObject{{"id", QString::number(p)}, {"url", QString("http://127.0.0.1/p%1.jpg").arg(p)},
                                      {"small_url", QString("http://127.0.0.1/s%1.jpg").arg(p)},
                                      {"width", "640"}, {"height", "480"}});
        for (int i = 0; i < kFloorSubComments; ++i)
            subs.append(floorBenchSubComment(f, i));
        floors.append(QJsonObject{
            {"id", QString::number(5000 + f)}, {"floor", QString::number(f + 1)}, {"user_id", "88"},
            {"user_name", QStringLiteral("楼层%1").arg(f)},
            {"content", QStringLiteral("今天排位赛打野节奏不错，中路游走拿下小龙，").repeated(1 + f % 3)
                            + QString::fromUtf8(kCommentBenchCodes[f % 8])},
            {"images", images}, {"image_count", QString::number(images.size())}, {"comments", subs},
            {"comment_count", "9"}, {"good_count", "3"}, {"publish_time", "1700000000"}});
    }
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", kPageRows}, {"data", floors}})
        .toJson(QJsonDocument::Compact);
}

void BM_FloorPageToRichText(benchmark::State &state)
{
    const QByteArray bytes = floorBenchPage();
    for (auto _ : state) {
        const auto page = KXJSONReply(bytes).record<VZFeedDetail>();
        double height = 0;
        for (const auto &floor : page->data.records())
            height += floor->contentSize.height;
        if (page->data.size() != kPageRows || height <= 0)
            std::abort();
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * kPageRows);
}
BENCHMARK(BM_FloorPageToRichText)->Unit(benchmark::kMillisecond);

// Every document the parsed page renders: each floor at its width, and each
// sub-comment on its own at the reply width.
QList<std::pair<QString, double>> floorBenchDocuments(const QByteArray &bytes)
{
    QList<std::pair<QString, double>> out;
    const auto page = KXJSONReply(bytes).record<VZFeedDetail>();
    for (const auto &floor : page->data.records()) {
        out.append({VZFeedHtmlParse::floorHtml(*floor), kFloorWidth});
        for (const auto &sub : floor->comments.records())
            out.append({VZFeedHtmlParse::commentHtml(*sub), VZFeedHtmlParse::commentWidth(*sub)});
    }
    return out;
}

void BM_FloorPageJsonAndTextDocument(benchmark::State &state)
{
    const QByteArray bytes = floorBenchPage();
    const auto documents = floorBenchDocuments(bytes);
    for (auto _ : state) {
        const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
        double height = parsed.object().value("data").toArray().size();
        for (const auto &[html, width] : documents) {
            QTextDocument document;
            document.setHtml(html);
            document.setTextWidth(width);
            height += document.size().height();
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * kPageRows);
}
BENCHMARK(BM_FloorPageJsonAndTextDocument)->Unit(benchmark::kMillisecond);

QByteArray feedListBenchPage()
{
    QJsonArray rows;
    for (int r = 0; r < kPageRows; ++r)
        rows.append(QJsonObject{
            {"id", QString::number(6000 + r)}, {"topic_id", QString::number(r)}, {"user_id", "88"},
            {"user_name", QStringLiteral("发帖人%1").arg(r)}, {"title", QStringLiteral("排位心得第%1期").arg(r)},
            {"content", QStringLiteral("<p>今天排位赛打野节奏不错，中路游走拿下小龙</p>").repeated(1 + r % 3)},
            {"essence_type", r % 4 ? "0" : "1"}, {"square_sticky", r % 7 ? "0" : "1"}, {"good_count", r},
            {"comment_count", QString::number(r * 3)}, {"publish_time", "1700000000"},
            {"image_urls", QJsonArray{QString("http://127.0.0.1/a%1.jpg").arg(r), "http://127.0.0.1/b.jpg"}},
            {"videos", QJsonArray{QJsonObject{{"id", "v"}, {"source_url", "http://127.0.0.1/v.mp4"}}}},
            {"video_image_url", QJsonArray{"http://127.0.0.1/c.jpg"}},
            {"recommend_covers", QJsonArray{"http://127.0.0.1/r.jpg"}},
            {"gameBindInfo", QJsonObject{{"role", "甲"}, {"level", 30}}}});
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", kPageRows}, {"data", rows}})
        .toJson(QJsonDocument::Compact);
}

void BM_FeedListPageToRecords(benchmark::State &state)
{
    const QByteArray bytes = feedListBenchPage();
    for (auto _ : state) {
        const auto page = KXJSONReply(bytes).record<VZFeedList>();
        if (page->data.size() != kPageRows)
            std::abort();
        benchmark::DoNotOptimize(page.get());
    }
    state.SetItemsProcessed(state.iterations() * kPageRows);
}
BENCHMARK(BM_FeedListPageToRecords)->Unit(benchmark::kMicrosecond);

void BM_FeedListPageJsonDocumentOnly(benchmark::State &state)
{
    const QByteArray bytes = feedListBenchPage();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.object().value("data").toArray().size());
    }
    state.SetItemsProcessed(state.iterations() * kPageRows);
}
BENCHMARK(BM_FeedListPageJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_ReplaceEmojiToHtml/140", "BM_ByteReplaceOfTheCodes/140", "140-character comment, 8 codes, to HTML"},
        {"BM_ReplaceEmojiToHtml/307200", "BM_ByteReplaceOfTheCodes/307200", "300 KB text, 8 codes, to HTML"},
        {"BM_RichTextViewCommentDocuments", "BM_TextDocumentCommentDocuments",
         "200 reply documents read and measured by the rich-text view"},
        {"BM_FloorPageToRichText", "BM_FloorPageJsonAndTextDocument",
         "20 floors of 4 sub-comments, reply to rich text and sizes (aim under 2x)"},
        {"BM_FeedListPageToRecords", "BM_FeedListPageJsonDocumentOnly", "20-row post list page to records (aim under 3x)"},
    });
}
