// The game-server picker by platform over the development server's four
// lists: the first row untouched, switching tabs and platforms, the
// opener's other keys, a failed load, and the look of tabs and table.
#include "UserCenterScreenFixture.h"

#include "usercenter/VZServerSelectVC.h"
#include "usercenter/model/VZServiceListDataItem.h"

#include "core/kxcolor.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

namespace {

// Opens the picker and reads its result. The picker has no callback here: it shares a map with its
// opener and writes the chosen platform, channel and server into it.
class VZServerSelectVCTest : public UserCenterScreenFixture {
protected:
    // Copies the start values into a new map on each call, so tests do not see one another's
    // choices. The fixture keeps its own reference to that map and can read it after the picker
    // has been popped.
    VZServerSelectVC *openPicker(const QVariantMap &start = {})
    {
        navigation->topViewController()->setTitle(QStringLiteral("底"));
        data = std::make_shared<QVariantMap>(start);
        auto *picker = push(new VZServerSelectVC(data));
        return picker;
    }
    // Rows in the table are the sign of a finished load. A failed load leaves the table empty, so
    // this would wait out its ten seconds and return false; the failure test waits for the toast
    // instead.
    static bool loaded(const VZServerSelectVC *picker)
    {
        return ui::test::runUntil([picker] { return !picker->tableArray().empty(); }, 10000);
    }
    // Lists the names in table order, so an index here is also a row number for choose().
    static QStringList shownNames(const VZServerSelectVC *picker)
    {
        QStringList names;
        for (const auto &item : picker->tableArray())
            names << item->server_nickname;
        return names;
    }
    // Calls the selection handler directly, then waits for the picker to leave the top of the
    // stack. From then on its pointer is only compared, not followed, and callers read the result
    // from data.
    void choose(VZServerSelectVC *picker, int row)
    {
        picker->didSelectRow(*picker->tableView(), ui::IndexPath::forRow(row, 0));
        EXPECT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != picker; }, 10000)) << "pops";
    }

    // The map shared with the picker; it holds the opener's keys before a choice and the choice as
    // well afterwards.
    std::shared_ptr<QVariantMap> data;
};

} // namespace

// The picker starts on QQ and iOS whatever the opener passed: "plat" holds "old" here, does not
// affect the start and is overwritten by the choice.
TEST_F(VZServerSelectVCTest, TheFirstRowUntouchedIsTheFirstIOSQQServer)
{
    VZServerSelectVC *picker = openPicker({{"nickname", "Knight"}, {"plat", "old"}});
    EXPECT_EQ(picker->title(), "选择服务器");
    ASSERT_TRUE(loaded(picker));
    EXPECT_TRUE(picker->qq());
    EXPECT_TRUE(picker->isIOS());
    EXPECT_TRUE(picker->iosBtn()->isSelected());
    EXPECT_TRUE(picker->tabButton(VZServerSelectVC::QQTag)->isSelected());
    // value(0) yields an empty string for an empty list, so a missing row fails the comparison
    // instead of stopping the run.
    EXPECT_EQ(shownNames(picker).value(0), "苹果QQ1区");
    choose(picker, 0);
    EXPECT_EQ(data->value("plat").toString(), "iOS");
    EXPECT_EQ(data->value("channel").toString(), "qq");
    // The server is stored as a nested map with two names: the plain one, and the nickname the
    // table shows, which ends in 区.
    const QVariantMap server = data->value("server").toMap();
    EXPECT_EQ(server.value("server_name").toString(), "苹果QQ1");
    EXPECT_EQ(server.value("server_nickname").toString(), "苹果QQ1区");
    EXPECT_EQ(data->value("nickname").toString(), "Knight") << "the opener's other keys stay";
}

