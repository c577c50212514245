// The guide search against the development server: the rows each item view
// gives at two widths, results laid out in rows of item views, the subject an
// item detail search asks for, a second search replacing the results and a
// failing one keeping them, the empty keyword, the title bar's parts, and
// taps that open nothing.
#include "SubjectPageFixture.h"

#include "guide/ItemDetailCell.h"
#include "guide/StrategyModelCell.h"

#include "core/BaseLabel.h"
#include "core/QStringPrinter.h"
#include "core/kxconfig.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QCoreApplication>

namespace {

// Puts a search screen into a window, sends searches through its field and button, and checks the
// request, the stored results and the table's rows. openSearch comes first, then search(), then a
// wait on dataArr, because the server notes a request before the screen has taken in the answer.
// Tests either fix the reply with setReply or let the development server answer from its own
// posts. Requests add up within a test, so search() has to be told how many there were before.
const QString kSearchAction = QStringLiteral("supersubject.searchtopicbysubid");

class KXSearchVCTest : public SubjectPageTest {
protected:
    // The item view decides the layout of the results. The flag defaults to "1", the value with
    // which the item view is taken up at all.
    static KXViewTempleteProtocol::Template entry(const QString &itemView, const QString &flag = QStringLiteral("1"))
    {
        return pageTemplate({{"id", "s9"}, {"flag", flag}, {"itemView", itemView}, {"nativeView", "KXSearchVC"}});
    }
    // Made and handed over as the subject page's search bar does it.
    KXSearchVC *openSearch(const QString &itemView)
    {
        // Made by its class name through the registry, as the subject page does it, so a class
        // that is not registered fails here.
        std::unique_ptr<ui::ViewController> made =
            fnd::ClassRegistry::create<ui::ViewController>(QStringLiteral("KXSearchVC"));
        auto *search = dynamic_cast<KXSearchVC *>(made.get());
        EXPECT_NE(search, nullptr);
        if (!search)
            return nullptr;
        // The entry and the custom data are handed over before the screen goes into the window.
        search->initWithID(QString(), QString(), entry(itemView));
        search->setCustomData(pageTemplate({{"viewTempletName", "AListViewThreeWithSearch"}}));
        // release() passes the ownership to the navigation controller. `search` stays a borrowed
        // pointer to the same screen.
        navigation = new ui::NavigationController(made.release());
        navigation->navigationBar()->setTranslucent(false);
        pageWindow->setRootViewController(navigation);
        // The button is placed by the navigation bar, and a tap can reach it only once it is in a
        // window.
        EXPECT_TRUE(ui::test::runUntil(
            [&] { return search->isViewLoaded() && search->view()->window() && search->searchButton()->window(); },
            4000))
            << "the bar shows the button";
        return search;
    }
    // Types the words, taps the button and waits for the answer.
    static bool search(KXSearchVC *screen, const QString &words, int requestsBefore)
    {
        screen->textField()->setText(words);
        ui::test::tap(screen->searchButton());
        return ui::test::runUntil(
            [&] {
                // The request alone is not enough, as the toast is still up while the answer is
                // awaited. An error toast ends the wait too, so true means answered, not
                // successful. For the same reason an error left from an earlier search would end
                // the wait at once.
                return (server().requestsFor(kSearchAction).size() > requestsBefore && !ui::Toast::isVisible()) ||
                       ui::Toast::kind() == ui::Toast::Kind::Error;
            },
            10000);
    }
    static QString titles(KXSearchVC *screen)
    {
        QStringList seen;
        // Joins the titles in the order of the results, so one comparison covers count, order and
        // content.
        for (const auto &post : screen->dataArr())
            seen << post->title;
        return seen.join('|');
    }
    static QJsonArray posts(int count)
    {
        QJsonArray list;
        // The ids start at 700 and the titles at 1: the first post is "700" with the title "结果1".
        for (int i = 0; i < count; ++i)
            list.append(post(QString::number(700 + i), "1", QStringLiteral("结果%1").arg(i + 1)));
        return list;
    }
    // A "G1_Adapter03" search answered with two posts, and its first row.
    void searchTwoPosts(KXSearchVC *&screen, StrategyModelCell *&cell)
    {
        // The screen and the cell come back through reference parameters, because ASSERT needs a
        // function returning void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, since a
        // failure in here would not stop them by itself.
        server().setReply(kSearchAction, 200, postsReply(posts(2)));
        screen = openSearch(QStringLiteral("G1_Adapter03"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(search(screen, QStringLiteral("结果"), 0));
        ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArr().size() == 2; }));
        // With four columns both posts fit into row 0.
        cell = dynamic_cast<StrategyModelCell *>(screen->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
        ASSERT_NE(cell, nullptr);
    }
};

TEST_F(KXSearchVCTest, EachItemViewGivesItsRowsColumnsAndSubject)
{
    // The height is scaled * width / 375 + plus. "G1_Adapter03" gives 83 + 15 = 98 at 375 and
    // about 70.83 + 15 = 85.83 at 320; "ItemDetailCell" gives 75 and 64. The last two rows are
    // names the screen does not know: they get a height of 60 and no columns, and the lower-case
    // one shows that case matters.
    const struct {
        const char *itemView;
        double scaled, plus;
        unsigned columns;
        bool separate;
        QString subId;
    } cases[] = {
        {"G1_Adapter01", 132, 15, 2, true, QString()}, {"G1_Adapter02", 113, 31, 3, true, QString()},
        {"G1_Adapter03", 83, 15, 4, true, QString()},  {"G1_Adapter04", 50, 15, 1, true, QString()},
        {"G1_Adapter05", 43, 15, 2, true, QString()},  {"G1_Adapter06", 43, 15, 3, true, QString()},
        {"L1_Adapter01", 0, 60, 1, true, QString()},   {"ItemDetailCell", 75, 0, 1, false, "84"},
        {"G1_Adapter07", 0, 60, 0, true, QString()},   {"g1_adapter03", 0, 60, 0, true, QString()},
    };
    for (double w : {375.0, 320.0}) {
        // Set before the screen is made, because the row height depends on the width.
        host.setScreenSize(ui::Size(w, w == 320 ? 568 : 667));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.itemView) + " at " + std::to_string(int(w)));
            // No window and no loaded view: the values below must follow from initWithID alone.
            // The id "x" passed in does not become the subject, which is "84" for the item detail
            // view and empty for the others.
            KXSearchVC screen;
            screen.initWithID("x", "搜索页", entry(c.itemView));
            EXPECT_EQ(screen.title(), "搜索页");
            EXPECT_EQ(screen.itemClass(), c.itemView);
            EXPECT_DOUBLE_EQ(screen.lineHeight(), c.scaled * w / 375 + c.plus);
            EXPECT_EQ(screen.numOfColumn(), c.columns);
            EXPECT_EQ(screen.needAutoSeparate(), c.separate);
            EXPECT_EQ(screen.subId(), c.subId);
        }
    }
    // An entry whose flag is not 1 chooses no item view.
    KXSearchVC other;
    other.initWithID("x", "t", entry("G1_Adapter03", "2"));
    EXPECT_TRUE(other.itemClass().isEmpty());
    // Zero, not the 60 of an unknown name: with another flag the layout is not chosen at all.
    EXPECT_DOUBLE_EQ(other.lineHeight(), 0);
    EXPECT_EQ(other.numOfColumn(), 0u);
}

