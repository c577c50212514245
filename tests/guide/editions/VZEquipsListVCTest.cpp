// The equipment grid: its bar, its rows of four, the role-type and country
// lists (tapped as a user would) and the name search typed into the field,
// how they combine and undo each other, the empty view and its toast, and
// what leaving the screen closes.
#include "EditionPageFixture.h"

#include "guide/editions/VZEquipsListCell.h"
#include "guide/editions/VZEquipsListVC.h"

#include "core/QStringPrinter.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "widgets/CustomButton.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace {

// Builds one option list as the catalog holds it. Entry "0" is 全部, and its tabName is the heading
// passed in as allTab. The names follow with ids from "1", and their tabName gets 类 added: 武器
// becomes id "1", name 武器, tabName 武器类. Because the two texts differ, a test can tell which of
// them the bar button shows after a choice.
QJsonArray types(const QString &allTab, const QStringList &names)
{
    QJsonArray out{QJsonObject{{"id", "0"}, {"name", "全部"}, {"tabName", allTab}}};
    for (qsizetype i = 0; i < names.size(); ++i)
        out.append(QJsonObject{{"id", QString::number(i + 1)}, {"name", names[i]}, {"tabName", names[i] + "类"}});
    return out;
}

// Nine items: name, role types, countries.
QByteArray equipsFile(const QStringList &roleTypes = {"武器", "防具", "饰品"})
{
    // The order of this table is part of the tests: ids and grid places come from it. 龙纹剑 must
    // stay ninth to stand alone in the third row, and 流云佩 sixth to be the second item of the
    // second row. 破军枪 and 龙纹剑 carry two values joined by a comma, so a filter has to match one
    // value within the text. Adding or moving an item changes the expected lists below.
    const struct {
        const char *name, *type1, *type2;
    } items[] = {
        {"青锋剑", "武器", "魏"},   {"玄铁盾", "防具", "蜀"},     {"翡翠坠", "饰品", "性别不限"},
        {"破军枪", "武器", "蜀,吴"}, {"锁子甲", "防具", "魏"},     {"流云佩", "饰品", "吴"},
        {"赤霄刀", "武器", "吴"},   {"藤甲", "防具", "性别不限"}, {"龙纹剑", "武器,饰品", "魏,蜀"},
    };
    QJsonArray list;
    int id = 1;
    // The empty pic is deliberate input for the layout test, which expects the small placeholder
    // picture for such an item.
    for (const auto &item : items)
        list.append(QJsonObject{{"id", QString::number(id++)}, {"name", item.name}, {"pic", ""},
                                {"type1", item.type1}, {"type2", item.type2}});
    // 晋 is offered as a country although no item names it, so choosing it leaves just the two
    // items marked 性别不限. The test of the empty view builds on that.
    const QJsonObject catalog{{"type1", types("类型", roleTypes)}, {"type2", types("国家", {"魏", "蜀", "吴", "晋"})}};
    return QJsonDocument(QJsonObject{{"code", "200"}, {"data", QJsonObject{{"catalog", catalog}, {"listData", list}}}})
        .toJson();
}

