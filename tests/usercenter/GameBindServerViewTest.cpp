// The binding form's server sheet and the older bind screen over the
// development server: the load-failed button and its one fetch a tap, the
// sheet closing with and without a pick; the bind screen's checks, its
// shared dictionary with the picker and the saved JSON text.
#include "UserCenterScreenFixture.h"

#include "usercenter/GameBindServerView.h"
#include "usercenter/VZBindGameInfoVC.h"
#include "usercenter/VZServerSelectVC.h"
#include "usercenter/model/ServerList.h"

#include "widgets/ServerListDataChildren.h"

#include "core/BaseLabel.h"
#include "core/kxl3.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/testing/TouchInput.h"

#include "support/DevServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Asks the development server directly, without the app's request code, and maps the body as a
// ServerList. The call may count as a request for the list, so a test that counts fetches must
// take its starting number afterwards.
std::shared_ptr<ServerList> bindSheetServers()
{
    // The list as the server answers it.
    const QByteArray body = testsupport::DevServer::shared().post("/api/user.getserverlist", "");
    return ServerList::createWithDictionary(QJsonDocument::fromJson(body).object().toVariantMap());
}

// Puts the sheet over the screen on top of the navigation stack and notes each pick as
// "region/server". A test may open several sheets in turn; sheet then points to the latest, while
// picks goes on collecting.
class GameBindServerViewTest : public UserCenterScreenFixture {
protected:
    ui::View *screenView() { return navigation->topViewController()->view(); }
    GameBindServerView *openSheet(const std::shared_ptr<ServerList> &list)
    {
        ui::View *root = screenView();
        sheet = new GameBindServerView(root->bounds());
        sheet->setTitleName(QStringLiteral("服务器"));
        root->addSubview(sheet);
        sheet->setServerList(list);
        // A missing region or server leaves its half empty, so a call without a choice would still
        // add "/". An empty picks therefore proves that the block was not called at all.
        sheet->setSelectServer([this](const ServiceSelectView::Server &server, const ServiceSelectView::Region &region) {
            picks << (region ? region->name : QString()) + "/" + (server ? server->name : QString());
        });
        sheet->show();
        // Lays the sheet out at once, so that tests can read frames and tap buttons right after
        // opening it.
        root->layoutIfNeeded();
        return sheet;
    }
    // Counts a sheet as gone once it is deleted or merely taken out of its parent view; QPointer
    // turns null in the first case.
    bool sheetGone() const { return !sheet || !sheet->superview(); }

    QPointer<GameBindServerView> sheet;
    QStringList picks;
};

} // namespace

// Follows the button through a failed fetch and a successful one: it goes with the tap, comes back
// on failure, and stays away once a list is there.
TEST_F(GameBindServerViewTest, WithoutAListTheLoadFailedButtonFetchesOncePerTap)
{
    server().reset();
    server().setReply("user.getserverlist", 500, "<html>down</html>", "text/html");
    openSheet(nullptr);
    const double v = screenView()->bounds().height();
    // The content covers the lower 493/603 of the height. On a screen 603 high it starts at 603 -
    // 493 = 110; the tolerance allows for rounding in the division.
    EXPECT_NEAR(sheet->contentView()->frame().y(), v - v * 493 / 603, 1e-9);
    // The sheet was given the title 服务器, and the label shows it with 选择 in front.
    EXPECT_EQ(sheet->titleLabel()->text(), "选择服务器");
    ui::Button *button = sheet->placeHolderButton();
    ASSERT_NE(button, nullptr) << "no list: the load-failed button";
    EXPECT_EQ(button->frame(), sheet->serviceSelectView()->frame());
    EXPECT_EQ(button->title(ui::ControlStateNormal), kxl3::NoDataTitle);
    // Later subviews are drawn over earlier ones, so the button must directly follow the picker to
    // cover it. The check against begin() comes first because the next line steps one back.
    const auto &siblings = sheet->contentView()->subviews();
    const auto at = std::find(siblings.begin(), siblings.end(), button);
    ASSERT_NE(at, siblings.begin());
    EXPECT_EQ(*(at - 1), sheet->serviceSelectView()) << "right above the picker";
    // Opening the sheet without a list sends nothing by itself; the fetch needs the tap.
    EXPECT_TRUE(server().requestsFor("user.getserverlist").isEmpty());

    ui::test::tap(button);
    EXPECT_EQ(sheet->placeHolderButton(), nullptr) << "the tap takes the button away first";
    // A second call during the fetch must not start another one, which the count of 1 below
    // confirms.
    sheet->reloadData(); // while the fetch runs: nothing
    ASSERT_TRUE(ui::test::runUntil([&] { return sheet->placeHolderButton() != nullptr; }, 10000)) << "back on failure";
    EXPECT_EQ(server().requestsFor("user.getserverlist").size(), 1);
    // With the fetch over, the handle is back at -1, even though it failed.
    EXPECT_EQ(sheet->getDataHandle(), -1);

    // Drops the 500 reply and the recorded requests, so the second tap gets the real list and its
    // count starts from zero.
    server().reset();
    ui::test::tap(sheet->placeHolderButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return sheet->serverList() != nullptr; }, 10000));
    EXPECT_EQ(server().requestsFor("user.getserverlist").size(), 1);
    EXPECT_EQ(sheet->placeHolderButton(), nullptr);
    EXPECT_FALSE(sheet->serviceSelectView()->bigServerArr().empty()) << "the picker fills";
}

