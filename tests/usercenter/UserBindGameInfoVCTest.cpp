// The game-role binding screen against the development server, over a
// copy of the bundle holding a form made for the cases: the pre-fill from
// the binding, the rows and groups, typing with its checks, the choice
// board and the two-level pickers, sending and the question on leaving.
#include "BindingBundleCopy.h"
#include "UserCenterScreenFixture.h"

#include "usercenter/CustomBindType.h"
#include "usercenter/GameBindServerView.h"
#include "usercenter/UserBindGameInfoCellTableViewCell.h"
#include "usercenter/UserBindGameInfoVC.h"

#include "widgets/CusAlertView.h"
#include "widgets/KXAlertView.h"
#include "widgets/ServerListDataChildren.h"

#include "../platform/analytics/RecordedEvents.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXFadeColorButton.h"
#include "core/KXThemeWindow.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <QJsonDocument>

namespace {

// Rows once grouped and ordered: 8, 2, 1 | 7, 4, 3, 5, 6.
const QByteArray kForm = R"({"data": [
 {"id": "1", "name": "角色名", "inputrequired": "1", "showorder": "2", "inputtype": "1", "bindinputfield": "nick",
  "showfield": "nick", "inputtips": "请输入角色名", "inputlen": "8"},
 {"id": "2", "name": "编号", "inputrequired": "1", "showorder": "1", "inputtype": "4", "bindinputfield": "code",
  "showfield": "code_shown", "inputregex": "^[0-9]{5,12}$", "inputtips": "请输入5到12位数字"},
 {"id": "3", "name": "备注", "inputrequired": "0", "showorder": "2", "inputtype": "1", "bindinputfield": "memo",
  "showfield": "memo", "inputlen": "12a", "inputdefaulttext": "只在本机显示"},
 {"id": "4", "name": "位置", "inputrequired": "0", "showorder": "1", "inputtype": "2", "gototemplate": "SimpleGrid",
  "maxchoosenum": "0", "simpledata": "{\"data\": [{\"name\": \"上单\"}]}", "sourcekeyfield": "name", "valuesplit": "/",
  "bindinputfield": "pos", "showfield": "pos"},
 {"id": "5", "name": "大区", "inputrequired": "0", "showorder": "3", "inputtype": "2", "gototemplate": "TwoStageList",
  "datasourcetable": "tblregion", "subdatasourcetable": "tblserver", "valuesplit": "-", "bindinputfield": "area",
  "showfield": "area"},
 {"id": "6", "name": "服务器", "inputrequired": "0", "showorder": "4", "inputtype": "2", "gototemplate": "TwoStageList",
  "apiname": "user.getserverlist", "valuesplit": " ", "bindinputfield": "server_id", "showfield": "server_name"},
 {"id": "7", "name": "段位", "inputrequired": "0", "showorder": "0", "inputtype": "1", "bindinputfield": "duel",
  "showfield": "duel,stars"},
 {"id": "8", "name": "职业", "inputrequired": "2", "showorder": "0", "inputtype": "2", "gototemplate": "SimpleGrid",
  "maxchoosenum": "1", "simpledata": "{\"data\": [{\"name\": \"法师\"}, {\"name\": \"刺客\"}]}", "sourcekeyfield": "name",
  "valuesplit": ",", "bindinputfield": "career", "showfield": "career"}
]})";
// Indexes into the table as shown, not into the form's file. Rows whose inputrequired is not 0
// come first, each group sorted by showorder: ids 8, 2, 1 with orders 0, 1, 2, then ids 7, 4, 3,
// 5, 6 with orders 0 to 4. Nick is therefore row 2, though it is the first entry of the file. A
// change to kForm's order or groups has to be followed here.
enum Row { Career, Code, Nick, Duel, Position, Memo, Area, Server, RowCount };

// The data is put in as it is, without quoting, so it must be valid JSON by itself.
QByteArray envelope(const QByteArray &data) { return R"({"code": 200, "message": "", "data": )" + data + "}"; }

