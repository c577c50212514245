// The square's list of 200 posts, scrolled end to end frame by frame: rows of
// NewFeedListCell, each with its author, text and picture grid, the pictures
// already in the image loader's memory cache (as when the rows come back into
// view). Each frame moves the content by a finger's worth, then lays out and
// paints into the window's backing store. The same run scrolls a table of
// bare cells of the same heights showing each post's author (the floor under
// any list); the report ends with the median frame of each and the square's
// as a multiple of the floor's. Aim: at most 4x.
#include "../network/ShownTableScroll.h"
#include "../network/ThemedBenchApplication.h"

#include "community/NewFeedListCell.h"
#include "community/model/NewFeedList.h"
#include "community/model/NewFeedListData.h"
#include "network/KXJSONReply.h"

#include "image/ImageLoader.h"
#include "image/WebImage.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSquareScrollRows = 200;
// As the other list benchmarks: about 720 points a second at 60 frames.
constexpr double kSquareScrollFrameStep = 12;
const QString kSquareScrollCell = QStringLiteral("cell");
const QString kSquareScrollPlainCell = QStringLiteral("row");
const std::string kSquareScrollScreen = "square rows";
const std::string kSquareScrollFloor = "bare cells";

using Post = std::shared_ptr<NewFeedListData>;

QJsonObject squareScrollPost(int i)
{
    QJsonArray images;
    for (int p = 0; p < i % 10; ++p)
        images.append(QJsonObject{{"id", QString::number(p)}, {"width", "400"}, {"height", "300"},
                                  {"url", QString("http://127.0.0.1:9/p%1-%2.jpg").arg(i).arg(p)},
                                  {"small_url", QString("http://127.0.0.1:9/s%1-%2.jpg").arg(i).arg(p)}});
    return QJsonObject{{"id", QString::number(8000 + i)}, {"good_count", QString::number(i * 7)},
                       {"comment_count", QString::number(i * 2)}, {"gender", QString::number(i % 3)},
                       {"avatar_url", QString("http://127.0.0.1:9/a%1.jpg").arg(i)},
                       {"dynamic_topic_relations",
                        QJsonArray{QJsonObject{{"id", QString::number(300 + i % 3)}, {"title", QStringLiteral("影刃日记")}}}},
                       {"images", images}, {"user_id", "10001"}, {"user_name", QStringLiteral("峡谷旅人%1").arg(i)},
                       {"service_area_name", QStringLiteral("晨曦一区")}, {"is_up", "0"},
                       {"publish_time", "1700000000"}, {"sort", QString::number(1000 - i)},
                       {"content", QStringLiteral("#影刃日记#今天排位连胜，打野节奏不错[微笑]").repeated(1 + i % 3)}};
}

// The posts as a page reply reads them, their pictures in the memory cache.
const std::vector<Post> &squareScrollPosts()
{
    static const std::vector<Post> posts = [] {
        QJsonArray data;
        for (int i = 0; i < kSquareScrollRows; ++i)
            data.append(squareScrollPost(i));
        const QByteArray reply =
            QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"list_size", kSquareScrollRows}})
                .toJson(QJsonDocument::Compact);
        std::vector<Post> records = KXJSONReply(reply).record<NewFeedList>()->data.records();
        img::ImageCache &cache = img::ImageLoader::shared()->cache();
        QImage picture(94, 94, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        const img::WebImage loaded = img::WebImage(ui::Image(picture)).preparedForDisplay();
        for (const Post &record : records) {
            cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(record->avatar_url)), loaded);
            for (const auto &image : record->pictures())
                cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(image->small_url)), loaded);
        }
        return records;
    }();
    return posts;
}

// Both tables ask the same heights; only the cells differ.
class SquareScrollRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit SquareScrollRows(bool bare) : m_bare(bare) {}
    int numberOfRows(ui::TableView &, int) override { return int(squareScrollPosts().size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        const Post &post = squareScrollPosts()[size_t(p.row)];
        if (m_bare) {
            ui::TableViewCell *cell = table.dequeueReusableCell(kSquareScrollPlainCell, p);
            cell->textLabel()->setText(post->user_name);
            return cell;
        }
        auto *cell = dynamic_cast<NewFeedListCell *>(table.dequeueReusableCell(kSquareScrollCell, p));
        cell->setData(std::any(post));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &p) override
    {
        return NewFeedListCell::cellHeight(std::any(squareScrollPosts()[size_t(p.row)]));
    }

private:
    bool m_bare;
};

std::map<std::string, std::vector<double>> &squareScrollFrames()
{
    static std::map<std::string, std::vector<double>> frames;
    return frames;
}

void squareScrollRun(benchmark::State &state, const std::string &name, bool bare)
{
    SquareScrollRows rows(bare);
    std::vector<double> &frames = squareScrollFrames()[name];
    int frameCount = 0;
    for (auto _ : state)
        frameCount += scrollShownTableFrames(
            [&](const ui::Rect &bounds) {
                auto *table = new ui::TableView(bounds);
                if (bare)
                    table->registerCell(kSquareScrollPlainCell, [](const QString &id) {
                        return new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
                    });
                else
                    table->registerCellClass<NewFeedListCell>(kSquareScrollCell);
                table->setDataSource(&rows);
                table->setDelegate(&rows);
                return table;
            },
            kSquareScrollRows, kSquareScrollFrameStep, frames);
    state.counters["frames"] =
        double(frameCount) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetItemsProcessed(frameCount);
}

void BM_SquareRowsScroll(benchmark::State &state)
{
    squareScrollPosts();
    squareScrollRun(state, kSquareScrollScreen, false);
}
BENCHMARK(BM_SquareRowsScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareCellsScroll(benchmark::State &state)
{
    squareScrollPosts();
    squareScrollRun(state, kSquareScrollFloor, true);
}
BENCHMARK(BM_BareCellsScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

void printSquareScrollRatio()
{
    const auto &frames = squareScrollFrames();
    std::printf("\n%d square posts scrolled end to end a %.0f-point step a frame:\n", kSquareScrollRows,
                kSquareScrollFrameStep);
    for (const auto &[name, t] : frames)
        std::printf("  %-12s frame %7.3f ms over %zu frames\n", name.c_str(), benchMedian(t), t.size());
    const auto screen = frames.find(kSquareScrollScreen);
    const auto floor = frames.find(kSquareScrollFloor);
    if (screen == frames.end() || floor == frames.end() || floor->second.empty())
        return;
    std::printf("  square rows / bare cells: frame %.2fx (aim: at most 4x)\n",
                benchMedian(screen->second) / benchMedian(floor->second));
}

} // namespace

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] {}, printSquareScrollRatio);
}
