// The older list of the user's guesses against the development server:
// one row per staked option, the empty footer, what each appearance asks
// for, where a row, the go-guess buttons and back lead, and the task
// screen's jump that opens the list.
#include "PollScreenFixture.h"

#include "guess/screens/CompeteGuessView.h"
#include "guess/screens/CompeteGussVC.h"

#include "guess/BetRecordsData.h"
#include "guess/BetRecordsDataBet_option.h"

#include "wallet/KXTaskCenterListData.h"
#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/WalletScreens.h"

#include "core/KXModelTableViewController.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/table/TableView.h"
#include "ui/testing/ViewFinder.h"

namespace {

// A page of records of the given numbers of staked options, ids from 7001.
QByteArray recordsPage(const std::vector<int> &optionCounts, int listSize)
{
    // Each entry of optionCounts becomes one record, and a count of 0 gives a record with empty
    // bet_option and bet_record_id arrays. An empty optionCounts gives an empty data array.
    QJsonArray rows;
    // The value falls by one per record, so {2, 3} gives the first record "500" and the second
    // "499".
    int sort = 500;
    for (std::size_t r = 0; r < optionCounts.size(); ++r) {
        QJsonArray options;
        QJsonArray ids;
        for (int i = 0; i < optionCounts[r]; ++i) {
            // Option ids and names start over in every record, so they can't tell rows of
            // different records apart; only the bet record ids below can.
            options.append(QJsonObject{{"id", QString::number(400 + i)}, {"name", QStringLiteral("选项%1").arg(i)},
                                       {"bet_score", "100"}, {"rate", "1.5"}, {"win_score", "0"},
                                       {"create_time", "1462060800"}});
            // The step of ten per record gives 7001 and 7002 to a first record of two options, and
            // 7011 to 7013 to a second of three. The ids stay distinct only while a record that is
            // not the last has at most ten options.
            ids.append(QString::number(7001 + int(r) * 10 + i));
        }
        rows.append(QJsonObject{{"bet_info_id", QString::number(4001 + int(r))}, {"title", "晨曦 vs 怒潮"},
                                {"relate_type", "0"}, {"relate_id", "5601"}, {"currency_type", "a"},
                                {"result_status", "2"}, {"sort", QString::number(sort--)}, {"bet_record_id", ids},
                                {"bet_option", options}});
    }
    // listSize goes out as given and isn't derived from the records, which lets a test set the
    // page size apart from what the page holds.
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"list_size", listSize}, {"data", rows}})
        .toJson(QJsonDocument::Compact);
}

class CompeteGussVCTest : public PollScreenFixture {
protected:
    // Returns as soon as the screen is pushed. Its replies arrive later, so a test must wait,
    // usually with waitRows, before it reads the table.
    CompeteGussVC *openList()
    {
        auto *screen = new CompeteGussVC();
        push(screen);
        return screen;
    }
    // The screen's view stays hidden until a list has been received, as the failure test below
    // confirms, so its showing is the sign that the rows can be read. An empty list shows it too.
    // The result is false when the time runs out.
    static bool waitRows(CompeteGussVC *screen)
    {
        return ui::test::runUntil([screen] { return !screen->comGuessView()->isHidden(); }, 10000);
    }
    static std::shared_ptr<BetRecordsData> row(CompeteGussVC *screen, std::size_t i)
    {
        // Rows are held as std::any, so the cast must name the exact shared_ptr type; another type
        // throws std::bad_any_cast.
        return std::any_cast<std::shared_ptr<BetRecordsData>>(screen->tableController()->dataArray().at(i));
    }
};

} // namespace