class VZEquipsListVCTest : public EditionPageFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the toast handling runs while
        // the fixture is in place.
        EditionPageFixture::SetUp();
        // A toast stays its minimum time; without one, an earlier test's goes
        // at once and the toasts seen here are this test's.
        m_minimumToastTime = ui::Toast::minimumDisplayTime();
        // The minimum has to be zero before dismiss() is called. With the normal time still in
        // force the old toast could stay up, and the wait below would have to sit it out.
        ui::Toast::setMinimumDisplayTime(0);
        ui::Toast::dismiss();
        ASSERT_TRUE(ui::test::runUntil([] { return !ui::Toast::isVisible(); }, 10000));
    }
    void TearDown() override
    {
        // Dismissed while the minimum is still zero, then the saved time is put back. The setting
        // is static, so without the restore it would stay at zero for whatever runs later in the
        // same process.
        ui::Toast::dismiss();
        ui::Toast::setMinimumDisplayTime(m_minimumToastTime);
        EditionPageFixture::TearDown();
    }
    // The display time found by SetUp and put back by TearDown.
    double m_minimumToastTime = 0;
    // Writes a pack whose template "32" points at guide/equips.json, then opens the page on it.
    // Both arguments matter to what the page shows: the file supplies the options and items, and
    // the title supplies a part of the empty view's text. The result can be null, so callers
    // assert on it before use.
    VZEquipsListVC *openEquips(const QByteArray &file = equipsFile(), const QString &title = QStringLiteral("装备图鉴"))
    {
        writePack({pageTemplate("32", "AGridViewThree", "guide/equips.json")}, {{"equips.json", file}});
        return openPage<VZEquipsListVC>("32", "5", title);
    }
    // Reads the page's filtered array and not its cells, so the result holds the names in grid
    // order, including rows that have not been laid out.
    static QStringList shown(VZEquipsListVC *page)
    {
        QStringList names;
        for (const auto &item : page->equipsArray())
            names << item->name;
        return names;
    }
    // Opens a list by its bar button and taps the option of that value.
    static void choose(ui::Button *barButton, YJSelectListView *list, const QString &value)
    {
        ui::test::tap(barButton);
        // A fatal assertion in a helper returns from the helper, not from the test. The test goes
        // on, and its own checks then fail as well.
        ASSERT_FALSE(list->isHidden()) << "the list opened";
        CustomButton *option = nullptr;
        // Options are found by their exact normal title, so value must be the option's name, such
        // as 武器, and not its tabName 武器类. The loop has no break: if two options had the same
        // title, the last would be tapped.
        for (auto *button : ui::test::findViewsOfType<CustomButton>(list))
            if (button->titleForState(ui::ControlStateNormal) == value)
                option = button;
        ASSERT_NE(option, nullptr) << value.toStdString();
        ui::test::tap(option);
    }
    // Sends the text as an input method commit, the way Chinese text reaches a field, since key
    // clicks cannot produce it. The commit goes in at the cursor and keeps what is there: typing 剑
    // and then x gives 剑x. Focus is set each time because the return key may have taken it away.
    static void type(VZEquipsListVC *page, const QString &text)
    {
        QLineEdit *editor = page->searchField()->editor();
        editor->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // sendEvent delivers at once, so the field has handled the text by the time this helper
        // returns.
        QApplication::sendEvent(editor, &commit);
    }
    // Deletes one character at a time, so the page sees each edit as it would from a user. The
    // cursor must be at the end of the text, where type() leaves it, because Backspace removes
    // what stands before the cursor and the loop runs until the field is empty.
    static void erase(VZEquipsListVC *page)
    {
        QLineEdit *editor = page->searchField()->editor();
        while (!page->searchField()->text().isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
    }
    static void pressReturn(VZEquipsListVC *page) { QTest::keyClick(page->searchField()->editor(), Qt::Key_Return); }
};

} // namespace