// Opening the screen loads the server list and the binding, so replies and form files have to be
// in place before open(). After that the tests work through rows by their index, with helpers that
// read a row, type into its dialog or go through a picker.
class UserBindGameInfoVCTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        // Until a screen of the application opens it, the binding screen is
        // pushed where every subsystem pushes its screens.
        KXAppEngine::shareEngine().setNavigationController(navigation);
        // The tests write and remove guide files, so this has to be a copy; it must exist before a
        // screen reads its form.
        bundle = std::make_unique<BindingBundleCopy>();
        bundle->writeGuide("gameUserInfoBindConfig.json", kForm);
        // The two tables are joined by parentid: East has one server, North has three. Each region
        // also has a server of its own name, which the short form of a stored value depends on.
        bundle->writeGuide("tblregion/total/total.json", R"({"data": [{"id": 1, "name": "East"}, {"id": 2, "name": "North"}]})");
        bundle->writeGuide("tblserver/total/total.json", R"({"data": [{"id": 11, "name": "East", "parentid": 1},
            {"id": 21, "name": "N1", "parentid": 2}, {"id": 22, "name": "N2", "parentid": 2},
            {"id": 23, "name": "North", "parentid": 2}]})");
    }
    void TearDown() override
    {
        // A test that ended early can leave the text dialog or the question open; both are closed
        // while the screen is still there.
        if (CusAlertView *dialog = textDialog())
            dialog->hide();
        if (auto *alert = ui::test::findViewOfType<KXAlertView>(window))
            alert->dismiss();
        ui::test::runFor(10);
        // The engine is shared beyond this test and would otherwise keep pointing at its
        // navigation controller.
        KXAppEngine::shareEngine().setNavigationController(nullptr);
        bundle.reset();
        UserCenterScreenFixture::TearDown();
    }
    // The data is a JSON array of bindings; "[]" stands for a user without one.
    void replyBinding(const QByteArray &data) { server().setReply("user.getgamebindinfo", 200, envelope(data), "application/json"); }
    // For a binding the server's own state does not hold.
    void acceptSaves() { server().setReply("user.addgamebindinfo", 200, envelope(R"({"id": "1"})"), "application/json"); }

    // Returns once the screen has appeared and both loads are over. The checks are EXPECT, because
    // gtest's ASSERT works only in functions that return void.
    UserBindGameInfoVC *open()
    {
        screen = new UserBindGameInfoVC();
        KXAppEngine::shareEngine().navigationController()->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
        // A handle of -1 means that no request is running, which also holds before the first one
        // starts. The wait therefore asks in addition that the binding's request has reached the
        // server.
        EXPECT_TRUE(ui::test::runUntil([&] {
            return !server().requestsFor("user.getgamebindinfo").isEmpty() && screen->bindHandle() == -1
                   && screen->serverHandle() == -1;
        }, 10000));
        screen->tableView()->layoutIfNeeded();
        return screen;
    }
    // Null when the row has no cell or one of another type. The layout comes first, so that rows
    // changed just before have their cells.
    UserBindGameInfoCellTableViewCell *row(int index)
    {
        screen->tableView()->layoutIfNeeded();
        return dynamic_cast<UserBindGameInfoCellTableViewCell *>(
            screen->tableView()->cellForRow(ui::IndexPath::forRow(index, 0)));
    }
    QString shown(int index)
    {
        auto *cell = row(index);
        return cell ? cell->contentLbl()->text() : QStringLiteral("<no cell>");
    }
    // The model's record for the row, whether or not a cell is on screen.
    std::shared_ptr<UserBindGameModelData> field(int index) const { return screen->model()->data.recordAt(index); }
    // Calls the selection handler directly, so the row need not be in sight.
    void tapRow(int index) { screen->didSelectRow(*screen->tableView(), ui::IndexPath::forRow(index, 0)); }
    // The dialog may be in the test's window or in the shared theme window, so both are searched;
    // a null root is passed over.
    CusAlertView *textDialog() const
    {
        for (ui::View *root : {static_cast<ui::View *>(window), static_cast<ui::View *>(KXThemeWindow::shareInstance())})
            if (auto *found = root ? ui::test::findViewOfType<CusAlertView>(root) : nullptr)
                if (found->superview())
                    return found;
        return nullptr;
    }
    // Types into the row's dialog and confirms; whether the dialog closed.
    bool typeInto(int index, const QString &text)
    {
        // The result is false when no dialog came up as well as when the text was refused. Tests
        // that need to know which of the two it was look at textDialog() afterwards.
        tapRow(index);
        CusAlertView *dialog = textDialog();
        if (!dialog)
            return false;
        dialog->textField()->setText(text);
        ui::test::tap(dialog->OKBtn());
        // Closed, or kept open with the field's tips.
        ui::test::runUntil([&] { return textDialog() == nullptr || ui::Toast::kind() == ui::Toast::Kind::Info; }, 5000);
        return textDialog() == nullptr;
    }
    // An empty map when nothing was sent, since last() must not be called on an empty list.
    QVariantMap lastSent() const
    {
        const auto sent = server().requestsFor("user.addgamebindinfo");
        return sent.isEmpty() ? QVariantMap() : paramsOf(sent.last());
    }
    // Null as soon as the picker has closed, which is what pick() waits for.
    GameBindServerView *picker() const { return ui::test::findViewOfType<GameBindServerView>(screen->view()); }
    // Selects the region row and calls its handler, then does the same for the server. The second
    // index counts within the chosen region, so the region has to come first.
    void pick(int region, int serverRow)
    {
        ServiceSelectView *select = picker()->serviceSelectView();
        select->bigServerTableView()->selectRow(ui::IndexPath::forRow(region, 0), false, ui::TableViewScrollPosition::None);
        select->didSelectRow(*select->bigServerTableView(), ui::IndexPath::forRow(region, 0));
        select->serverDidSelect(ui::IndexPath::forRow(serverRow, 0));
        // A failed ASSERT here leaves pick() only; the calling test goes on with its next line.
        ASSERT_TRUE(ui::test::runUntil([&] { return picker() == nullptr; }, 10000));
        // Waits longer than the list's report delay, so that nothing still pending from this
        // choice runs into the next step.
        ui::test::runFor(ServiceSelectView::ReportDelayMs + 100);
    }

    std::unique_ptr<BindingBundleCopy> bundle;
    UserBindGameInfoVC *screen = nullptr;
};

} // namespace