// Two tabs times two platforms make four lists. Changing one of the two must leave the other
// alone, so going from WeChat on iOS to Android has to show WeChat on Android.
TEST_F(VZServerSelectVCTest, TabsAndPlatformsChooseTheList)
{
    VZServerSelectVC *picker = openPicker();
    ASSERT_TRUE(loaded(picker));
    ui::test::tap(picker->tabButton(VZServerSelectVC::WechatTag));
    EXPECT_EQ(picker->partitionType(), 1);
    EXPECT_FALSE(picker->tabButton(VZServerSelectVC::QQTag)->isSelected());
    EXPECT_EQ(shownNames(picker).value(0), "苹果微信1区");
    const QStringList wechatIos = shownNames(picker);

    ui::test::tap(picker->iosBtn());
    EXPECT_EQ(shownNames(picker), wechatIos) << "the selected platform button does nothing";
    ui::test::tap(picker->androBtn());
    EXPECT_FALSE(picker->isIOS());
    EXPECT_FALSE(picker->iosBtn()->isSelected());
    EXPECT_EQ(shownNames(picker), (QStringList{"安卓微信1区", "安卓微信2区", "安卓微信3区"}));
    EXPECT_TRUE(picker->tabButton(VZServerSelectVC::WechatTag)->isSelected()) << "the tab keeps its selection";
    // Row 2 is the third row, so the server stored must be 安卓微信3, taken from the list now shown
    // and not from the one loaded first.
    choose(picker, 2);
    EXPECT_EQ(data->value("plat").toString(), "android");
    EXPECT_EQ(data->value("channel").toString(), "wechat");
    EXPECT_EQ(data->value("server").toMap().value("server_name").toString(), "安卓微信3");
}

TEST_F(VZServerSelectVCTest, AFailedLoadShowsItsTextOverAnEmptyList)
{
    // The HTTP status is 200 and the failure is in the body's code, so the picker has to judge by
    // that code. The body's message is the text of the toast.
    server().setReply("gameserviceinfo.getservicelist", 200, R"({"code": 500, "message": "列表维护中", "data": {}})");
    VZServerSelectVC *picker = openPicker({{"plat", "iOS"}});
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "列表维护中"));
    EXPECT_TRUE(picker->tableArray().empty());
    // Switching tab and platform only chooses among lists already held. After a failure there are
    // none, so the table stays empty and no second request goes out.
    ui::test::tap(picker->tabButton(VZServerSelectVC::WechatTag));
    ui::test::tap(picker->androBtn());
    EXPECT_TRUE(picker->tableArray().empty());
    EXPECT_EQ(*data, (QVariantMap{{"plat", "iOS"}})) << "the opener's dictionary is unchanged";
    EXPECT_EQ(server().requestsFor("gameserviceinfo.getservicelist").size(), 1) << "nothing retries";
}

TEST_F(VZServerSelectVCTest, TabsTableAndRowsAreLaidOutAsDrawn)
{
    VZServerSelectVC *picker = openPicker();
    ASSERT_TRUE(loaded(picker));
    const ui::Size screen = ui::Screen::bounds().size;
    EXPECT_EQ(picker->view()->backgroundColor(), kxcolor::kx_colorWithHexString("f2f2f2"));
    // The two tabs share the width equally, and the table begins at 51, right below them.
    EXPECT_EQ(picker->tabButton(10)->frame(), ui::Rect(0, 0, screen.width / 2, 51));
    EXPECT_EQ(picker->tabButton(11)->frame(), ui::Rect(screen.width / 2, 0, screen.width / 2, 51));
    EXPECT_EQ(picker->tabButton(10)->title(ui::ControlStateNormal), "QQ大区");
    EXPECT_EQ(picker->tabButton(11)->title(ui::ControlStateNormal), "微信大区");
    // The height leaves 60 points free at the bottom. On a screen 568 high the table is 457 high
    // and runs from 51 to 508.
    EXPECT_EQ(picker->tableView()->frame(), ui::Rect(0, 51, screen.width, screen.height - 111));
    EXPECT_FALSE(picker->tableView()->isScrollEnabled()) << "the list does not scroll";
    // Rows get their cells during layout; without this call cellForRow() could return null.
    picker->tableView()->layoutIfNeeded();
    ui::TableViewCell *row = picker->tableView()->cellForRow(ui::IndexPath::forRow(1, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->frame().height(), 51);
    EXPECT_EQ(row->textLabel()->text(), shownNames(picker).value(1));
    // The iOS button is the rightmost item of the bar.
    const auto items = picker->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->customView(), picker->iosBtn());
    EXPECT_EQ(picker->iosBtn()->frame().size, ui::Size(24, 18));
    EXPECT_EQ(picker->androBtn()->frame().size, ui::Size(32, 17));
}
