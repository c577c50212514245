// The profit board's page of 100 ranked players, one scroll frame at a time:
// the board's own rows (BetRankListCell with the rank digits, the round
// avatar from the memory cache, the star and the reward colour by position)
// against a table of bare cells of the same heights showing each nickname,
// the floor under any list. Each frame moves the content by a finger's worth,
// lays out and paints into the shown window's backing store. The report ends
// with the median frame of each and the board's as a multiple of the
// floor's. Aim: at most 2x.
#include "../network/ShownTableScroll.h"
#include "../network/ThemedBenchApplication.h"

#include "guess/BetRankList.h"
#include "guess/screens/BetRankListCell.h"
#include "network/KXJSONReply.h"

#include "core/KXAppEngine.h"

#include "image/ImageLoader.h"
#include "image/WebImage.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBoardBenchRows = 100;
constexpr double kBoardBenchFrameStep = 12;
const QString kBoardBenchCell = QStringLiteral("cell");
const QString kBoardBenchPlainCell = QStringLiteral("row");
const std::string kBoardBenchScreen = "board rows";
const std::string kBoardBenchFloor = "bare cells";

using Row = std::shared_ptr<BetRankListDataList>;

// The rows as the board's reply reads them, the avatars in the memory cache.
const std::vector<Row> &boardBenchRows()
{
    static const std::vector<Row> rows = [] {
        QJsonArray list;
        for (int i = 1; i <= kBoardBenchRows; ++i)
            list.append(QJsonObject{{"reward", QStringLiteral("%1金币").arg(i <= 3 ? 1000 / i : 50)},
                                    {"status", i <= 3 ? 1 : 0},
                                    {"profit_base", QString::number(5200 - i * 35)},
                                    {"user_avatar", QString("http://127.0.0.1:9/a%1.png").arg(i % 6)},
                                    {"is_self", i == 9 ? 1 : 0},
                                    {"user_nickname", QStringLiteral("峡谷之巅%1").arg(i)},
                                    {"rank", QString::number(i)},
                                    {"user_id", QString::number(20000 + i)}});
        const QByteArray reply =
            QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", QJsonObject{{"list", list}}}})
                .toJson(QJsonDocument::Compact);
        std::vector<Row> records = KXJSONReply(reply).record<BetRankList>()->data->list.records();
        img::ImageCache &cache = img::ImageLoader::shared()->cache();
        QImage picture(96, 96, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        const img::WebImage loaded = img::WebImage(ui::Image(picture)).preparedForDisplay();
        for (const Row &row : records)
            cache.storeInMemory(img::ImageLoader::cacheKey(QUrl(row->user_avatar)), loaded);
        return records;
    }();
    return rows;
}

// Both tables ask the board's heights; only the cells differ.
class BoardBenchRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit BoardBenchRows(bool bare) : m_bare(bare) {}
    int numberOfRows(ui::TableView &, int) override { return int(boardBenchRows().size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        const Row &row = boardBenchRows()[size_t(p.row)];
        if (m_bare) {
            ui::TableViewCell *cell = table.dequeueReusableCell(kBoardBenchPlainCell, p);
            cell->textLabel()->setText(row->user_nickname);
            return cell;
        }
        // As the board fills a row: colour, icon, then the record.
        auto *cell = dynamic_cast<BetRankListCell *>(table.dequeueReusableCell(kBoardBenchCell, p));
        const bool top = p.row < 3;
        cell->setRewardColor(KXAppEngine::colorForColorKey(top ? "T7" : "T6"));
        cell->setPaipaiName(top ? QStringLiteral("排行榜-图标%1").arg(p.row + 1) : QString());
        cell->setData(row);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &p) override
    {
        return p.row < 3 ? 75.0 : 62.0;
    }

private:
    bool m_bare;
};

std::map<std::string, std::vector<double>> &boardBenchFrames()
{
    static std::map<std::string, std::vector<double>> frames;
    return frames;
}

void boardBenchRun(benchmark::State &state, const std::string &name, bool bare)
{
    boardBenchRows();
    BoardBenchRows rows(bare);
    ShownTable shown([&](const ui::Rect &bounds) {
        auto *table = new ui::TableView(bounds);
        if (bare)
            table->registerCell(kBoardBenchPlainCell, [](const QString &id) {
                return new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
            });
        else
            table->registerCellClass<BetRankListCell>(kBoardBenchCell);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        return table;
    });
    std::vector<double> &frames = boardBenchFrames()[name];
    for (auto _ : state)
        frames.push_back(shown.nextFrame(kBoardBenchFrameStep));
    state.counters["rows"] = double(shown.table()->numberOfRows(0));
}

void BM_BoardRowsScrollFrame(benchmark::State &state) { boardBenchRun(state, kBoardBenchScreen, false); }
BENCHMARK(BM_BoardRowsScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_BareCellsScrollFrame(benchmark::State &state) { boardBenchRun(state, kBoardBenchFloor, true); }
BENCHMARK(BM_BareCellsScrollFrame)->Unit(benchmark::kMicrosecond);

void printBoardBenchRatio()
{
    const auto &frames = boardBenchFrames();
    std::printf("\n%d ranked players, one %.0f-point scroll frame at a time:\n", kBoardBenchRows,
                kBoardBenchFrameStep);
    for (const auto &[name, t] : frames)
        std::printf("  %-12s frame %7.3f ms over %zu frames\n", name.c_str(), benchMedian(t), t.size());
    const auto screen = frames.find(kBoardBenchScreen);
    const auto floor = frames.find(kBoardBenchFloor);
    if (screen == frames.end() || floor == frames.end() || floor->second.empty())
        return;
    std::printf("  board rows / bare cells: frame %.2fx (aim: at most 2x)\n",
                benchMedian(screen->second) / benchMedian(floor->second));
}

} // namespace

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] {}, printBoardBenchRatio);
}