TEST_F(UserBindGameInfoVCTest, TheBindingFillsItsRowsAndTheBindButtonAtOnce)
{
    // The binding has a code but no code_shown, the member which the code row shows. The row
    // therefore starts empty in text and value, and the code has to be typed again before the form
    // can go out.
    replyBinding(R"([{"id": 88, "nick": "Ace", "code": "12345", "area": "East", "duel": "黄金", "stars": "3"}])");
    acceptSaves();
    open();
    EXPECT_EQ(screen->title(), KXAppEngine::stringForSystemKey("GAME_ALIAS_NAME"));
    // The number 88 from the reply is kept as text.
    EXPECT_EQ(screen->bindKey(), "88");
    EXPECT_TRUE(screen->bindBtn()->isEnabled());
    struct Case {
        Row row;
        QString shown, current;
    };
    const Case cases[] = {
        {Nick, "Ace", "Ace"},          // showfield and bindinputfield one member
        {Code, "", ""},                // its showfield names no member
        {Duel, "黄金-3", "黄金"},      // several members: shown joined, the value its own member
        {Area, "East", "East"},
        {Memo, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shown(c.row), c.shown) << c.row;
        EXPECT_EQ(field(c.row)->currentText, c.current) << c.row;
    }
    // The code row is used because it is the one with inputtype 4, the numeric keyboard.
    tapRow(Code);
    ASSERT_NE(textDialog(), nullptr);
    EXPECT_EQ(textDialog()->textField()->text(), "") << "the dialog starts empty";
    EXPECT_EQ(textDialog()->textField()->keyboardType(), ui::KeyboardType::NumberPad) << "inputtype 4";
    textDialog()->hide();
    ASSERT_TRUE(ui::test::runUntil([&] { return textDialog() == nullptr; }, 5000));

    // The bound key goes back with the form; a field without bindinputfield never does.
    screen->bindFunc();
    // The career row stands above and is empty too, but its inputrequired of 2 does not hold up
    // the form, so the first complaint is about the code.
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入5到12位数字")) << "the code is still empty";
    ASSERT_TRUE(typeInto(Code, "123456"));
    screen->bindFunc();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "绑定成功"));
    const QVariantMap sent = lastSent();
    EXPECT_EQ(sent.value("key").toString(), "88");
    EXPECT_EQ(sent.value("nick").toString(), "Ace");
    EXPECT_EQ(sent.value("code").toString(), "123456");
    EXPECT_EQ(sent.value("area").toString(), "East");
    // Only the row's own member goes back, not the "黄金-3" on display.
    EXPECT_EQ(sent.value("duel").toString(), "黄金");
}