TEST_F(CompeteGussVCTest, RecordsOfTwoAndThreeOptionsGiveFiveRowsAndThePageSizeComparesWithRows)
{
    // Both pages hold two records that split into five rows. Five rows reach a page size of 5, so
    // more is expected, but not one of 10. A count of the two records would fall short of 5 and
    // fail the first case.
    const struct {
        int listSize;
        bool more;
    } cases[] = {{5, true}, {10, false}};
    for (const auto &c : cases) {
        // The reply has to be in place before the screen opens, because appearing is what starts
        // the requests.
        server().setReply("bet.mybetrecords", 200, recordsPage({2, 3}, c.listSize));
        CompeteGussVC *screen = openList();
        ASSERT_TRUE(waitRows(screen)) << c.listSize;
        EXPECT_EQ(screen->title(), "我的竞猜");
        ASSERT_EQ(screen->tableController()->dataArray().size(), 5u) << c.listSize;
        EXPECT_EQ(screen->tableController()->needMore(), c.more) << c.listSize;
        // The first two ids belong to the record of two options and the last three to the record
        // of three, so this checks the order of the split as well as its pairing of id and option.
        const QStringList ids{"7001", "7002", "7011", "7012", "7013"};
        const QStringList names{"选项0", "选项1", "选项0", "选项1", "选项2"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(QString(row(screen, i)->bet_record_id_team), ids[i]) << i;
            ASSERT_TRUE(row(screen, i)->option) << i;
            EXPECT_EQ(row(screen, i)->option->name, names[i]) << i;
        }
        EXPECT_EQ(row(screen, 4)->sort, "499") << "the record's other fields ride along";
        EXPECT_EQ(screen->tableController()->tableView()->tableFooterView(), nullptr);
        EXPECT_FALSE(screen->comGuessView()->competeBtn()->isHidden());
        EXPECT_TRUE(ui::ProgressOverlay::overlaysFor(screen->view()).empty());
        // The screen is taken off and the event loop given a turn, so the next case starts with a
        // new screen on the same stack.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
    // One event is expected per opened screen, which makes two for the two cases.
    EXPECT_EQ(eventCount("quizRecord", ""), 2);
}

TEST_F(CompeteGussVCTest, RecordsWithoutOptionsShowTheEmptyFooterWithoutTheHeadersButton)
{
    // The reply does hold two records, but neither has a staked option, so the split yields no
    // row. The footer therefore depends on the rows, not on the number of records received.
    server().setReply("bet.mybetrecords", 200, recordsPage({0, 0}, 10));
    CompeteGussVC *screen = openList();
    ASSERT_TRUE(waitRows(screen));
    EXPECT_TRUE(screen->tableController()->isEmpty());
    ui::View *footer = screen->tableController()->tableView()->tableFooterView();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer, screen->emptyRecordsView());
    EXPECT_EQ(footer->frame().height(), CompeteGussVC::EmptyHeight);
    EXPECT_EQ(footer->frame().width(), screen->view()->bounds().width());
    EXPECT_NE(ui::test::findViewWithText(footer, "还没有竞猜记录哦，快去竞猜挑战预言帝！\n赢星豆！"), nullptr);
    EXPECT_NE(ui::test::findViewWithText(footer, "去竞猜吧!"), nullptr);
    // The cast inside the search makes it pass over views that aren't buttons, whatever text they
    // show.
    auto *go = dynamic_cast<ui::Button *>(ui::test::findView(footer, [](ui::View *v) {
        auto *b = dynamic_cast<ui::Button *>(v);
        return b && b->title(ui::ControlStateNormal) == "去竞猜";
    }));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->frame().width(), 220);
    EXPECT_EQ(go->frame().height(), 35);
    EXPECT_TRUE(screen->comGuessView()->competeBtn()->isHidden());

    // The footer's button: the match list, by its name.
    go->sendActionsForControlEvents(ui::TouchUpInside);
    ui::ViewController *top = navigation->topViewController();
    // This must hold before the class name is read, since it shows that the tap opened something
    // at all.
    ASSERT_NE(top, screen);
    EXPECT_STREQ(top->metaObject()->className(), "GameEventMatchListVC");
}

