// What the tag lists pay per row. 200 recommended rows scrolled from top to
// bottom in a shown window, a finger's step a frame, each frame laid out and
// painted into the window's backing store as a user sees it, against the
// same table of bare rows with one label (aim: at most 3 times the frame);
// the same scroll of a table in no window, where a step only lays out and
// nothing is painted (what the row fills alone cost), is reported beside it.
// And +cellHeight: of the feed-list row over 1,000 posts no row has shown,
// against setData of one reused row per post (aim: the height at most 1/20
// of the fill). The report ends with the ratios.
#include "../network/FloorRatioReporter.h"
#include "../network/ShownTableScroll.h"
#include "../network/ThemedBenchApplication.h"

#include "community/VZFeedsListCell.h"
#include "community/VZRecommendCell.h"
#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedHtmlParse.h"

#include "image/ImageLoader.h"
#include "image/WebImage.h"

#include "ui/HostWindow.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFeedListsBenchScrollRows = 200;
constexpr int kFeedListsBenchPosts = 1000;
constexpr double kFeedListsBenchStep = 40;
constexpr double kFeedListsBenchBareHeight = 95;
constexpr int kFeedListsBenchPictureSide = 48;
const QString kFeedListsBenchCell = QStringLiteral("cell");
const QString kFeedListsBenchBareCell = QStringLiteral("bare");
const std::string kFeedListsBenchScreen = "recommended rows";
const std::string kFeedListsBenchFloor = "bare rows";

std::shared_ptr<VZFeedListData> feedListsBenchPost(int i)
{
    QVariantList pictures;
    for (int p = 0; p < i % 6; ++p)
        pictures << QVariantMap{{"url", QString("http://127.0.0.1:9/p%1-%2.jpg").arg(i).arg(p)}};
    QVariantMap values{{"id", QString::number(9000 + i)},
                       {"type", i % 3 == 0 ? "2" : "1"},
                       {"title", QStringLiteral("第%1期：版本强势英雄与出装思路").arg(i)},
                       {"content", QStringLiteral("前期拿龙，后期团战打得太急了，").repeated(1 + i % 3)},
                       {"user_name", QStringLiteral("峡谷旅人%1").arg(i)},
                       {"reply_time", "1700000000"},
                       {"publish_time", "1700000000"},
                       {"good_count", QString::number(i * 7)},
                       {"comment_count", QString::number(i % 5)},
                       {"sticky_type", i % 7 == 0 ? "1" : "0"},
                       {"images", pictures},
                       {"image_count", QString::number(pictures.size())}};
    if (i % 2 == 0)
        values.insert("recommend_covers", QVariantList{QString("http://127.0.0.1:9/c%1.jpg").arg(i)});
    auto post = VZFeedListData::createWithDictionary(values);
    VZFeedHtmlParse::VZFeedListDataParse(*post);
    return post;
}

// Rows shown again in a list have their pictures in the memory cache. The
// pictures are small so that all of them stay there: larger ones would
// overflow the cache, and rows taken in turn would each miss and time a
// failed download instead of a row.
void feedListsBenchLoadedPictures(const std::vector<std::shared_ptr<VZFeedListData>> &posts)
{
    img::ImageCache &cache = img::ImageLoader::shared()->cache();
    QImage picture(kFeedListsBenchPictureSide, kFeedListsBenchPictureSide, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    const img::WebImage loaded{ui::Image(picture)};
    for (const auto &post : posts) {
        QStringList addresses = post->newimage_urls.texts() + post->recommend_covers.texts();
        for (const QString &address : addresses)
            cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(address)), loaded);
    }
    for (const auto &post : posts)
        for (const QString &address : post->newimage_urls.texts() + post->recommend_covers.texts())
            if (cache.imageFromMemory(img::ImageLoader::cacheKey(QUrl(address))).isNull())
                qFatal("The posts' pictures do not all fit in the memory cache.");
}

const std::vector<std::shared_ptr<VZFeedListData>> &feedListsBenchPosts()
{
    static const auto posts = [] {
        std::vector<std::shared_ptr<VZFeedListData>> built;
        for (int i = 0; i < kFeedListsBenchPosts; ++i)
            built.push_back(feedListsBenchPost(i));
        feedListsBenchLoadedPictures(built);
        return built;
    }();
    return posts;
}

// The recommended rows, or bare rows of one label, for any table.
class FeedListsBenchRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit FeedListsBenchRows(bool bare) : m_bare(bare)
    {
        const auto &posts = feedListsBenchPosts();
        m_rows.assign(posts.begin(), posts.begin() + kFeedListsBenchScrollRows);
        for (auto &row : m_rows)
            row->cellHeight = 0;
    }
    int numberOfRows(ui::TableView &, int) override { return int(m_rows.size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        const auto &post = m_rows[size_t(indexPath.row)];
        if (m_bare) {
            ui::TableViewCell *cell = table.dequeueReusableCell(kFeedListsBenchBareCell);
            if (!cell)
                cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kFeedListsBenchBareCell);
            cell->textLabel()->setText(post->title);
            return cell;
        }
        auto *cell = dynamic_cast<VZRecommendCell *>(table.dequeueReusableCell(kFeedListsBenchCell));
        if (!cell)
            cell = new VZRecommendCell(ui::TableViewCellStyle::Default, kFeedListsBenchCell);
        cell->setData(std::any(post));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &indexPath) override
    {
        return m_bare ? kFeedListsBenchBareHeight : VZRecommendCell::cellHeight(std::any(m_rows[size_t(indexPath.row)]));
    }

private:
    bool m_bare;
    std::vector<std::shared_ptr<VZFeedListData>> m_rows;
};