TEST_F(UserBindGameInfoVCTest, WithoutABindingTypingIsCheckedAndTheFormGoesOutUnderKeyZero)
{
    // With no binding there is no id: bindKey() stays empty, and the request carries "0" in its
    // place.
    replyBinding("[]");
    open();
    for (int i = 0; i < RowCount; ++i)
        EXPECT_EQ(shown(i), "") << i;
    EXPECT_FALSE(screen->bindBtn()->isEnabled());
    EXPECT_TRUE(screen->bindKey().isEmpty());

    // The rows are checked from the top. Career passes while empty, and the code fails before the
    // nick, which is empty as well, gets its turn.
    screen->bindFunc();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入5到12位数字")) << "the first failing required row";
    // Gives a request that should not exist 50 ms to arrive before the list is checked.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("user.addgamebindinfo").isEmpty());

    EXPECT_TRUE(typeInto(Memo, "")) << "an optional field cleared passes";
    EXPECT_FALSE(screen->bindBtn()->isEnabled()) << "and leaves the bind button as it was";
    // "12ab" breaks the pattern twice, being shorter than five and having letters in it. setText
    // gets it in, since the number pad limits only the keyboard.
    EXPECT_FALSE(typeInto(Code, "12ab"));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入5到12位数字"));
    ASSERT_NE(textDialog(), nullptr) << "the dialog stays with the text";
    EXPECT_EQ(textDialog()->textField()->text(), "12ab");
    textDialog()->textField()->setText("123456");
    // The second attempt uses the dialog still open, so typeInto(), which would tap the row again,
    // is no use here.
    ui::test::tap(textDialog()->OKBtn());
    ASSERT_TRUE(ui::test::runUntil([&] { return textDialog() == nullptr; }, 5000));
    // One accepted value is enough for the button, though the nick is still empty; whether the
    // form is complete is decided in bindFunc().
    EXPECT_TRUE(screen->bindBtn()->isEnabled());
    EXPECT_EQ(shown(Code), "123456");

    struct Limit {
        Row row;
        qint64 maxLength;
    };
    // An inputlen of "8" is taken as the limit. "12a" is not a number, and the duel row has no
    // inputlen; both mean no limit.
    for (const Limit &l : {Limit{Nick, 8}, Limit{Memo, CusAlertView::NoLimit}, Limit{Duel, CusAlertView::NoLimit}}) {
        tapRow(l.row);
        ASSERT_NE(textDialog(), nullptr) << l.row;
        EXPECT_EQ(textDialog()->maxLength(), l.maxLength) << l.row;
        EXPECT_EQ(textDialog()->textField()->keyboardType(), ui::KeyboardType::Default) << l.row;
        textDialog()->hide();
        ASSERT_TRUE(ui::test::runUntil([&] { return textDialog() == nullptr; }, 5000));
    }
    ASSERT_TRUE(typeInto(Nick, "Knight"));

    // Two quick taps send one request.
    const QStringList before = recordedEvents();
    // The second call comes while the first request is still on its way and has to be dropped: one
    // request and one recorded event.
    screen->bindFunc();
    screen->bindFunc();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "绑定成功"));
    // Runs past BackDelayMs, so a change of screen due after that delay would be seen in the last
    // check.
    ui::test::runFor(UserBindGameInfoVC::BackDelayMs + 200);
    EXPECT_EQ(server().requestsFor("user.addgamebindinfo").size(), 1);
    // mid() cuts off the events recorded before the two calls.
    EXPECT_EQ(recordedEvents().mid(before.size()).count("user_gamebind_bind"), 1);
    const QVariantMap sent = lastSent();
    EXPECT_EQ(sent.value("key").toString(), "0");
    EXPECT_EQ(sent.value("nick").toString(), "Knight");
    EXPECT_EQ(sent.value("memo").toString(), "");
    EXPECT_EQ(navigation->topViewController(), screen) << "no screen takes over after the save";
}