TEST_F(KXSearchVCTest, NineResultsOfFourAcrossMakeThreeRows)
{
    // Nine results in rows of four need 4 + 4 + 1, so the last row is only partly filled.
    server().setReply(kSearchAction, 200, postsReply(posts(9)));
    KXSearchVC *screen = openSearch(QStringLiteral("G1_Adapter03"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(search(screen, QStringLiteral("出装"), 0));
    const auto sent = server().requestsFor(kSearchAction);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(paramsOf(sent.front()).value("subId"), "") << "no subject chosen";
    EXPECT_EQ(paramsOf(sent.front()).value("keywords"), "出装");
    EXPECT_EQ(paramsOf(sent.front()).value("lastId"), "0");
    EXPECT_NE(screen->getDataHandl(), -1);

    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArr().size() == 9; }));
    ui::TableView *table = screen->tableView();
    ASSERT_EQ(table->numberOfRows(0), 3);
    // The formula of the item view table at the full width: 83 + 15 = 98.
    const double height = 83 * 375.0 / 375 + 15;
    // Row r starts at result 4 * r + 1, hence 1, 5 and 9.
    const struct {
        int row;
        int shown;
        QString first;
    } rows[] = {{0, 4, "结果1"}, {1, 4, "结果5"}, {2, 1, "结果9"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_DOUBLE_EQ(table->rectForRow(ui::IndexPath::forRow(r.row, 0)).height(), height);
        auto *cell = dynamic_cast<StrategyModelCell *>(table->cellForRow(ui::IndexPath::forRow(r.row, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->itemClass(), "G1_Adapter03");
        // A row holds four item views however many results it has. In the last row one is shown
        // and three are hidden.
        ASSERT_EQ(cell->itemViewArray().size(), 4);
        int shown = 0;
        for (ui::View *item : cell->itemViewArray())
            shown += item->isHidden() ? 0 : 1;
        EXPECT_EQ(shown, r.shown);
        EXPECT_NE(ui::test::findViewWithText(cell, r.first), nullptr) << "the row's first result";
        EXPECT_EQ(kxconfig::configBackground(cell->contentView()), "B3");
    }
}

TEST_F(KXSearchVCTest, AnItemDetailSearchAsksForSubject84AndShowsAPostARow)
{
    KXSearchVC *screen = openSearch(QStringLiteral("ItemDetailCell"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(search(screen, QStringLiteral("连招"), 0));
    // The subject comes from the item view. The entry itself names none.
    EXPECT_EQ(paramsOf(server().requestsFor(kSearchAction).front()).value("subId"), "84");
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArr().size() == 5; }));
    // No reply is set here, so the titles come from the server's own posts and show that it
    // filtered by both subject and keyword.
    for (const auto &post : screen->dataArr())
        EXPECT_TRUE(post->title.startsWith("专题84 ") && post->title.contains("连招")) << post->title.toStdString();
    ui::TableView *table = screen->tableView();
    ASSERT_EQ(table->numberOfRows(0), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_DOUBLE_EQ(table->rectForRow(ui::IndexPath::forRow(row, 0)).height(), 75.0);
        auto *cell = dynamic_cast<ItemDetailCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr) << row;
        // The rows keep the order of the results, one post each.
        EXPECT_EQ(cell->titleLbl()->text(), screen->dataArr().at(size_t(row))->title);
    }
}