// The rows in a table of no window: a step lays the rows out and paints
// nothing, so it times the row fills alone.
class FeedListsBenchTable {
public:
    explicit FeedListsBenchTable(bool bare) : m_rows(bare)
    {
        m_table = std::make_unique<ui::TableView>(ui::Rect(0, 0, ui::Screen::bounds().width(), 667));
        m_table->setDataSource(&m_rows);
        m_table->setDelegate(&m_rows);
        m_table->reloadData();
        m_table->layoutIfNeeded();
    }
    ~FeedListsBenchTable()
    {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    // Top to bottom in finger-sized steps, each step laid out as a frame is.
    void scrollThrough()
    {
        const double end = m_table->contentSize().height - m_table->frame().height();
        for (double y = 0; y <= end; y += kFeedListsBenchStep) {
            m_table->setContentOffset(ui::Point(0, y));
            m_table->layoutIfNeeded();
        }
        m_table->setContentOffset(ui::Point(0, 0));
        m_table->layoutIfNeeded();
        QCoreApplication::sendPostedEvents();
    }

private:
    FeedListsBenchRows m_rows;
    std::unique_ptr<ui::TableView> m_table;
};

void BM_RecommendRowsLayoutOnly(benchmark::State &state)
{
    FeedListsBenchTable table(false);
    for (auto _ : state)
        table.scrollThrough();
    state.SetItemsProcessed(state.iterations() * kFeedListsBenchScrollRows);
}
BENCHMARK(BM_RecommendRowsLayoutOnly)->Unit(benchmark::kMillisecond);

void BM_BareRowsLayoutOnly(benchmark::State &state)
{
    FeedListsBenchTable table(true);
    for (auto _ : state)
        table.scrollThrough();
    state.SetItemsProcessed(state.iterations() * kFeedListsBenchScrollRows);
}
BENCHMARK(BM_BareRowsLayoutOnly)->Unit(benchmark::kMillisecond);

std::map<std::string, std::vector<double>> &feedListsBenchFrames()
{
    static std::map<std::string, std::vector<double>> frames;
    return frames;
}

// The rows in a table of a shown window, scrolled from the top to the end a
// step a frame; each frame is the offset set and one pass of the event loop
// (layout and paint into the backing store, the update timer firing at once).
void feedListsBenchFrameRun(benchmark::State &state, const std::string &name, bool bare)
{
    FeedListsBenchRows rows(bare);
    std::vector<double> &frames = feedListsBenchFrames()[name];
    int frameCount = 0;
    for (auto _ : state)
        frameCount += scrollShownTableFrames(
            [&](const ui::Rect &bounds) {
                auto *table = new ui::TableView(bounds);
                table->setDataSource(&rows);
                table->setDelegate(&rows);
                return table;
            },
            kFeedListsBenchScrollRows, kFeedListsBenchStep, frames);
    state.counters["frames"] =
        double(frameCount) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetItemsProcessed(frameCount);
}

void BM_RecommendRowsFrames(benchmark::State &state)
{
    feedListsBenchPosts();
    feedListsBenchFrameRun(state, kFeedListsBenchScreen, false);
}
BENCHMARK(BM_RecommendRowsFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareRowsFrames(benchmark::State &state)
{
    feedListsBenchPosts();
    feedListsBenchFrameRun(state, kFeedListsBenchFloor, true);
}
BENCHMARK(BM_BareRowsFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void printFeedListsBenchFrames()
{
    const auto &frames = feedListsBenchFrames();
    std::printf("\n%d recommended rows scrolled end to end a %.0f-point step a frame, in a shown window:\n",
                kFeedListsBenchScrollRows, kFeedListsBenchStep);
    for (const auto &[name, t] : frames)
        std::printf("  %-16s frame %7.3f ms over %zu frames\n", name.c_str(), benchMedian(t), t.size());
    const auto screen = frames.find(kFeedListsBenchScreen);
    const auto floor = frames.find(kFeedListsBenchFloor);
    if (screen == frames.end() || floor == frames.end() || floor->second.empty())
        return;
    std::printf("  recommended rows / bare rows: frame %.2fx (aim: at most 3x)\n",
                benchMedian(screen->second) / benchMedian(floor->second));
}

void BM_FeedsCellHeightBeforeLayout(benchmark::State &state)
{
    const auto &posts = feedListsBenchPosts();
    size_t next = 0;
    for (auto _ : state) {
        VZFeedListData &post = *posts[next];
        // Asked as for a post no row has shown yet.
        post.cellHeight = 0;
        benchmark::DoNotOptimize(VZFeedsListCell::cellHeight(post));
        next = next + 1 == posts.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FeedsCellHeightBeforeLayout)->Unit(benchmark::kMicrosecond);

void BM_FeedsCellSetData(benchmark::State &state)
{
    const auto &posts = feedListsBenchPosts();
    VZFeedsListCell cell;
    size_t next = 0;
    for (auto _ : state) {
        cell.setData(std::any(posts[next]));
        cell.layoutIfNeeded();
        benchmark::DoNotOptimize(cell.backView()->frame());
        QCoreApplication::sendPostedEvents();
        next = next + 1 == posts.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FeedsCellSetData)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    FloorRatioReporter reporter(
        {{"BM_RecommendRowsLayoutOnly", "BM_BareRowsLayoutOnly",
          "layout only, no window: 200 recommended rows against bare rows (beside the frame: the fills alone, nothing painted)"},
         {"BM_FeedsCellSetData", "BM_FeedsCellHeightBeforeLayout",
          "a feed-list row filled, against its height asked before layout (aim: at least 20)"}});
    return runScrollBenchmarks(argc, argv, [] {}, printFeedListsBenchFrames, &reporter);
}