TEST_F(UserBindGameInfoVCTest, RowsGroupsAndTheHeader)
{
    replyBinding("[]");
    open();
    const QStringList ids = [&] {
        QStringList out;
        for (int i = 0; i < RowCount; ++i)
            out << field(i)->id;
        return out;
    }();
    EXPECT_EQ(ids, QStringList({"8", "2", "1", "7", "4", "3", "5", "6"})) << "required groups first, by ascending showorder";
    // Rows 0 to 2 are the first group, so the second starts at 3. That row alone is 55 high
    // instead of 45, and its upconst of 10 is the gap between the groups.
    EXPECT_EQ(screen->secondFirst(), 3);
    for (int i = 0; i < RowCount; ++i) {
        EXPECT_EQ(screen->heightForRow(*screen->tableView(), ui::IndexPath::forRow(i, 0)), i == 3 ? 55 : 45) << i;
        EXPECT_EQ(row(i)->upconst(), i == 3 ? 10 : 0) << i;
    }
    EXPECT_FALSE(row(Code)->redHint()->isHidden());
    EXPECT_TRUE(row(Career)->redHint()->isHidden()) << "inputrequired 2: first group, no mark";
    EXPECT_EQ(row(Nick)->nameLbl()->text(), "角色名");
    const double w = ui::Screen::bounds().width();
    // The header keeps the proportions of its picture: a screen 375 wide gives a height of 130.
    EXPECT_NEAR(screen->headerView()->frame().height(), 0.3466667 * w, 1e-6);
    // Keeps only the two loads of this screen, in the order they reached the server; other
    // requests may lie between them.
    QStringList order;
    for (const QJsonValue &request : server().requests()) {
        const QString action = request.toObject().value("action").toString();
        if (action == "user.getserverlist" || action == "user.getgamebindinfo")
            order << action;
    }
    EXPECT_EQ(order, QStringList({"user.getserverlist", "user.getgamebindinfo"}));
    // The user and the game go along, so the server can tell whose binding is asked for.
    const QVariantMap asked = paramsOf(server().requestsFor("user.getgamebindinfo").last());
    EXPECT_EQ(asked.value("userId").toString(), KXUser::me()->user_id);
    EXPECT_EQ(asked.value("game").toString(), KXAppEngine::stringForSystemKey("GAME"));

    const DayAndNight shots = shotsInBothThemes("game-bind-form");
    EXPECT_NE(shots.day, shots.night);
}