TEST_F(CompeteGussVCTest, EachAppearanceAsksAgainAndARowOpensItsBet)
{
    CompeteGussVC *screen = openList();
    ASSERT_TRUE(waitRows(screen));
    ASSERT_FALSE(screen->tableController()->isEmpty()) << "the sample user's past guesses";
    EXPECT_EQ(paramsOf(server().requestsFor("bet.mybetrecords").first()).value("sort"), "0");
    // The counts are taken after the first load, so the checks after the return measure only what
    // the second appearance adds.
    const int infos = int(server().requestsFor("bet.mybetinfo").size());
    const int balances = int(server().requestsFor("coins.info").size());

    const std::shared_ptr<BetRecordsData> first = row(screen, 0);
    // The table's selection callback is called directly with the row's record and no cell, so the
    // test depends on the record alone to choose the bet.
    screen->tableVCDidSelectRowAtIndexPathCellItem(*screen->tableController(), ui::IndexPath::forRow(0, 0), nullptr, first);
    auto *betting = dynamic_cast<KXPollDetailVC *>(navigation->topViewController());
    ASSERT_NE(betting, nullptr);
    EXPECT_EQ(betting->pollID(), QString(first->bet_record_id_team));
    EXPECT_TRUE(betting->canGotoGame());
    ASSERT_TRUE(waitRequests("bet.betrecordnew", 1));
    EXPECT_EQ(paramsOf(server().requestsFor("bet.betrecordnew").last()).value("betRecordId"),
              QString(first->bet_record_id_team));

    // Popping the bet screen makes the list appear a second time, which must start the whole chain
    // of requests again.
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return server().requestsFor("bet.mybetinfo").size() == infos + 1; }, 10000))
        << "statistics again";
    ASSERT_TRUE(waitRequests("bet.mybetrecords", 2));
    // The repeated request starts again at "0" and doesn't continue from the last row's sort.
    EXPECT_EQ(paramsOf(server().requestsFor("bet.mybetrecords").last()).value("sort"), "0");
    // Statistics must grow by exactly one request, but for the balance any growth is enough.
    EXPECT_TRUE(ui::test::runUntil([&] { return server().requestsFor("coins.info").size() > balances; }, 10000));
}

TEST_F(CompeteGussVCTest, FailuresOnlyRemoveTheOverlays)
{
    server().setReply("bet.mybetinfo", 500, "<html/>", "text/html");
    CompeteGussVC *screen = openList();
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::ProgressOverlay::overlaysFor(screen->view()).empty(); }, 10000));
    EXPECT_TRUE(screen->comGuessView()->isHidden());
    // The list is asked for only after the statistics have arrived, so a failure there ends the
    // chain before this request.
    EXPECT_TRUE(server().requestsFor("bet.mybetrecords").isEmpty());
    // The failing statistics reply must be gone for the second half, which needs the chain to get
    // as far as the list request. The sample user is signed in again after the reset.
    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    server().setReply("bet.mybetrecords", 500, "<html/>", "text/html");
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    screen = openList();
    // Waiting for the request first keeps the overlay check below from passing before the failing
    // call was even made.
    ASSERT_TRUE(waitRequests("bet.mybetrecords", 1));
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::ProgressOverlay::overlaysFor(screen->view()).empty(); }, 10000));
    EXPECT_TRUE(screen->comGuessView()->isHidden());
    // A failed list isn't presented as an empty one, so the footer for no guesses must not appear.
    EXPECT_EQ(screen->tableController()->tableView()->tableFooterView(), nullptr);
}

TEST_F(CompeteGussVCTest, BackPopsOnAStackOfTwoAndOtherwiseStays)
{
    CompeteGussVC *screen = openList();
    ASSERT_TRUE(waitRows(screen));
    screen->onBack();
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000));

    auto *alone = new CompeteGussVC();
    // The list becomes the only screen on the stack, so there is nothing beneath it to return to.
    navigation->setViewControllers({alone}, false);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return alone->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    alone->onBack();
    // Nothing happening can't be polled for, so the test allows a short fixed time in which a
    // wrong pop would show.
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), alone) << "nothing to pop to";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // Presented on its own: back closes the presentation.
    auto *presentedList = new CompeteGussVC();
    // The list is again the root of its navigation controller, as in the case above, but this
    // controller is presented by another, so back has somewhere to go.
    auto *modal = new ui::NavigationController(presentedList);
    navigation->presentViewController(modal, false);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return presentedList->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    presentedList->onBack();
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() == nullptr; }, 10000));
}

TEST_F(CompeteGussVCTest, TheTaskScreensBetJumpOpensTheList)
{
    // The jump finds its target among the registered screens, so registration comes first.
    ASSERT_TRUE(WalletScreens::registerAll());
    auto *tasks = new KXMyTaskList();
    push(tasks);
    auto task = std::make_shared<KXTaskCenterListData>();
    task->btn_jump_text = QStringLiteral("page_user_bet");
    tasks->jump(*task);
    EXPECT_NE(dynamic_cast<CompeteGussVC *>(navigation->topViewController()), nullptr);
}