TEST_F(VZEquipsListVCTest, TheBarAndTheGridAreLaidOutFromTheScreenWidth)
{
    auto *page = openEquips();
    ASSERT_NE(page, nullptr);
    // Four items and five gaps fill the width: 375 - 65 = 310, so an item is 77.5 wide. The items
    // start at 13, 103.5, 194 and 284.5, and the last ends at 362, which leaves the fifth gap.
    const double w = 375, g = 13, item = (w - 5 * g) / 4;
    EXPECT_EQ(page->roleTypeBTN()->frame(), ui::Rect(0, 0, 147, 40));
    EXPECT_EQ(page->line1()->frame(), ui::Rect(147, 10, 0.5, 20));
    EXPECT_EQ(page->roleCountryBTN()->frame(), ui::Rect(147, 0, 147, 40));
    EXPECT_EQ(page->line2()->frame(), ui::Rect(294, 10, 0.5, 20));
    // The search button takes what the two list buttons leave: 375 - 294 = 81.
    EXPECT_EQ(page->searchBTN()->frame(), ui::Rect(294, 0, w - 294, 40));
    EXPECT_EQ(page->searchView()->frame().x(), w) << "the search panel waits off the right edge";
    EXPECT_EQ(page->roleTypeBTN()->title(ui::ControlStateNormal), "类型") << "the first option's tab name";
    EXPECT_EQ(page->roleCountryBTN()->title(ui::ControlStateNormal), "国家");

    ui::TableView *grid = page->tableView();
    ASSERT_EQ(grid->numberOfRows(0), 3) << "nine items: four, four and one";
    // 118 is the top gap of 13 plus the item height of 105, so the gap under a row is the top gap
    // of the next one.
    EXPECT_DOUBLE_EQ(grid->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 118);
    // Lays the grid out before cellForRow() is asked for cells, since a table hands out cells for
    // rows it has laid out.
    grid->layoutIfNeeded();
    const struct {
        int row;
        int shown;
    } rows[] = {{0, 4}, {1, 4}, {2, 1}};
    for (const auto &r : rows) {
        auto *cell = qobject_cast<VZEquipsListCell *>(grid->cellForRow(ui::IndexPath::forRow(r.row, 0)));
        ASSERT_NE(cell, nullptr) << r.row;
        int visible = 0;
        for (int i = 0; i < 4; ++i) {
            VZEquipsItemView *view = cell->contentsArray().at(size_t(i));
            // The frame is checked for hidden items too: a short row keeps its four views in place
            // and hides the ones it does not need.
            EXPECT_EQ(view->frame(), ui::Rect((i + 1) * g + i * item, g, item, 105)) << "item " << i;
            visible += view->isHidden() ? 0 : 1;
        }
        EXPECT_EQ(visible, r.shown) << "row " << r.row;
    }
    auto *last = qobject_cast<VZEquipsListCell *>(grid->cellForRow(ui::IndexPath::forRow(2, 0)));
    EXPECT_EQ(last->contentsArray().at(0)->nameLbl()->text(), "龙纹剑");
    EXPECT_EQ(last->contentsArray().at(0)->headImg()->image().qimage(), ui::imageNamed("图片-小.png").qimage())
        << "an item without a picture shows the small placeholder";
    // 装备 in this text is the first two characters of the title 装备图鉴. The last test of this file
    // covers a title too short for that.
    EXPECT_EQ(page->placeText1()->text(), "没有找到符合的装备") << "from the title 装备图鉴";
    EXPECT_TRUE(page->placeView()->isHidden());
}

TEST_F(VZEquipsListVCTest, ChoicesFilterByRoleTypeAndCountryTogether)
{
    auto *page = openEquips();
    ASSERT_NE(page, nullptr);
    // The steps build on each other, so their order matters. 蜀 keeps five items, 武器 narrows these
    // to two, 全部 for the role type brings the five back, and 全部 for the country brings back the
    // nine. A choice in one list must leave the other list's choice in force.
    const struct {
        const char *desc;
        bool roleType;
        QString value;
        QStringList shown;
        // A chosen option puts its name on the button, 武器 and not 武器类, while 全部 puts back its
        // tabName, 类型 or 国家.
        QString barTitle;
    } steps[] = {
        {"country 蜀 keeps 蜀 and every 性别不限", false, "蜀", {"玄铁盾", "翡翠坠", "破军枪", "藤甲", "龙纹剑"}, "蜀"},
        {"and role type 武器", true, "武器", {"破军枪", "龙纹剑"}, "武器"},
        {"role type 全部 again: the country's items", true, "全部", {"玄铁盾", "翡翠坠", "破军枪", "藤甲", "龙纹剑"},
         "类型"},
        {"country 全部: everything", false, "全部",
         {"青锋剑", "玄铁盾", "翡翠坠", "破军枪", "锁子甲", "流云佩", "赤霄刀", "藤甲", "龙纹剑"}, "国家"},
    };
    for (const auto &s : steps) {
        ui::Button *bar = s.roleType ? page->roleTypeBTN() : page->roleCountryBTN();
        YJSelectListView *list = s.roleType ? page->selectedView() : page->countryView();
        choose(bar, list, s.value);
        EXPECT_TRUE(list->isHidden()) << s.desc << ": the list closes";
        EXPECT_FALSE(bar->isSelected()) << s.desc;
        EXPECT_EQ(shown(page), s.shown) << s.desc;
        EXPECT_EQ(bar->title(ui::ControlStateNormal), s.barTitle) << s.desc;
        EXPECT_FALSE(ui::Toast::isVisible()) << s.desc;
    }
}