TEST_F(UserBindGameInfoVCTest, ChoiceBoardsAndTwoLevelPickers)
{
    // Only the area is bound, so career, code and nick have to be filled in before this form can
    // be sent.
    replyBinding(R"([{"id": 5, "area": "East"}])");
    acceptSaves();
    open();
    tapRow(Position);
    EXPECT_EQ(ui::test::findViewOfType<CustomBindType>(screen->view()), nullptr) << "maxchoosenum 0 does nothing";

    tapRow(Career);
    auto *board = ui::test::findViewOfType<CustomBindType>(screen->view());
    ASSERT_NE(board, nullptr);
    // Item 1 is the second entry of the row's simpledata. With maxchoosenum 1 this one choice is
    // enough, and the text reaches the row without a further tap.
    board->didSelectItem(*board->colletionView(), ui::IndexPath::forItem(1, 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return shown(Career) == "刺客"; }, 10000));

    // Table-backed: "East" stands for East/East.
    tapRow(Area);
    // A stored value without the row's "-" stands for a region and a server of the same name, so
    // "East" opens as the pair East, East. The way back follows the same rule: North with N2
    // becomes "North-N2", North with North just "North".
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->titleLabel()->text(), "选择大区");
    EXPECT_EQ(picker()->serviceSelectView()->selectArray(), QStringList({"East", "East"}));
    ASSERT_EQ(picker()->serverList()->data.size(), 2);
    // The three servers with parentid 2 were sorted under North, the second region, and the number
    // is kept as the text "2".
    EXPECT_EQ(picker()->serverList()->data.recordAt(1)->children.size(), 3);
    EXPECT_EQ(picker()->serverList()->data.recordAt(1)->children.records().front()->parent_id, "2");
    pick(1, 1);
    EXPECT_EQ(shown(Area), "North-N2");
    EXPECT_EQ(field(Area)->currentText, "North-N2");
    tapRow(Area);
    EXPECT_EQ(picker()->serviceSelectView()->selectArray(), QStringList({"North", "N2"}));
    // Row 2 under North is the server that is also called North.
    pick(1, 2);
    EXPECT_EQ(field(Area)->currentText, "North") << "a server named like its region";

    // Server list: the chosen id is sent, region and server shown.
    tapRow(Server);
    ASSERT_NE(picker(), nullptr);
    // The first region's second server from the server's own list. Unlike the table-backed area
    // row, this one keeps two values: the names joined by its valuesplit, a space, for display,
    // and the id 102 for sending.
    pick(0, 1);
    EXPECT_EQ(shown(Server), "电信区 电信二区");
    EXPECT_EQ(field(Server)->currentText, "102");

    // Both rows are required and the binding held neither.
    ASSERT_TRUE(typeInto(Code, "123456"));
    ASSERT_TRUE(typeInto(Nick, "Ace"));
    screen->bindFunc();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "绑定成功"));
    EXPECT_EQ(lastSent().value("area").toString(), "North");
    EXPECT_EQ(lastSent().value("server_id").toString(), "102");
    EXPECT_EQ(lastSent().value("career").toString(), "刺客");
    EXPECT_EQ(lastSent().value("key").toString(), "5");

    // Picks the rows whose parentid equals the given key. They are compared as text, so the number
    // 7 matches "7", while the row under "8" is left out.
    auto children = UserBindGameInfoVC::childrenArrayWithDicArray(
        QVariantList{QVariantMap{{"id", 1}, {"name", "a"}, {"parentid", 7}}, QVariantMap{{"id", 2}, {"parentid", "8"}}}, "7");
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.front()->name, "a");
    EXPECT_EQ(children.front()->parent_id, "7");
    // Joins the members of a list of names with a dash, but only when every one of them is there:
    // without b the result is null, not "x". A single name gives null too, as this function deals
    // only with lists.
    EXPECT_EQ(UserBindGameInfoVC::showFieldValue("a,b", {{"a", "x"}, {"b", "y"}}), "x-y");
    EXPECT_TRUE(UserBindGameInfoVC::showFieldValue("a,b", {{"a", "x"}}).isNull());
    EXPECT_TRUE(UserBindGameInfoVC::showFieldValue("a", {{"a", "x"}}).isNull());
}

