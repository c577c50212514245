// What the square's list pays per page and per row. A 20-post
// "dynamic.getlist" reply read into NewFeedList, each post's text laid out
// as it is parsed, against measuring the same 20 texts at W - 24 with
// ui::TextMeasure (aim: at most 3 times); and +cellHeight: over 1,000 parsed
// posts against setData and layout of one reused row per post (aim: the
// height at most 1/50 of the layout). The report ends with both ratios.
//
// The floor lays each text out as one run of plain characters, its emoji
// codes as text. The page also reads the records, makes each post's rich
// text (straight from its text, topics and codes: these posts hold no
// markup), and lays out the topic link, each picture and the text between
// them as runs of their own (six a post here against one), between which
// the text engine resolves fonts and shapes anew; with that much more code
// running per post its caches stay colder than the floor's loop over the
// same twenty texts.
#include "../network/FloorRatioReporter.h"
#include "../network/ThemedBenchApplication.h"

#include "community/NewFeedListCell.h"
#include "community/VZSearchFeedsCell.h"
#include "community/model/VZFeedListData.h"
#include "post/VZDynamicPublish.h"
#include "community/model/NewFeedList.h"

#include "network/KXJSONReply.h"

#include "image/ImageLoader.h"
#include "image/WebImage.h"

#include "ui/Screen.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"
#include "ui/controls/TextView.h"

#include <QCoreApplication>
#include <QImage>
#include <QUrl>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kCommunityBenchPagePosts = 20;
constexpr int kCommunityBenchRows = 1000;
constexpr double kCommunityBenchFontSize = 16;

const QStringList kCommunityBenchTopics = {QStringLiteral("晨星的秘密"), QStringLiteral("影刃日记"),
                                           QStringLiteral("霜语者攻略")};

QString communityBenchContent(int i)
{
    QString text = '#' + kCommunityBenchTopics.at(i % 3) + '#';
    text += QStringLiteral("今天排位连胜，打野节奏不错[微笑]").repeated(1 + i % 4);
    return text;
}

QJsonObject communityBenchPost(int i)
{
    QJsonArray images;
    for (int p = 0; p < i % 10; ++p)
        images.append(QJsonObject{{"id", QString::number(p)}, {"width", "400"}, {"height", "300"},
                                  {"url", QString("http://127.0.0.1:9/p%1-%2.jpg").arg(i).arg(p)},
                                  {"small_url", QString("http://127.0.0.1:9/s%1-%2.jpg").arg(i).arg(p)}});
    return QJsonObject{
        {"id", QString::number(5000 + i)}, {"sticky_type", "0"}, {"good_count", QString::number(i * 37)},
        {"comment_count", QString::number(i * 3)}, {"gender", QString::number(i % 3)},
        {"avatar_url", QString("http://127.0.0.1:9/a%1.jpg").arg(i)},
        {"dynamic_topic_relations", QJsonArray{QJsonObject{{"id", QString::number(300 + i % 3)},
                                                           {"title", kCommunityBenchTopics.at(i % 3)}}}},
        {"images", images}, {"user_id", "10001"}, {"user_name", QStringLiteral("峡谷旅人%1").arg(i)},
        {"service_area_name", QStringLiteral("晨曦一区")}, {"is_up", "0"}, {"publish_time", "1700000000"},
        {"sort", QString::number(100 - i)}, {"content", communityBenchContent(i)},
        {"gameBindInfo", QJsonObject{{"career", QStringLiteral("法师")}}}};
}

QByteArray communityBenchReply(int first, int count)
{
    QJsonArray data;
    for (int i = first; i < first + count; ++i)
        data.append(communityBenchPost(i));
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"list_size", count}})
        .toJson(QJsonDocument::Compact);
}

void BM_SquarePageToRecords(benchmark::State &state)
{
    const QByteArray reply = communityBenchReply(0, kCommunityBenchPagePosts);
    for (auto _ : state) {
        const auto page = KXJSONReply(reply).record<NewFeedList>();
        if (page->data.size() != kCommunityBenchPagePosts)
            std::abort();
        benchmark::DoNotOptimize(page->data.recordAt(kCommunityBenchPagePosts - 1)->contentSize);
    }
    state.SetItemsProcessed(state.iterations() * kCommunityBenchPagePosts);
}
BENCHMARK(BM_SquarePageToRecords)->Unit(benchmark::kMillisecond);

void BM_SquarePageTextMeasure(benchmark::State &state)
{
    QStringList texts;
    for (int i = 0; i < kCommunityBenchPagePosts; ++i)
        texts << communityBenchContent(i);
    const QFont font = ui::Font::systemFont(kCommunityBenchFontSize);
    const ui::Size within(ui::Screen::bounds().width() - 24, 0);
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(ui::TextMeasure::size(text, font, within));
    }
    state.SetItemsProcessed(state.iterations() * kCommunityBenchPagePosts);
}
BENCHMARK(BM_SquarePageTextMeasure)->Unit(benchmark::kMillisecond);

std::vector<std::shared_ptr<NewFeedListData>> communityBenchRecords()
{
    std::vector<std::shared_ptr<NewFeedListData>> records;
    for (int first = 0; first < kCommunityBenchRows; first += 50) {
        const auto page = KXJSONReply(communityBenchReply(first, 50)).record<NewFeedList>();
        for (const auto &post : page->data.records())
            records.push_back(post);
    }
    return records;
}

// Rows shown again in a list have their pictures in the memory cache.
void communityBenchLoadedPictures(const std::vector<std::shared_ptr<NewFeedListData>> &records)
{
    img::ImageCache &cache = img::ImageLoader::shared()->cache();
    QImage picture(94, 94, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    const img::WebImage loaded{ui::Image(picture)};
    for (const auto &record : records) {
        cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(record->avatar_url)), loaded);
        for (const auto &image : record->pictures())
            cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(image->small_url)), loaded);
    }
}