TEST_F(KXSearchVCTest, ASecondSearchReplacesTheResultsAndAFailingOneKeepsThem)
{
    KXSearchVC *screen = openSearch(QStringLiteral("ItemDetailCell"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(search(screen, QStringLiteral("连招"), 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArr().size() == 5; }));

    // One request has been sent by now, so the wait is for the second.
    ASSERT_TRUE(search(screen, QStringLiteral("第1篇"), 1));
    // One match is left out of five. Results added to the old ones would make six.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArr().size() == 1; }));
    EXPECT_EQ(titles(screen), "专题84 出装推荐 第1篇") << "nothing of the first search is left";
    EXPECT_EQ(paramsOf(server().requestsFor(kSearchAction).at(1)).value("lastId"), "0") << "always the first page";
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 1);

    server().setReply(kSearchAction, 500, "<html>down</html>", "text/html");
    // search() returns true for an error as well, so the next line asks for the error toast
    // itself.
    ASSERT_TRUE(search(screen, QStringLiteral("版本"), 2));
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 10000));
    EXPECT_FALSE(ui::Toast::status().isEmpty()) << "the error's description";
    EXPECT_EQ(titles(screen), "专题84 出装推荐 第1篇");
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 1);

    // A reply without matches empties the table.
    server().reset();
    // The error toast would otherwise end the wait in search() at once. The count passed next is 0
    // again because the server has been reset.
    ui::Toast::dismiss();
    ASSERT_TRUE(search(screen, QStringLiteral("没有这样的帖子"), 0));
    // A successful but empty answer clears the results, unlike the failed request above, which
    // left them in place.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArr().empty(); }));
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
}

TEST_F(KXSearchVCTest, TheSearchKeyAndAnEmptyFieldSendAnEmptyKeyword)
{
    KXSearchVC *screen = openSearch(QStringLiteral("ItemDetailCell"));
    ASSERT_NE(screen, nullptr);
    screen->textField()->setText(QString());
    // Calls the field's delegate method directly in place of the keyboard's search key, so this
    // search starts without the button.
    EXPECT_TRUE(screen->textFieldShouldReturn());
    const auto sent = waitForRequests(kSearchAction);
    ASSERT_EQ(sent.size(), 1);
    // Checked apart from the value, because a missing parameter would also read as empty. The
    // keyword has to be sent even when there is none.
    EXPECT_TRUE(paramsOf(sent.front()).contains("keywords"));
    EXPECT_EQ(paramsOf(sent.front()).value("keywords"), "");
    EXPECT_TRUE(ui::test::runUntil([&] { return screen->dataArr().size() == 10; }))
        << "an empty keyword matches the subject's first page";
}