TEST_F(UserBindGameInfoVCTest, AFailedServerListIsToldAndThePickerOffersItsReload)
{
    replyBinding("[]");
    server().setReply("user.getserverlist", 500, "<html>down</html>", "text/html");
    // Pushed by hand, because open() would first wait for both loads, and the toast is watched for
    // from the start.
    screen = new UserBindGameInfoVC();
    KXAppEngine::shareEngine().navigationController()->pushViewController(screen, false);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "获取服务器列表失败"));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->serverHandle() == -1 && screen->bindHandle() == -1; }, 10000));
    // A failed load leaves the list null and not empty; the picker still opens and shows its
    // placeholder button.
    EXPECT_EQ(screen->serverList(), nullptr);
    tapRow(Server);
    ASSERT_NE(picker(), nullptr);
    EXPECT_NE(picker()->placeHolderButton(), nullptr);
}

TEST_F(UserBindGameInfoVCTest, LeavingAsksOnlyWithUnsavedValues)
{
    // Looks the alert up anew at each call, so no pointer to a closed one is kept.
    auto alert = [&] { return ui::test::findViewOfType<KXAlertView>(window); };
    struct Case {
        const char *desc;
        bool failLoad;
        bool edit;
        bool save;
        bool asks;
    };
    // The question depends on values changed since the last successful save, not on whether a load
    // succeeded: a failed load alone leaves quietly, but text typed after it is asked about.
    const Case cases[] = {
        {"untouched", false, false, false, false},
        {"a changed value", false, true, false, true},
        {"changed, then saved", false, true, true, false},
        {"typed after a failed load", true, true, false, true},
        {"a failed load alone", true, false, false, false},
    };
    for (const Case &c : cases) {
        // Takes back the replies set by the case before, so a failing one does not carry over.
        server().reset();
        if (c.failLoad)
            server().setReply("user.getgamebindinfo", 500, "<html>down</html>", "text/html");
        else
            replyBinding(R"([{"id": 9, "nick": "Ace", "code": "12345", "code_shown": "12345"}])");
        acceptSaves();
        open();
        if (c.edit)
            ASSERT_TRUE(typeInto(Nick, "Bob")) << c.desc;
        if (c.save) {
            // The code row accepts a new value here as well, so the save covers two changed rows.
            ASSERT_TRUE(typeInto(Code, "123456")) << c.desc;
            screen->bindFunc();
            ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "绑定成功")) << c.desc;
        }
        // Taken after editing and saving, so only events from leaving are counted below.
        const QStringList before = recordedEvents();
        screen->onBack();
        EXPECT_EQ(alert() != nullptr, c.asks) << c.desc;
        // Goes through both answers: the first button closes the question and stays on the form,
        // then a second attempt to leave is confirmed.
        if (c.asks) {
            EXPECT_EQ(alert()->titleLabel()->text(), UserBindGameInfoVC::LeaveQuestion);
            ASSERT_EQ(alert()->buttons().size(), 2);
            EXPECT_EQ(alert()->buttons().at(0)->title(ui::ControlStateNormal), "继续编辑");
            EXPECT_EQ(alert()->buttons().at(1)->title(ui::ControlStateNormal), "确定退出");
            ui::test::tap(alert()->buttons().at(0));
            ASSERT_TRUE(ui::test::runUntil([&] { return alert() == nullptr; }, 5000)) << c.desc;
            EXPECT_EQ(navigation->topViewController(), screen) << c.desc << ": still editing";
            // Choosing to stay saves nothing, so the same question has to come up again.
            screen->onBack();
            ASSERT_NE(alert(), nullptr);
            ui::test::tap(alert()->buttons().at(1));
        }
        // Without a question the screen leaves right after onBack(); with one, only after the
        // second button.
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000)) << c.desc;
        // One event for each case, even where onBack() ran twice, so the attempt that ended in
        // staying is not counted.
        EXPECT_EQ(recordedEvents().mid(before.size()).count("user_gamebind_cancel"), 1) << c.desc;
        ui::test::runFor(0);
    }
}

