// What opening a chat costs: the chat screen on a store of 2,000 messages
// with one peer, from its creation until its first page of 20 is laid out
// in its rows, against what it cannot beat: the chat client's page of 20
// plus a table of 20 plain labels of the same texts, laid out.
#include "ChatBenchAccount.h"

#include "im/MyChatViewController.h"

#include "im/Elem.h"
#include "im/Manager.h"
#include "im/Store.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kChatHistoryStoreSize = 2000;
constexpr int kChatHistoryPage = 20;
const QString kChatHistoryPeer = QStringLiteral("benchpeer");

QString chatHistoryText(int n) { return QStringLiteral("今晚开黑吗[微笑] 第%1局打得不错").arg(n); }

// The store the chat client opens for the account: filled before it logs in.
void fillStore(im::Store &store, const QString &identifier)
{
    for (int n = 0; n < kChatHistoryStoreSize; ++n) {
        im::Store::Row row;
        row.msgId = QStringLiteral("h%1").arg(n);
        row.receiver = kChatHistoryPeer;
        row.sender = n % 2 ? kChatHistoryPeer : identifier;
        row.self = n % 2 == 0;
        row.timestamp = 1700000000 + n * 60;
        row.status = 2;
        row.elemsXml = QStringLiteral("<elems xmlns=\"urn:kx:im:1\"><text>%1</text></elems>")
                           .arg(chatHistoryText(n).toHtmlEscaped()).toUtf8();
        store.addMessage(row);
    }
}

bool loggedIn()
{
    static const bool ok =
        chatBenchLogIn(QStringLiteral("histbench%1").arg(QCoreApplication::applicationPid()), fillStore);
    return ok;
}

void BM_ChatHistoryOpen(benchmark::State &state)
{
    if (!loggedIn())
        return state.SkipWithError("login failed");
    for (auto _ : state) {
        auto *chat = MyChatViewController::createWithC2C(kChatHistoryPeer);
        chat->view()->setFrame(ui::Rect(0, 0, 375, 603));
        chat->loadViewIfNeeded();
        // The first page is shown on the next pass of the main queue.
        while (chat->page() < 1 || chat->tableView()->numberOfRows(0) == 0)
            QCoreApplication::processEvents();
        chat->tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(chat->tableView()->visibleCells());
        if (chat->dataSource().size() < kChatHistoryPage)
            return state.SkipWithError("short page");
        state.PauseTiming();
        delete chat;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatHistoryOpen)->Unit(benchmark::kMillisecond);

// The floor: the same page from the client and its texts in plain labels.
class PlainRows : public ui::TableViewDataSource {
public:
    QStringList texts;
    int numberOfRows(ui::TableView &, int) override { return int(texts.size()); }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell("plain");
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, "plain");
        cell->textLabel()->setFont(ui::Font::systemFont(16));
        cell->textLabel()->setText(texts.at(indexPath.row));
        return cell;
    }
};

void BM_ChatHistoryPagePlainLabels(benchmark::State &state)
{
    if (!loggedIn())
        return state.SkipWithError("login failed");
    for (auto _ : state) {
        PlainRows rows;
        im::Conversation conversation = im::Manager::shared().getConversation(im::ConversationType::C2C, kChatHistoryPeer);
        conversation.getMessage(kChatHistoryPage, nullptr, [&](const QList<im::Message> &page) {
            for (auto it = page.crbegin(); it != page.crend(); ++it)
                if (auto text = std::dynamic_pointer_cast<im::TextElem>(it->getElem(0)))
                    rows.texts << text->text;
        }, {});
        auto *table = new ui::TableView(ui::Rect(0, 0, 375, 557));
        table->setDataSource(&rows);
        table->reloadData();
        table->layoutIfNeeded();
        benchmark::DoNotOptimize(table->visibleCells());
        if (rows.texts.size() < kChatHistoryPage)
            return state.SkipWithError("short page");
        state.PauseTiming();
        delete table;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatHistoryPagePlainLabels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Aim: the chat screen's first page within 3 times the floor.
    return runChatBenchmarks(argc, argv,
        {{"BM_ChatHistoryOpen", "BM_ChatHistoryPagePlainLabels",
          "a chat on 2,000 messages opened until its first page of 20 is laid out, against the client's page of 20 "
          "in plain labels (aim <= 3)"}});
}
