// The user's feedback list with 200 tickets (a third with text and picture,
// a third with text only, a third bare), their pictures in the image
// loader's memory cache. A reload hands the records to the screen's list and
// lays out and paints the shown window: every row's height is asked of the
// screen. A scroll frame moves the content by a finger's worth
// and lays out and paints. The floor is a bare table of plain cells of the
// same heights showing each ticket's question name. Aims: at most 4x for the
// reload, 2x per frame.
#include "../network/FloorRatioReporter.h"
#include "../network/ThemedBenchApplication.h"

#include "usercenter/KXMyFeedbackViewController.h"
#include "usercenter/model/MyFeedbackModel.h"

#include "image/ImageLoader.h"
#include "image/WebImage.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFeedbackBenchRows = 200;
constexpr double kFeedbackBenchStep = 12;
const QString kFeedbackBenchPlainCell = QStringLiteral("row");

std::vector<std::any> feedbackBenchRecords()
{
    static const std::vector<std::any> records = [] {
        std::vector<std::any> out;
        img::ImageCache &cache = img::ImageLoader::shared()->cache();
        QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        const img::WebImage loaded = img::WebImage(ui::Image(picture)).preparedForDisplay();
        for (int i = 0; i < kFeedbackBenchRows; ++i) {
            auto record = std::make_shared<MyFeedbackModel>();
            const QString address = QStringLiteral("http://127.0.0.1:9/f%1.jpg").arg(i);
            record->parse(QVariantMap{{"id", QString::number(5000 - i)},
                                      {"status", QString::number(i % 3)},
                                      {"fq_parent_name", QStringLiteral(" 账号问题 ")},
                                      {"fq_name", QStringLiteral("无法登录%1").arg(i % 7)},
                                      {"create_time", QString::number(1700000000 + i * 600)},
                                      {"content", i % 3 == 2 ? QString() : QStringLiteral("登录时一直转圈，重启也不行%1").arg(i)},
                                      {"pic_path", i % 3 == 0 ? address : QString()}});
            if (i % 3 == 0)
                cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(address)), loaded);
            out.emplace_back(record);
        }
        return out;
    }();
    return records;
}

std::shared_ptr<MyFeedbackModel> feedbackBenchRecord(int row)
{
    return std::any_cast<std::shared_ptr<MyFeedbackModel>>(feedbackBenchRecords()[size_t(row)]);
}

// The bare floor: the heights the screen fitted, asked back from a table.
class FeedbackBenchBareRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit FeedbackBenchBareRows(std::vector<double> heights) : m_heights(std::move(heights)) {}
    int numberOfRows(ui::TableView &, int) override { return int(m_heights.size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(kFeedbackBenchPlainCell, p);
        cell->textLabel()->setText(feedbackBenchRecord(p.row)->fq_name);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &p) override
    {
        return m_heights[size_t(p.row)];
    }

private:
    std::vector<double> m_heights;
};

// A shown window holding either the screen's list or the bare table.
struct FeedbackBenchStage {
    explicit FeedbackBenchStage(bool bare)
    {
        host.show();
        window.makeKeyAndVisible();
        screen = std::make_unique<KXMyFeedbackViewController>();
        screen->view()->setFrame(window.bounds());
        window.addSubview(screen->view());
        // The first page's request ends (no server answers here) before timing.
        QElapsedTimer waited;
        waited.start();
        while (screen->isLoading() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        screen->tableView()->setDataArray(feedbackBenchRecords());
        screen->tableView()->reloadData();
        QCoreApplication::processEvents();
        table = screen->tableView();
        if (bare) {
            std::vector<double> heights;
            for (int r = 0; r < kFeedbackBenchRows; ++r)
                heights.push_back(*screen->heightForRow(*table, ui::IndexPath::forRow(r, 0)));
            rows = std::make_unique<FeedbackBenchBareRows>(std::move(heights));
            screen->view()->removeFromSuperview();
            table = new ui::TableView(window.bounds());
            table->registerCell(kFeedbackBenchPlainCell, [](const QString &id) {
                return new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
            });
            table->setDataSource(rows.get());
            table->setDelegate(rows.get());
            window.addSubview(table);
            table->reloadData();
            QCoreApplication::processEvents();
        }
        if (table->numberOfRows(0) != kFeedbackBenchRows)
            std::abort();
    }
    ~FeedbackBenchStage()
    {
        if (rows) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
    void reload()
    {
        if (!rows)
            screen->tableView()->setDataArray(feedbackBenchRecords());
        table->reloadData();
        QCoreApplication::processEvents();
    }
    void frame()
    {
        const double end = table->contentSize().height - table->bounds().height();
        offset = offset + kFeedbackBenchStep > end ? 0 : offset + kFeedbackBenchStep;
        table->setContentOffset({0, offset});
        QCoreApplication::processEvents();
    }

    ui::HostWindow host;
    ui::Window window{&host};
    std::unique_ptr<KXMyFeedbackViewController> screen;
    std::unique_ptr<FeedbackBenchBareRows> rows;
    ui::TableView *table = nullptr;
    double offset = 0;
};

void feedbackBenchReload(benchmark::State &state, bool bare)
{
    FeedbackBenchStage stage(bare);
    for (auto _ : state)
        stage.reload();
    state.SetItemsProcessed(state.iterations() * kFeedbackBenchRows);
}

void feedbackBenchScroll(benchmark::State &state, bool bare)
{
    FeedbackBenchStage stage(bare);
    for (auto _ : state)
        stage.frame();
    state.SetItemsProcessed(state.iterations());
}

void BM_MyFeedbackReload(benchmark::State &state) { feedbackBenchReload(state, false); }
void BM_BareFeedbackRowsReload(benchmark::State &state) { feedbackBenchReload(state, true); }
void BM_MyFeedbackScrollFrame(benchmark::State &state) { feedbackBenchScroll(state, false); }
void BM_BareFeedbackRowsScrollFrame(benchmark::State &state) { feedbackBenchScroll(state, true); }
BENCHMARK(BM_MyFeedbackReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFeedbackRowsReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MyFeedbackScrollFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFeedbackRowsScrollFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    ThemedBenchApplication app(argc, argv);
    return FloorRatioReporter::runAll(
        argc, argv,
        {{"BM_MyFeedbackReload", "BM_BareFeedbackRowsReload", "200-ticket reload with fitted row heights"},
         {"BM_MyFeedbackScrollFrame", "BM_BareFeedbackRowsScrollFrame", "one scroll frame of the ticket list"}});
}