TEST_F(VZEquipsListVCTest, AChoiceThatLeavesNothingShowsTheEmptyViewAndTheToast)
{
    auto *page = openEquips();
    ASSERT_NE(page, nullptr);
    choose(page->roleCountryBTN(), page->countryView(), "晋");
    EXPECT_EQ(shown(page), QStringList({"翡翠坠", "藤甲"})) << "only 性别不限 is left for 晋";
    // The two items left for 晋 are a 饰品 and a 防具, so adding 武器 leaves none. Neither choice alone
    // empties the grid.
    choose(page->roleTypeBTN(), page->selectedView(), "武器");
    EXPECT_TRUE(shown(page).isEmpty());
    EXPECT_FALSE(page->placeView()->isHidden());
    EXPECT_EQ(page->tableView()->numberOfRows(0), 0);
    EXPECT_TRUE(ui::Toast::isVisible());
    EXPECT_EQ(ui::Toast::status(), "暂无符合要求的结果");
}

TEST_F(VZEquipsListVCTest, TheSearchLooksThroughAllItemsAndClosingItRestoresTheChoices)
{
    auto *page = openEquips();
    ASSERT_NE(page, nullptr);
    // A role type is chosen before the search so that the rest of the test can tell the search,
    // which ignores it, from the filter, which applies it.
    choose(page->roleTypeBTN(), page->selectedView(), "防具");
    ASSERT_EQ(shown(page), QStringList({"玄铁盾", "锁子甲", "藤甲"}));

    ui::test::tap(page->searchBTN());
    EXPECT_EQ(page->searchView()->frame().x(), 0) << "slid over the bar";
    EXPECT_TRUE(page->searchTypeView()->isHidden());
    EXPECT_TRUE(page->searchBTN()->isSelected());
    EXPECT_TRUE(page->searchDelBtn()->isHidden()) << "no text, no clear button";
    EXPECT_TRUE(page->searchField()->isFirstResponder()) << "the field takes the keyboard once the panel is in";
    type(page, "剑");
    // Neither result is a 防具, so the chosen role type plays no part while there is text to search
    // for.
    EXPECT_EQ(shown(page), QStringList({"青锋剑", "龙纹剑"})) << "by name, whatever the role type";
    EXPECT_FALSE(page->searchDelBtn()->isHidden());
    pressReturn(page);
    EXPECT_FALSE(page->searchField()->isFirstResponder()) << "the return key closes the keyboard over results";
    // Checked here so that the toast seen after the second return key is known to come from that
    // key press.
    EXPECT_FALSE(ui::Toast::isVisible());
    // Added to the text already there, so the search is now for 剑x, which no name contains.
    type(page, "x");
    EXPECT_TRUE(shown(page).isEmpty());
    EXPECT_FALSE(page->placeView()->isHidden()) << "typing that leaves nothing shows the empty view";
    EXPECT_FALSE(ui::Toast::isVisible()) << "and no toast: " << ui::Toast::status().toStdString();
    pressReturn(page);
    EXPECT_EQ(ui::Toast::status(), "暂无符合要求的结果") << "the return key with nothing shown";
    erase(page);
    EXPECT_TRUE(page->searchDelBtn()->isHidden()) << "the clear button goes with the text";
    // Nine items although 防具 is still chosen: deleting the text by hand leaves the search in force
    // with nothing to match. The clear button, tapped next, behaves differently and goes back to
    // the choices.
    EXPECT_EQ(shown(page).size(), 9) << "an empty search shows every item";

    type(page, "甲");
    ui::test::tap(page->searchDelBtn());
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    EXPECT_TRUE(page->searchDelBtn()->isHidden());
    // 玄铁盾 shows that this is the filter's result. It is a 防具 but has no 甲 in its name, so the
    // search just cleared could not have found it.
    EXPECT_EQ(shown(page), QStringList({"玄铁盾", "锁子甲", "藤甲"})) << "the clear button filters again";

    type(page, "剑");
    ui::test::tap(page->searchCancelBtn());
    EXPECT_EQ(page->searchView()->frame().x(), 375);
    EXPECT_FALSE(page->searchTypeView()->isHidden());
    EXPECT_TRUE(page->searchString().isEmpty());
    EXPECT_EQ(shown(page), QStringList({"玄铁盾", "锁子甲", "藤甲"})) << "the role type applies again";
}

