// What re-sorting the message centre's page costs: VZMessageRootVC's
// newDataSort over 500 conversations (the stable sort by time, the rows
// rebuilt as the groups followed by the conversations, the table reloaded
// and laid out) against what it cannot beat: std::stable_sort of the same
// rows and a bare table of the same cells reloaded and laid out.
#include "../im/ChatBenchAccount.h"

#include "push/VZMessageCell.h"
#include "push/VZMessageRootVC.h"

#include "im/MyChatModel.h"

#include "im/Store.h"
#include "ui/table/TableView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kPageConversations = 500;
constexpr int kPageMessagesEach = 3;
const QString kPageCell = QStringLiteral("cell");

// The chat store of the account before it logs in: conversations whose
// newest messages fall on the same second in pairs, so the sort meets ties.
void fillStore(im::Store &store, const QString &)
{
    for (int c = 0; c < kPageConversations; ++c) {
        const QString peer = QStringLiteral("pagepeer%1").arg(c);
        for (int n = 0; n < kPageMessagesEach; ++n) {
            im::Store::Row row;
            row.msgId = QStringLiteral("p%1-%2").arg(c).arg(n);
            row.receiver = peer;
            row.sender = peer;
            row.timestamp = 1700000000 + (c / 2) * 10 + n;
            row.status = 2;
            row.elemsXml = QStringLiteral("<elems xmlns=\"urn:kx:im:1\"><text>第%1条消息</text></elems>").arg(n).toUtf8();
            store.addMessage(row);
        }
    }
}

bool loggedIn()
{
    static const bool ok =
        chatBenchLogIn(QStringLiteral("pagebench%1").arg(QCoreApplication::applicationPid()), fillStore);
    return ok;
}

// The page with every conversation's row complete.
VZMessageRootVC *page()
{
    static VZMessageRootVC *screen = [] {
        auto *made = new VZMessageRootVC();
        made->view()->setFrame(ui::Rect(0, 0, 375, 603));
        made->loadViewIfNeeded();
        made->reloadRecentList();
        const QDeadlineTimer deadline(60000);
        auto complete = [made] {
            return std::all_of(made->recentChatList().cbegin(), made->recentChatList().cend(),
                               [](const auto &row) { return !row->detailInfo.isEmpty(); });
        };
        while (!complete() && !deadline.hasExpired())
            QCoreApplication::processEvents();
        return made;
    }();
    return screen;
}

void BM_MessagePageResort(benchmark::State &state)
{
    if (!loggedIn())
        return state.SkipWithError("login failed");
    VZMessageRootVC *screen = page();
    if (screen->recentChatList().size() != kPageConversations)
        return state.SkipWithError("rows missing");
    for (auto _ : state) {
        screen->newDataSort();
        screen->chatTable()->layoutIfNeeded();
    }
}
BENCHMARK(BM_MessagePageResort)->Unit(benchmark::kMicrosecond);

// The floor: the same rows stable-sorted by their whole seconds, and a plain
// table of the same cells reloaded and laid out.
class BareRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    QList<VZMessageRootVC::Row> rows;
    int numberOfRows(ui::TableView &, int) override { return int(rows.size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        auto *cell = static_cast<VZMessageCell *>(table.dequeueReusableCell(kPageCell, indexPath));
        cell->setData(rows.at(indexPath.row));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &) override { return VZMessageCell::Height; }
};

void BM_StableSortAndBareTable(benchmark::State &state)
{
    if (!loggedIn())
        return state.SkipWithError("login failed");
    VZMessageRootVC *screen = page();
    if (screen->recentChatList().size() != kPageConversations)
        return state.SkipWithError("rows missing");
    BareRows source;
    source.rows = screen->recentChatList();
    ui::TableView table(ui::Rect(0, 0, 375, 603));
    table.registerCell(kPageCell, [](const QString &identifier) {
        return new VZMessageCell(ui::TableViewCellStyle::Default, identifier);
    });
    table.setDataSource(&source);
    table.setDelegate(&source);
    auto seconds = [](const VZMessageRootVC::Row &row) {
        return row->latestTimestamp.isValid() ? row->latestTimestamp.toSecsSinceEpoch() : 0;
    };
    for (auto _ : state) {
        std::stable_sort(source.rows.begin(), source.rows.end(),
                         [&](const auto &a, const auto &b) { return seconds(a) > seconds(b); });
        table.reloadData();
        table.layoutIfNeeded();
    }
}
BENCHMARK(BM_StableSortAndBareTable)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Aim: the re-sorted page within 2 times the floor.
    return runChatBenchmarks(argc, argv,
        {{"BM_MessagePageResort", "BM_StableSortAndBareTable",
          "the message page re-sorted over 500 conversations and reloaded, against std::stable_sort of the same rows "
          "and a bare table of the same cells (aim <= 2)"}});
}