TEST_F(UserBindGameInfoVCTest, ABrokenPatternChecksNothingAFailedSaveSaysWhyAndNoFormSendsTheKeyAlone)
{
    // "([" opens a group and a class and closes neither, so it is no valid regular expression. The
    // form has one row only, at index 0, and has to be written before open(), when the screen
    // reads it.
    bundle->writeGuide("gameUserInfoBindConfig.json", R"({"data": [{"id": "x1", "name": "暗号", "inputrequired": "1",
        "inputtype": "1", "bindinputfield": "word", "showfield": "word", "inputregex": "([", "inputtips": "不对"}]})");
    replyBinding("[]");
    open();
    EXPECT_TRUE(typeInto(0, "anything")) << "an unusable pattern is no check";
    // The HTTP status is 200 and the failure stands in the envelope's code, so there is a message
    // from the server for the toast to show.
    server().setReply("user.addgamebindinfo", 200, R"({"code": 500, "message": "保存失败了"})", "application/json");
    screen->bindFunc();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "保存失败了"));
    // The same handle serves loading the binding and saving it; back at -1, it lets bindFunc()
    // send again.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->bindHandle() == -1; }, 10000)) << "free for another try";
    EXPECT_EQ(shown(0), "anything") << "the form keeps its values";
    screen->onBack();
    EXPECT_NE(ui::test::findViewOfType<KXAlertView>(window), nullptr) << "still unsaved";
    // Closed here, as the question would otherwise stay up while the next screen is opened.
    ui::test::findViewOfType<KXAlertView>(window)->dismiss();
    ui::test::runFor(10);

    bundle->removeGuide("gameUserInfoBindConfig.json");
    server().reset();
    replyBinding("[]");
    // The old screen goes first, so open() pushes the new one, which finds no form, in its place.
    navigation->popViewControllerAnimated(false);
    open();
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0) << "no form: the picture header alone";
    EXPECT_FALSE(screen->bindBtn()->isEnabled());
    // Called directly, because the button is disabled. With no rows there is nothing to check, so
    // the request goes out at once.
    screen->bindFunc();
    ASSERT_TRUE(ui::test::runUntil([&] { return !server().requestsFor("user.addgamebindinfo").isEmpty(); }, 10000));
    // Comparing all the keys shows that nothing but the key was sent.
    EXPECT_EQ(lastSent().keys(), QStringList({"key"}));
    EXPECT_EQ(lastSent().value("key").toString(), "0");
}

TEST_F(UserBindGameInfoVCTest, TheBindingArrivingAfterTypingIsReadUnderTheFilesKeys)
{
    // Holds the reply back for 1500 ms, which leaves time to type while the load is still running.
    server().setDelay("user.getgamebindinfo", 1500);
    replyBinding(R"([{"id": 3, "nick": "Ace"}])");
    // open() returns only after the binding has loaded, too late for this case, so the screen is
    // pushed by hand.
    screen = new UserBindGameInfoVC();
    KXAppEngine::shareEngine().navigationController()->pushViewController(screen, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    // The case depends on this: with the load already over, the typed text would come after the
    // binding and not before it.
    ASSERT_NE(screen->bindHandle(), -1) << "still loading";
    ASSERT_TRUE(typeInto(Nick, "Bob"));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->bindHandle() == -1; }, 10000));
    // The reply wins over what was typed: "Bob" gives way to "Ace". The member is looked up by the
    // form's "nick", which typing must not have altered.
    EXPECT_EQ(shown(Nick), "Ace") << "read under the file's key, not under the text typed";
    EXPECT_EQ(field(Nick)->currentText, "Ace");
}