TEST_F(VZEquipsListVCTest, OpeningAListDuringASearchClosesThePanelAndClearsItsText)
{
    auto *page = openEquips();
    ASSERT_NE(page, nullptr);
    ui::test::tap(page->searchBTN());
    type(page, "甲");
    // No role type or country is chosen in this test, so once the search is cleared the full nine
    // must come back.
    ASSERT_EQ(shown(page), QStringList({"锁子甲", "藤甲"}));
    // The panel covers the bar; its action still runs as wired.
    page->onShowSelectedCountry(*page->roleCountryBTN());
    EXPECT_FALSE(page->countryView()->isHidden());
    EXPECT_TRUE(page->roleCountryBTN()->isSelected());
    EXPECT_FALSE(page->searchBTN()->isSelected());
    // Hidden or moved back to x = 375 are both accepted, since either one uncovers the bar.
    EXPECT_TRUE(page->searchView()->isHidden() || page->searchView()->frame().x() == 375);
    EXPECT_FALSE(page->searchTypeView()->isHidden());
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    EXPECT_EQ(shown(page).size(), 9);
    // The country list is still open here, so this tap has to close it as well as open the
    // role-type list. The second tap on the same button then closes the list it opened.
    ui::test::tap(page->roleTypeBTN());
    EXPECT_TRUE(page->countryView()->isHidden()) << "one list at a time";
    EXPECT_FALSE(page->selectedView()->isHidden());
    ui::test::tap(page->roleTypeBTN());
    EXPECT_TRUE(page->selectedView()->isHidden()) << "its button closes it again";
    EXPECT_FALSE(page->roleTypeBTN()->isSelected());
}

TEST_F(VZEquipsListVCTest, LeavingWithAListOpenClosesEverythingAndKeepsTheFilters)
{
    auto *page = openEquips();
    ASSERT_NE(page, nullptr);
    // Leaves a filter set and then opens the other list, so that leaving has both something to
    // close and something to keep.
    choose(page->roleTypeBTN(), page->selectedView(), "饰品");
    ui::test::tap(page->roleCountryBTN());
    ASSERT_FALSE(page->countryView()->isHidden());
    // Another screen comes over it, then goes.
    navigation->pushViewController(new ui::ViewController(), false);
    // Waits until the page's view is really out of the window before going back. Popping earlier
    // could bring the page back without its ever having left the screen.
    ASSERT_TRUE(ui::test::runUntil([&] { return !page->view()->window(); }, 4000));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return page->view()->window() != nullptr; }, 4000));
    EXPECT_TRUE(page->countryView()->isHidden());
    EXPECT_TRUE(page->selectedView()->isHidden());
    EXPECT_TRUE(page->searchView()->isHidden());
    for (ui::Button *b : {page->roleTypeBTN(), page->roleCountryBTN(), page->searchBTN()})
        EXPECT_FALSE(b->isSelected());
    // The open lists are gone but the filter is not: the stored role type and the three 饰品 items
    // are as they were before leaving.
    EXPECT_EQ(page->type1(), "饰品");
    EXPECT_EQ(shown(page), QStringList({"翡翠坠", "流云佩", "龙纹剑"}));
}

