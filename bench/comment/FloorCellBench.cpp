// What sizing the post detail's floor rows costs: VZFeedCommentCell's
// +cellHeight: reads the floor's precomputed contentSize (rows per second,
// cycling through 200 built floors), against the other way of knowing a row's height,
// laying a floor out in a cell (five pictures, four sub-comments and the
// "more" line: the rich text's attachment views, the grid and the lines),
// measured in the same run. The report ends with the ratio and the layout
// against its budget of 1 ms.
#include "../network/FloorRatioReporter.h"

#include "comment/VZFeedCommentCell.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedDetailDataImages.h"

#include "image/ImageLoader.h"
#include "image/WebImage.h"

#include "ui/Screen.h"
#include "ui/richtext/RichTextView.h"
#include "core/LineView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QUrl>

#include <QApplication>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFloorCellBenchFloors = 200;

std::shared_ptr<VZFeedDetailData> floorCellBenchFloor(int i, int pictures, int shown)
{
    QVariantList images, comments;
    for (int p = 0; p < pictures; ++p)
        images << QVariantMap{{"url", QString("http://127.0.0.1:9/p%1-%2.png").arg(i).arg(p)},
                              {"small_url", QString("http://127.0.0.1:9/s%1-%2.png").arg(i).arg(p)}};
    for (int c = 0; c < shown; ++c)
        comments << QVariantMap{{"id", QString::number(c)}, {"user_id", QString::number(100 + c)},
                                {"user_name", QString("玩家%1").arg(c)}, {"to_user_id", "0"},
                                {"content", QStringLiteral("这波团战打得漂亮[微笑]").repeated(1 + c % 3)}};
    auto floor = VZFeedDetailData::createWithDictionary(QVariantMap{
        {"id", QString::number(i)}, {"user_id", "7"}, {"user_name", "楼主"}, {"is_lz", "1"},
        {"avatar_url", QString("http://127.0.0.1:9/a%1.png").arg(i)},
        {"publish_time", "1700000000"}, {"content", QStringLiteral("今天排位赛打野节奏不错[可爱]").repeated(1 + i % 4)},
        {"images", images}, {"image_count", QString::number(pictures)}, {"comments", comments},
        {"comment_count", QString::number(shown + i % 9)}, {"isexPand", "0"}});
    for (const auto &reply : floor->comments.records())
        reply->hasTime = "0";
    floor->htmlParse();
    return floor;
}

void BM_FloorCellHeight(benchmark::State &state)
{
    std::vector<std::shared_ptr<VZFeedDetailData>> floors;
    for (int i = 0; i < kFloorCellBenchFloors; ++i)
        floors.push_back(floorCellBenchFloor(i, i % 6, i % 5));
    for (const auto &floor : floors)
        if (!(VZFeedCommentCell::cellHeight(*floor) > 50))
            std::abort();
    size_t next = 0;
    for (auto _ : state) {
        // One row an iteration, as the list asks, cycling through the floors.
        benchmark::DoNotOptimize(VZFeedCommentCell::cellHeight(std::any(floors[next])));
        next = next + 1 == floors.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorCellHeight)->Unit(benchmark::kMicrosecond);

// A floor shown again in a list has its pictures in the memory cache.
void floorCellBenchLoadedPictures(const VZFeedDetailData &floor)
{
    img::ImageCache &cache = img::ImageLoader::shared()->cache();
    const auto loaded = [&](const QString &address, int side) {
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(address)), img::WebImage(ui::Image(picture)));
    };
    loaded(floor.avatar_url, 40);
    for (const auto &picture : floor.images.records()) {
        loaded(picture->small_url, 94);
        loaded(picture->url, 320);
    }
}

void BM_FloorCellLayout(benchmark::State &state)
{
    const auto floor = floorCellBenchFloor(1, 5, 4);
    floorCellBenchLoadedPictures(*floor);
    VZFeedCommentCell cell(ui::TableViewCellStyle::Default, QStringLiteral("VZFeedCommentCell"));
    cell.setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), VZFeedCommentCell::cellHeight(*floor)));
    cell.setData(std::any(floor));
    // The whole floor laid out, or the measure is of something else.
    if (cell.imgsArray().size() != 5 || !cell.moreLink())
        std::abort();
    for (auto _ : state) {
        cell.setData(std::any(floor));
        benchmark::DoNotOptimize(cell.hline()->frame());
        // What the layout left for the next loop turn runs there, as in a
        // list; left waiting, it would pile up and the queue's own search
        // would be measured.
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorCellLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A frame has 16.7 ms; a list shows a few new floors in one.
    return FloorRatioReporter::runAll(argc, argv, {{"BM_FloorCellLayout", "BM_FloorCellHeight",
                                  "a floor (5 pictures, 4 sub-comments) laid out in the cell, against a row sized "
                                  "by +cellHeight:"}},
                                {{"BM_FloorCellLayout", 1e-3, "a floor laid out in its cell"}});
}