TEST_F(GameBindServerViewTest, WithAListNoRequestAndEveryWayOutClosesWithoutAPick)
{
    const auto list = bindSheetServers();
    // Taken after bindSheetServers, so that its own fetch is not put down to the sheet.
    const qsizetype fetched = server().requestsFor("user.getserverlist").size();
    openSheet(list);
    EXPECT_EQ(sheet->placeHolderButton(), nullptr);
    ui::test::tap(sheet->cancelButton());
    EXPECT_TRUE(ui::test::runUntil([&] { return sheetGone(); }, 10000)) << "取消";

    // The first sheet is gone after 取消, so the second way out needs a new one.
    openSheet(list);
    // The point must lie above the content, which starts at 110/603 of the height: on a screen 603
    // high that is y = 110, well below the 20 tapped here.
    ui::test::tap(sheet->coverView(), ui::Point(20, 20));
    EXPECT_TRUE(ui::test::runUntil([&] { return sheetGone(); }, 10000)) << "the dimmed area";
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_EQ(server().requestsFor("user.getserverlist").size(), fetched);
}

// Selects two rows in quick succession. The first, row 1, is the one that counts, and row 0 must
// not be reported after it.
TEST_F(GameBindServerViewTest, APickReportsOnceAndCloses)
{
    openSheet(bindSheetServers());
    ServiceSelectView *picker = sheet->serviceSelectView();
    picker->serverDidSelect(ui::IndexPath::forRow(1, 0));
    picker->serverDidSelect(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return sheetGone(); }, 10000));
    // The picker reports with a delay, so the test waits beyond it; a report for the second row
    // would have arrived by then.
    ui::test::runFor(ServiceSelectView::ReportDelayMs + 100);
    ASSERT_EQ(picks.size(), 1) << picks.join(", ").toStdString();
    EXPECT_EQ(picks.first(), "电信区/电信二区");
}

// Calls onBind with one field after another still missing. The name is checked before the server,
// so with both missing the name's message appears.
TEST_F(GameBindServerViewTest, TheBindScreenChecksItsFieldsBeforeItSends)
{
    auto *screen = push(new VZBindGameInfoVC(KXUser::me()));
    EXPECT_EQ(screen->title(), "绑定游戏角色");
    EXPECT_EQ(screen->gameInfo()->value("plat").toString(), "iOS");
    EXPECT_EQ(screen->serverButton()->title(ui::ControlStateNormal), "请选择服务器");
    const qsizetype before = server().requestsFor("user.savegameinfo").size();
    screen->onBind();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入角色名"));
    type(screen->nameField(), "Knight");
    screen->onBind();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请选择服务器"));
    // The name goes into the shared dictionary even though the bind was refused for want of a
    // server.
    EXPECT_EQ(screen->gameInfo()->value("nickname").toString(), "Knight");
    // Lets the event loop run, so that a request sent by mistake would reach the server before the
    // count.
    ui::test::runFor(50);
    EXPECT_EQ(server().requestsFor("user.savegameinfo").size(), before);
}

// Goes the whole way: choose a server in the pushed picker, return, enter a name, save, and see
// the screen pop by itself.
TEST_F(GameBindServerViewTest, TheBindScreenSavesThePickersChoiceAndPopsASecondLater)
{
    navigation->topViewController()->setTitle(QStringLiteral("底"));
    // The extra key set next shows that the picker writes its choice into this same dictionary; a
    // replaced one would have lost it.
    auto *screen = push(new VZBindGameInfoVC(KXUser::me()));
    (*screen->gameInfo())["kept"] = "yes";
    screen->onSelectedServer();
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<VZServerSelectVC *>(navigation->topViewController()) != nullptr; }, 10000));
    auto *picker = static_cast<VZServerSelectVC *>(navigation->topViewController());
    // The picker fills its rows after it has been pushed, so a row can be selected only once they
    // have arrived.
    ASSERT_TRUE(ui::test::runUntil([&] { return !picker->tableArray().empty(); }, 10000));
    picker->tableView()->layoutIfNeeded();
    picker->didSelectRow(*picker->tableView(), ui::IndexPath::forRow(0, 0));
    // Being on top again is not enough: the test goes on when the screen has fully appeared, so
    // that the transition is over.
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen
                                                 && screen->appearance() == ui::ViewController::Appearance::Appeared; },
                                   10000));
    EXPECT_EQ(screen->serverButton()->title(ui::ControlStateNormal), "苹果QQ1区");
    EXPECT_EQ(screen->gameInfo()->value("kept").toString(), "yes");

    type(screen->nameField(), "Knight");
    const qsizetype before = server().requestsFor("user.savegameinfo").size();
    screen->onBind();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "绑定成功"));
    const QList<QJsonObject> requests = server().requestsFor("user.savegameinfo");
    ASSERT_EQ(requests.size(), before + 1);
    const QJsonObject sent = requests.last();
    // The gameinfo parameter is itself JSON text, not a nested object, so it has to be parsed a
    // second time.
    const QString text = paramsOf(sent).value("gameinfo").toString();
    const QJsonObject saved = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(saved.value("nickname").toString(), "Knight");
    EXPECT_EQ(saved.value("plat").toString(), "iOS");
    EXPECT_EQ(saved.value("channel").toString(), "qq");
    EXPECT_EQ(saved.value("server").toObject().value("server_nickname").toString(), "苹果QQ1区");
    EXPECT_TRUE(text.contains('\n')) << "pretty-printed";
    // The user object keeps exactly the text that was sent, line breaks included.
    EXPECT_EQ(KXUser::me()->gameinfo, text);
    // Checked before the event loop runs on, since the pop follows the success message only after
    // a delay.
    EXPECT_EQ(navigation->topViewController(), screen) << "still there right after the save";
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000)) << "then pops";
}