TEST_F(VZEquipsListVCTest, OptionListsHoldAtMostSixOptionsARow)
{
    // 全部 adds one option to the role types given. Seven types make eight options, which at six a
    // row need two rows of 30, so 60. Two types make three options, which fit one row of three, so
    // 30.
    const struct {
        QStringList roleTypes;
        qint64 perRow;
        double height;
    } cases[] = {
        {{"一", "二", "三", "四", "五", "六", "七"}, 6, 60},
        {{"一", "二"}, 3, 30},
    };
    for (const auto &c : cases) {
        auto *page = openEquips(equipsFile(c.roleTypes));
        ASSERT_NE(page, nullptr);
        YJSelectListView *list = page->selectedView();
        // rowCount() is compared with the options in a row, not with the number of rows: it is 6
        // for eight options.
        EXPECT_EQ(list->rowCount(), c.perRow) << c.roleTypes.size() + 1 << " options";
        EXPECT_EQ(list->lineHeight(), 30);
        EXPECT_EQ(list->selectList().size(), c.roleTypes.size() + 1);
        // A lower bound, so the list may be taller than its rows need.
        EXPECT_GE(list->frame().height(), c.height);
    }
}

TEST_F(VZEquipsListVCTest, ATappedItemOpensItsNextPageWithTheItem)
{
    auto *page = openEquips();
    ASSERT_NE(page, nullptr);
    page->tableView()->layoutIfNeeded();
    // Row 1 and place 1, both counted from zero, give index 1 * 4 + 1 = 5. That is the sixth item,
    // 流云佩 with id "6".
    auto *cell = qobject_cast<VZEquipsListCell *>(page->tableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(cell, nullptr);
    ui::test::tap(cell->contentsArray().at(1));
    NavTemplateScreen *next = nextPage();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->notes.id, "6");
    EXPECT_EQ(next->notes.title, "流云佩");
    // The pointer form of any_cast gives null on another type instead of throwing. It matches the
    // stored type exactly: the item must have been stored as a shared_ptr to KBaseContent, since
    // one to the derived class would not be found. Hence the cast down on the line that reads the
    // name.
    const auto *custom = std::any_cast<std::shared_ptr<KBaseContent>>(&next->notes.customData);
    ASSERT_TRUE(custom && *custom);
    EXPECT_EQ(std::dynamic_pointer_cast<KXTempleteItemData>(*custom)->name, "流云佩") << "the item as custom data";
}

TEST_F(VZEquipsListVCTest, NoFileLeavesTheBarsTitlesAndShowsTheEmptyView)
{
    // The template names a file that the pack does not contain, so the page opens without a
    // catalog or items.
    writePack({pageTemplate("32", "AGridViewThree", "guide/missing.json")}, {});
    auto *page = openPage<VZEquipsListVC>("32", "5", "图");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->tableView()->numberOfRows(0), 0);
    EXPECT_FALSE(page->placeView()->isHidden());
    EXPECT_TRUE(page->selectedView()->selectList().isEmpty());
    // With no options to take a tabName from, the button still reads 类型, so this title does not
    // depend on the file.
    EXPECT_EQ(page->roleTypeBTN()->title(ui::ControlStateNormal), "类型");
    EXPECT_FALSE(page->placeText1()->text().contains("没有找到符合的")) << "a one-character title leaves the text";
}