const std::vector<std::shared_ptr<NewFeedListData>> &communityBenchShared()
{
    static const auto records = [] {
        auto built = communityBenchRecords();
        communityBenchLoadedPictures(built);
        return built;
    }();
    return records;
}

void BM_NewFeedCellHeight(benchmark::State &state)
{
    const auto &records = communityBenchShared();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NewFeedListCell::cellHeight(std::any(records[next])));
        next = next + 1 == records.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewFeedCellHeight)->Unit(benchmark::kMicrosecond);

void BM_NewFeedCellLayout(benchmark::State &state)
{
    const auto &records = communityBenchShared();
    NewFeedListCell cell;
    size_t next = 0;
    for (auto _ : state) {
        cell.setData(std::any(records[next]));
        cell.layoutIfNeeded();
        benchmark::DoNotOptimize(cell.upCommentsView()->frame());
        // What the layout left for the next loop turn runs there, as in a list.
        QCoreApplication::sendPostedEvents();
        next = next + 1 == records.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewFeedCellLayout)->Unit(benchmark::kMicrosecond);

// The editor recolours its whole text after every edit: an 800-unit text
// with 40 topic tags, against setting the same text into a text view
// (aim: at most 3 times).
QString communityBenchTaggedText()
{
    QString text;
    for (int i = 0; text.size() < VZDynamicPublish::TextLimit; ++i)
        text += QStringLiteral("#话题%1#今天排位连胜，打野节奏").arg(i % 10);
    return text.left(VZDynamicPublish::TextLimit);
}

void BM_PublishTopicColours(benchmark::State &state)
{
    VZDynamicPublish editor(true);
    editor.view();
    const QString text = communityBenchTaggedText();
    for (auto _ : state)
        editor.checkContentHaveFeed(text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublishTopicColours)->Unit(benchmark::kMicrosecond);

void BM_PublishPlainText(benchmark::State &state)
{
    ui::TextView view(ui::Rect(0, 0, 348.75, 300));
    view.setFont(ui::Font::systemFont(kCommunityBenchFontSize));
    const QString text = communityBenchTaggedText();
    const QString other = text.left(text.size() - 1);
    bool flip = false;
    for (auto _ : state) {
        // Two texts in turn, so each pass really replaces the text.
        view.setText(flip ? other : text);
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublishPlainText)->Unit(benchmark::kMicrosecond);

// The feed search fills its rows with the searched keyword coloured: 200
// rows filled with a keyword that every title holds once, against the same
// rows with no keyword (aim: at most 1.5 times).
constexpr int kCommunityBenchSearchRows = 200;

std::vector<std::shared_ptr<VZFeedListData>> communityBenchSearchRecords()
{
    std::vector<std::shared_ptr<VZFeedListData>> records;
    for (int i = 0; i < kCommunityBenchSearchRows; ++i) {
        auto record = VZFeedListData::create();
        record->id = QString::number(9000 + i);
        record->title = QStringLiteral("%1的出装思路与对线技巧，第%2篇").arg(kCommunityBenchTopics.at(i % 3)).arg(i);
        if (i % 4 == 0)
            record->title += QStringLiteral("：逆风局里怎样稳住发育，团战时该站在哪里");
        record->author = QStringLiteral("峡谷旅人%1").arg(i);
        record->reply_time = QString::number(1700000000 - i * 600);
        record->good_count = QString::number(i * 7);
        record->comment_count = QString::number(i * 3);
        records.push_back(record);
    }
    return records;
}

void communityBenchFillSearchRows(benchmark::State &state, const QString &keyword)
{
    static const auto records = communityBenchSearchRecords();
    VZSearchFeedsCell cell;
    // One pass untimed, so whichever of the pair runs first does not pay
    // for the fonts the text engine loads on first use.
    for (const auto &record : records) {
        cell.setSearchString(keyword);
        cell.setData(std::any(record));
    }
    for (auto _ : state) {
        for (const auto &record : records) {
            cell.setSearchString(keyword);
            cell.setData(std::any(record));
            benchmark::DoNotOptimize(cell.titleLabel()->frame());
        }
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * kCommunityBenchSearchRows);
}

void BM_SearchRowsHighlighted(benchmark::State &state)
{
    communityBenchFillSearchRows(state, QStringLiteral("出装"));
}
BENCHMARK(BM_SearchRowsHighlighted)->Unit(benchmark::kMillisecond);

void BM_SearchRowsPlain(benchmark::State &state)
{
    communityBenchFillSearchRows(state, QString());
}
BENCHMARK(BM_SearchRowsPlain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    ThemedBenchApplication app(argc, argv);
    return FloorRatioReporter::runAll(argc, argv, {{"BM_SquarePageToRecords", "BM_SquarePageTextMeasure",
                                  "a 20-post page parsed with its text laid out, against measuring the 20 texts "
                                  "(aim: at most 3)"},
                                 {"BM_NewFeedCellLayout", "BM_NewFeedCellHeight",
                                  "a row laid out, against a row sized by +cellHeight: (aim: at least 50)"},
                                 {"BM_PublishTopicColours", "BM_PublishPlainText",
                                  "an 800-unit text with 40 topic tags recoloured by the editor, against setting it "
                                  "into a text view (aim: at most 3)"},
                                 {"BM_SearchRowsHighlighted", "BM_SearchRowsPlain",
                                  "200 search rows filled with their keyword coloured, against the same rows without "
                                  "a keyword (aim: at most 1.5)"}});
}