TEST_F(KXSearchVCTest, TheTitleBarHoldsTheFieldAndTheButton)
{
    KXSearchVC *screen = openSearch(QStringLiteral("G1_Adapter03"));
    ASSERT_NE(screen, nullptr);
    ui::View *bar = screen->searchView();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(screen->navigationItem()->titleView(), bar);
    EXPECT_EQ(bar->frame().size, ui::Size(263, 32));
    EXPECT_DOUBLE_EQ(bar->cornerRadius(), 5);
    EXPECT_TRUE(bar->clipsToBounds());
    EXPECT_DOUBLE_EQ(bar->borderWidth(), 0.5);
    EXPECT_EQ(bar->borderColor(), QColor("#1c1c1c"));
    EXPECT_EQ(bar->backgroundColor(), QColor("#262626"));
    ui::TextField *field = screen->textField();
    EXPECT_EQ(field->superview(), bar);
    // The field starts 33 points in and ends at 33 + 228 = 261, which leaves 2 points of the bar's
    // width on the right.
    EXPECT_EQ(field->frame(), ui::Rect(33, 0, 228, 32));
    EXPECT_EQ(field->placeholder(), "搜索内容");
    EXPECT_EQ(field->returnKeyType(), ui::ReturnKeyType::Search);

    ui::Button *button = screen->searchButton();
    EXPECT_EQ(button->title(ui::ControlStateNormal), "搜索");
    EXPECT_EQ(button->frame().size, ui::Size(45, 15)) << "the bar places it";
    const auto &items = screen->navigationItem()->rightBarButtonItems();
    // The order matters: the button stands between a space of negative width and one of 10 points.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.at(0)->kind(), ui::BarButtonItem::Kind::FixedSpace);
    EXPECT_DOUBLE_EQ(items.at(0)->width(), -5);
    EXPECT_EQ(items.at(1)->customView(), button);
    EXPECT_DOUBLE_EQ(items.at(2)->width(), 10);

    ui::TableView *table = screen->tableView();
    EXPECT_EQ(table->frame(), screen->view()->bounds());
    EXPECT_EQ(kxconfig::configBackground(table), "B3");
}

TEST_F(KXSearchVCTest, ATapOnAResultOpensNothing)
{
    KXSearchVC *screen = nullptr;
    StrategyModelCell *cell = nullptr;
    ASSERT_NO_FATAL_FAILURE(searchTwoPosts(screen, cell));
    ASSERT_FALSE(cell->getItemData()) << "the rows pass no tap block";
    // Taps both the item view and the row around it, as either could have opened the post.
    ui::test::tap(cell->itemViewArray().front());
    ui::test::tap(cell);
    // Lets a push that was only queued happen before the stack is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(KXSearchVCTest, TheFieldAndTheRowsFollowAThemeSwitch)
{
    KXSearchVC *screen = nullptr;
    StrategyModelCell *cell = nullptr;
    ASSERT_NO_FATAL_FAILURE(searchTwoPosts(screen, cell));
    // Kept from before the switch, to compare with in both directions.
    const QColor dayGround = screen->tableView()->backgroundColor();

    manager->switchToTheme(KXThemeTypeNight);
    // Looked up after the switch, because the colour of a key depends on the current theme.
    const QColor night = KXAppEngine::colorForColorKey("B3");
    // If both themes had the same colour, the checks below would pass without any view having
    // followed.
    EXPECT_NE(night, dayGround);
    EXPECT_EQ(screen->tableView()->backgroundColor(), night);
    // The row was made before the switch and is not fetched again, so it has to take the new
    // colour by itself.
    EXPECT_EQ(cell->contentView()->backgroundColor(), night);
    EXPECT_EQ(screen->textField()->textColor(), KXAppEngine::colorForColorKey("T2"));
    EXPECT_EQ(screen->textField()->placeholderColor(), KXAppEngine::colorForColorKey("T2"));
    // Checks the way back too, and leaves the day theme for later tests.
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(screen->tableView()->backgroundColor(), dayGround);
}

} // namespace
