// A full TOP100 board as a user scrolls it: 100 rank rows (the tall first
// row, medals on ranks 1 to 3, rank digits, avatars answered from the image
// cache) moved by one screen a frame from top to bottom, each frame laid out
// and painted into the window's backing store. The same run scrolls a bare
// table of 100 one-label rows; the report ends with the board's time per
// frame against the bare table's, which should stay within twice.
#include "../network/ThemedBenchApplication.h"

#include "guess/screens/KXGuessRankBoard.h"
#include "guess/screens/KXGuessRankCell.h"

#include "guess/GuessRank.h"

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
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBoardBenchRows = 100;
const QString kBoardBenchPlain = QStringLiteral("plain");
const QString kBoardBenchAvatar = QStringLiteral("http://127.0.0.1:9/avatar_%1.png");
constexpr int kBoardBenchAvatars = 6;

std::vector<std::shared_ptr<GuessRank>> boardBenchRows()
{
    std::vector<std::shared_ptr<GuessRank>> rows;
    for (int rank = 1; rank <= kBoardBenchRows; ++rank)
        rows.push_back(GuessRank::modelWithDictionary(QVariantMap{
            {"rank", rank},
            {"user_nickname", QStringLiteral("玩家%1").arg(rank)},
            {"user_avatar", kBoardBenchAvatar.arg(rank % kBoardBenchAvatars)},
            {"win_score_total", 90000 - rank * 600}}));
    return rows;
}

// The avatars as a warm cache holds them (converted for display, as the
// loader keeps what it decoded), so no row waits for the network.
void warmAvatars()
{
    QImage face(80, 80, QImage::Format_ARGB32);
    face.fill(QColor(0xdc, 0xdc, 0xe2));
    for (int i = 0; i < kBoardBenchAvatars; ++i)
        img::ImageLoader::shared()->cache().storeInMemory(
            img::ImageLoader::cacheKey(QUrl(kBoardBenchAvatar.arg(i))), img::WebImage(ui::Image(face, 2)).preparedForDisplay());
}

// The profit board's rows: its cell variants and heights, filled as the board fills them.
class BoardBenchSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit BoardBenchSource(bool plain) : m_plain(plain), m_rows(boardBenchRows()) {}

    int numberOfRows(ui::TableView &, int) override { return kBoardBenchRows; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        if (m_plain) {
            ui::TableViewCell *cell = table.dequeueReusableCell(kBoardBenchPlain, p);
            cell->textLabel()->setText(QStringLiteral("Row %1 of the plain list").arg(p.row));
            return cell;
        }
        const QString id = p.row == 0 ? KXGuessRankCell::FirstRowIdentifier : KXGuessRankCell::RowIdentifier;
        auto *cell = static_cast<KXGuessRankCell *>(table.dequeueReusableCell(id, p));
        cell->configYinLiWithGuessRank(*m_rows[size_t(p.row)]);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &p) override
    {
        if (m_plain)
            return KXGuessRankBoard::RowHeight;
        return p.row == 0 ? KXGuessRankBoard::FirstRowHeight
                          : p.row <= 2 ? KXGuessRankBoard::UpperRowHeight : KXGuessRankBoard::RowHeight;
    }

private:
    bool m_plain;
    std::vector<std::shared_ptr<GuessRank>> m_rows;
};

// Milliseconds and frames summed over every repetition, so the closing
// ratio is the whole run's and not only its last repetition's.
struct FrameTotals {
    double milliseconds = 0;
    qint64 frames = 0;
    double perFrame() const { return frames ? milliseconds / double(frames) : 0; }
};

std::map<std::string, FrameTotals> &boardBenchTotals()
{
    static std::map<std::string, FrameTotals> results;
    return results;
}

void boardScroll(benchmark::State &state, const std::string &name, bool plain)
{
    ui::HostWindow host;
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    BoardBenchSource source(plain);
    auto *table = new ui::TableView(window.bounds());
    if (plain)
        table->registerCellClass<ui::TableViewCell>(kBoardBenchPlain);
    for (const QString &id : {KXGuessRankCell::FirstRowIdentifier, KXGuessRankCell::RowIdentifier})
        table->registerCellClass<KXGuessRankCell>(id);
    table->setDataSource(&source);
    table->setDelegate(&source);
    window.addSubview(table);
    QCoreApplication::processEvents();
    const double screen = table->bounds().height();
    const double end = table->contentSize().height - screen;
    double total = 0;
    qint64 frames = 0;
    for (auto _ : state) {
        for (double offset = 0;; offset = std::min(end, offset + screen)) {
            QElapsedTimer timer;
            timer.start();
            table->setContentOffset({0, offset});
            QCoreApplication::processEvents();
            total += double(timer.nsecsElapsed()) / 1e6;
            ++frames;
            if (offset >= end)
                break;
        }
    }
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    state.SetItemsProcessed(frames);
    FrameTotals &totals = boardBenchTotals()[name];
    totals.milliseconds += total;
    totals.frames += frames;
}

void BM_ScrollProfitBoard(benchmark::State &state) { boardScroll(state, "board", false); }
BENCHMARK(BM_ScrollProfitBoard)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollBareTable(benchmark::State &state) { boardScroll(state, "bare", true); }
BENCHMARK(BM_ScrollBareTable)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

void printBoardRatio()
{
    const auto &totals = boardBenchTotals();
    if (totals.count("board") && totals.count("bare") && totals.at("bare").perFrame() > 0) {
        const double board = totals.at("board").perFrame(), bare = totals.at("bare").perFrame();
        std::printf("\nBoard against the bare table, per frame: %.2f ms / %.2f ms = %.2f (at most 2)\n", board,
                    bare, board / bare);
    }
}

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, warmAvatars, printBoardRatio);
}
