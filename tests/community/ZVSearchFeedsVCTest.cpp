// The feed search against the development server: refused keywords, the
// empty line, one search at a time with a keyword typed meanwhile searched
// next, the highlighted titles and the row layout, the detail screens it
// opens, deletions, and its navigation bar in the day and night theme.
#include "CommunityRootsFixture.h"

#include "community/VZSearchFeedsCell.h"
#include "community/ZVSearchFeedsVC.h"
#include "news/FeedInfomationVC.h"
#include "post/VZFeedDetailVC.h"

#include "core/KXFadeColorButton.h"
#include "core/kxstring.h"
#include "foundation/NotificationCenter.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/TextField.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"

#include "../widgets/ThemeShotFixture.h"

#include <limits>

namespace {

// Puts keywords into a pushed search screen, answers its requests from the fixture's server, and
// reads the outcome from the screen's rows, labels and navigation bar. A typical test sets the
// reply, searches, waits for the request to end and only then looks at rows, because the search
// call does not wait for its answer. The screen carries state from one search to the next: the
// keyword being shown, a keyword waiting its turn and the handle of the running request. Tests
// that go through both themes detach the window's root after each round and set the day theme
// again at the end.
class ZVSearchFeedsVCTest : public CommunityRootsFixture {
protected:
    ZVSearchFeedsVC *openSearch() { return pushed(new ZVSearchFeedsVC); }
    // Calls the search entry point directly, with no button or key involved, and returns without
    // waiting for a reply. That lets a test issue two searches back to back while the first is
    // still running.
    static void search(ZVSearchFeedsVC *screen, const QString &text)
    {
        screen->textField()->setText(text);
        screen->onSearch();
    }
    // A handle of -1 means no request is running. That also holds before the first search and
    // after a refused keyword, so a test that must know a request went out waits for the server's
    // count first. Gives false when the request has not ended after 15 seconds.
    static bool idle(ZVSearchFeedsVC *screen)
    {
        return ui::test::runUntil([screen] { return screen->getDataHandl() == -1; }, 15000);
    }
    // The layout has to run before the table is asked for a cell, otherwise newly arrived rows may
    // have none yet. The result is null when there is no cell at that row or it is of another
    // class, hence the assertions at the callers.
    static VZSearchFeedsCell *row(ZVSearchFeedsVC *screen, int r)
    {
        ui::TableView *table = screen->tableVC()->tableView();
        table->layoutIfNeeded();
        return dynamic_cast<VZSearchFeedsCell *>(table->cellForRow(ui::IndexPath::forRow(r, 0)));
    }
    // Ids count up from 7001 and titles end in the same number: rows(3) gives 7001, 7002 and 7003,
    // the first titled 英雄abc攻略1. The default prefix contains "abc", the keyword the tests search
    // for.
    static QJsonArray rows(int n, const QString &prefix = "英雄abc")
    {
        QJsonArray list;
        for (int i = 1; i <= n; ++i)
            list.append(post(QString::number(7000 + i), QString("%1攻略%2").arg(prefix).arg(i)));
        return list;
    }
    static QColor key(const QString &k) { return KXAppEngine::colorForColorKey(k); }
    // Measures a title independently of the cell, so the layout test has something to compare the
    // cell's own height with. The width, 30 points less than the screen, and the bold 15 point
    // font must stay equal to what the cell uses.
    static double titleHeight(const QString &title)
    {
        // The height is practically unlimited, so only the width makes the title wrap and no line
        // is cut off.
        const QSizeF box(ui::Screen::bounds().width() - 30, std::numeric_limits<int>::max() / 4);
        return kxstring::boundingRectWithSize(title, box, ui::Font::boldSystemFont(15)).height();
    }
};

TEST_F(ZVSearchFeedsVCTest, EmptyKeywordsShowTheWarningAndSendNothing)
{
    ZVSearchFeedsVC *screen = openSearch();
    // Besides the empty text, blanks alone and three written forms of null count as no keyword.
    // The last entry shows that such a form is refused with blanks around it too.
    for (const char *text : {"", "   ", "null", "(null)", " <null> "}) {
        // Without this the warning of the previous round could still be up and satisfy the check
        // for this one.
        ui::Toast::dismiss();
        // The field needs the focus first, or the check that the keyboard goes would hold without
        // the search doing anything.
        screen->textField()->becomeFirstResponder();
        search(screen, text);
        EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, ZVSearchFeedsVC::EmptyKeywordText)) << "'" << text << "'";
        EXPECT_FALSE(screen->textField()->isFirstResponder()) << "the keyboard goes";
        EXPECT_EQ(screen->getDataHandl(), -1) << text;
    }
    // A request sent by mistake would take a moment to arrive, so the server gets 100 ms before
    // its list is checked for being empty.
    ui::test::runFor(100);
    EXPECT_TRUE(server().requestsFor("topic.search").empty());
}

TEST_F(ZVSearchFeedsVCTest, AFirstPageWithoutRowsShowsTheEmptyLineUntilASearchFindsRows)
{
    ZVSearchFeedsVC *screen = openSearch();
    server().setReply("topic.search", 200, page({}));
    search(screen, "无此词");
    // The count is awaited before the idle check, since a screen that never sent anything is idle
    // as well.
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor("topic.search").size() == 1; }, 15000));
    ASSERT_TRUE(idle(screen));
    ui::TableView *table = screen->tableVC()->tableView();
    // The line is the table's header view, so it can show while the list has no rows, and its
    // removal is seen as a null header further down.
    EXPECT_EQ(table->tableHeaderView(), screen->placeLabel());
    EXPECT_EQ(screen->placeLabel()->text(), "没有找到相关资讯哦");
    EXPECT_TRUE(screen->tableVC()->isEmpty());

    // Twenty rows make a full page, which the paging step at the end of this test depends on.
    server().setReply("topic.search", 200, page(rows(20)));
    search(screen, "abc");
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor("topic.search").size() == 2; }, 15000));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(table->tableHeaderView(), nullptr);
    EXPECT_EQ(screen->tableVC()->dataArray().size(), 20u);
    EXPECT_EQ(paramValues("topic.search", "keyword"), QStringList({"无此词", "abc"}));
    // Both searches send an empty last_id: a new keyword starts from the top and does not continue
    // after rows found earlier.
    EXPECT_EQ(paramValues("topic.search", "last_id"), QStringList({"", ""}));

    // A full page offers the next one, asked after the last row shown.
    screen->tableVC()->footerRefreshing();
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor("topic.search").size() == 3; }, 15000));
    ASSERT_TRUE(idle(screen));
    // rows(20) ends with id 7000 + 20 = 7020, and that id is what the next page is asked after.
    EXPECT_EQ(paramValues("topic.search", "last_id").last(), "7020");
    EXPECT_EQ(paramValues("topic.search", "keyword").last(), "abc");
    // The server repeats the same reply for the second page, so the list grows from 20 to 40. The
    // page is appended, and rows with ids already present are kept.
    EXPECT_EQ(screen->tableVC()->dataArray().size(), 40u);
}

TEST_F(ZVSearchFeedsVCTest, OneSearchRunsAtATimeAndAKeywordTypedMeanwhileIsSearchedNext)
{
    ZVSearchFeedsVC *screen = openSearch();
    server().setReply("topic.search", 200, page(rows(3)));
    // The delay of 600 ms keeps a request open long enough for the next call to find it running.
    // It stays in force for the later searches of this test.
    server().setDelay("topic.search", 600);
    search(screen, "abc");
    search(screen, "abc");
    ASSERT_NE(screen->getDataHandl(), -1);
    ASSERT_TRUE(idle(screen));
    // A repeated search that had been queued would start after the first one ended, so the count
    // is taken a little later than the idle moment.
    ui::test::runFor(200);
    EXPECT_EQ(server().requestsFor("topic.search").size(), 1u) << "two quick taps search once";

    // The shown rows keep highlighting their own keyword while the next search runs.
    search(screen, "first");
    ASSERT_NE(screen->getDataHandl(), -1);
    search(screen, "second");
    // While "first" is running it stays the screen's keyword and "second" is only stored beside
    // it. Replacing the keyword at once would colour the rows of one search by the text of
    // another.
    EXPECT_EQ(screen->searchString(), "first");
    EXPECT_EQ(screen->waitingKeyword(), "second");
    // The three requests are abc, first and second. Waiting for idle alone could stop between the
    // last two, before the waiting keyword has been sent.
    ASSERT_TRUE(ui::test::runUntil([] { return server().requestsFor("topic.search").size() == 3; }, 15000));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(paramValues("topic.search", "keyword"), QStringList({"abc", "first", "second"}));
    EXPECT_EQ(paramValues("topic.search", "last_id"), QStringList({"", "", ""}))
        << "the new keyword starts at its own first page";
    EXPECT_EQ(screen->searchString(), "second");
    // The waiting keyword is cleared once it is taken up; if it stayed, the end of its own search
    // would find it waiting again.
    EXPECT_TRUE(screen->waitingKeyword().isEmpty());
}

TEST_F(ZVSearchFeedsVCTest, OnlyTheFirstOccurrenceOfTheKeywordIsColouredIgnoringCase)
{
    struct Case {
        const char *desc, *title, *keyword;
        int at, length; // -1: nothing coloured
    };
    const Case cases[] = {
        {"twice: the first only", "abc和abc", "abc", 0, 3},
        {"another case", "英雄ABC攻略", "abc", 2, 3},
        {"only in the text", "无关的标题", "abc", -1, 0},
        {"no keyword", "abc", "", -1, 0},
    };
    // The attributes are checked character by character, so a coloured range that is one too long
    // or too short fails at its exact index.
    for (const Case &c : cases) {
        const ui::AttributedString text = VZSearchFeedsCell::highlightedTitle(c.title, c.keyword);
        ASSERT_EQ(text.string(), QString(c.title)) << c.desc;
        for (int i = 0; i < text.length(); ++i) {
            // For 英雄ABC攻略 with at 2 and length 3, indexes 2 to 4 must have T7 and 0, 1, 5 and 6
            // must have T3. An at of -1 makes this false throughout, so the whole title is
            // expected in T3.
            const bool keyed = c.at >= 0 && i >= c.at && i < c.at + c.length;
            EXPECT_EQ(text.attributesAt(i).foregroundColor, key(keyed ? "T7" : "T3")) << c.desc << " at " << i;
            EXPECT_EQ(text.attributesAt(i).font, ui::Font::boldSystemFont(15)) << c.desc;
        }
    }

    // The screen hands its keyword to every row it fills.
    ZVSearchFeedsVC *screen = openSearch();
    // In the first title ABC takes indexes 1 to 3 and the second abc starts at 5. Index 1 must
    // therefore be coloured and index 5 must not, which the checks below read from the filled row.
    server().setReply("topic.search", 200, page(QJsonArray{post("1", "前ABC后abc"), post("2", "毫无关系")}));
    search(screen, "abc");
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->tableVC()->dataArray().size() == 2; }, 15000));
    VZSearchFeedsCell *first = row(screen, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->searchString(), "abc");
    const ui::AttributedString &shown = first->titleLabel()->attributedText();
    EXPECT_EQ(shown.attributesAt(1).foregroundColor, key("T7"));
    EXPECT_EQ(shown.attributesAt(5).foregroundColor, key("T3"));
    VZSearchFeedsCell *second = row(screen, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->titleLabel()->attributedText().attributesAt(0).foregroundColor, key("T3"));
}

TEST_F(ZVSearchFeedsVCTest, RowsAreAsHighAsTheirTitleAndShowZeroForMissingCounts)
{
    // Five characters repeated twelve times make 60, enough to need several lines at the row's
    // width.
    const QString longTitle = QString("很长的标题").repeated(12);
    QJsonObject empty = post("2", longTitle);
    // The counts are present but empty, which must read as zero both in the record and on the
    // button.
    empty["comment_count"] = "";
    empty["good_count"] = "";
    ZVSearchFeedsVC *screen = openSearch();
    server().setReply("topic.search", 200, page(QJsonArray{post("1", "短标题"), empty}));
    search(screen, "标题");
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->tableVC()->dataArray().size() == 2; }, 15000));
    // Guards the test itself: if the long title fitted into one or two lines, the height checks
    // below would no longer cover wrapping.
    ASSERT_GT(titleHeight(longTitle), titleHeight("短标题") * 2) << "the long title wraps";
    for (int r = 0; r < 2; ++r) {
        const auto record = rowAt(screen->tableVC(), size_t(r));
        const double height = titleHeight(record->title);
        // The 65 points are everything in the row but the title, so a title 18 points high would
        // give a row of 83. The static height is what a table can ask before a cell exists, and it
        // has to agree with the laid out frame.
        EXPECT_DOUBLE_EQ(VZSearchFeedsCell::cellHeight(std::any(record)), height + 65) << r;
        VZSearchFeedsCell *cell = row(screen, r);
        ASSERT_NE(cell, nullptr);
        EXPECT_DOUBLE_EQ(cell->frame().height(), height + 65) << r;
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().height(), height) << r;
        // The parts hang on one another: the author sits 15 below the title, the time 10 to the
        // right of the author, and the comment button is centred on the author's line. A taller
        // title therefore moves them all down.
        EXPECT_DOUBLE_EQ(cell->authorLabel()->frame().y(), cell->titleLabel()->frame().maxY() + 15) << r;
        EXPECT_DOUBLE_EQ(cell->timeLabel()->frame().x(), cell->authorLabel()->frame().maxX() + 10) << r;
        EXPECT_DOUBLE_EQ(cell->commentButton()->center().y, cell->authorLabel()->center().y) << r;
        // The separator starts half a point above the row's end, measured from the same height as
        // the row, so it follows a wrapped title.
        EXPECT_DOUBLE_EQ(cell->bottomLine()->frame().y(), height + 65 - 0.5) << r;
    }
    VZSearchFeedsCell *cell = row(screen, 1);
    EXPECT_EQ(cell->commentButton()->title(ui::ControlStateNormal), "0");
    EXPECT_EQ(rowAt(screen->tableVC(), 1)->comment_count, "0");
    EXPECT_EQ(rowAt(screen->tableVC(), 1)->good_count, "0");
    // The first post's counts were left alone, so its 7 shows that the zero replaces only a
    // missing count.
    EXPECT_EQ(row(screen, 0)->commentButton()->title(ui::ControlStateNormal), "7");
}

TEST_F(ZVSearchFeedsVCTest, NewsOpenTheNewsDetailOtherTypesThePostDetailAndTheKeyboardStaysClosed)
{
    struct Case {
        const char *type;
        bool news;
    };
    ZVSearchFeedsVC *screen = openSearch();
    // The field must have had the focus once, or the later checks that it stays closed would prove
    // nothing.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->textField()->isFirstResponder(); }, 15000))
        << "the keyboard opens with the screen";
    QJsonArray list;
    // Only type "2" leads to the news detail. The empty type stands for a post without a usable
    // one and goes the same way as "0" and "1".
    const Case cases[] = {{"2", true}, {"1", false}, {"0", false}, {"", false}};
    // The id is built from the list's size before the append, giving 550 to 553. The rows keep the
    // order of the cases, so one index serves both below.
    for (const Case &c : cases)
        list.append(post(QString("55%1").arg(list.size()), QString("结果%1").arg(c.type), c.type));
    server().setReply("topic.search", 200, page(list));
    search(screen, "结果");
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->tableVC()->dataArray().size() == 4; }, 15000));
    for (int i = 0; i < 4; ++i) {
        const Case &c = cases[i];
        // The selection is reported straight to the screen with a null cell, so the choice of
        // detail has to come from the item and not from the row's view.
        screen->tableVCDidSelectRowAtIndexPathCellItem(*screen->tableVC(), ui::IndexPath::forRow(i, 0), nullptr,
                                                       screen->tableVC()->dataArray()[size_t(i)]);
        ui::ViewController *detail = top();
        if (c.news)
            EXPECT_NE(dynamic_cast<FeedInfomationVC *>(detail), nullptr) << "type '" << c.type << "'";
        else
            EXPECT_NE(dynamic_cast<VZFeedDetailVC *>(detail), nullptr) << "type '" << c.type << "'";
        // Opening a detail clears this flag, which is why the field does not take the focus again
        // when the screen reappears.
        EXPECT_FALSE(screen->needShowKeyboard());
        ASSERT_TRUE(appeared(detail));
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(appeared(screen));
        // Gives a focus that is set shortly after the screen appears the time to happen before its
        // absence is checked.
        ui::test::runFor(50);
        EXPECT_FALSE(screen->textField()->isFirstResponder()) << "coming back opens no keyboard";
    }
}

TEST_F(ZVSearchFeedsVCTest, TheCoverShowsWhileEditingAndItsTapOrTheSearchKeyEndsIt)
{
    ZVSearchFeedsVC *screen = openSearch();
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->textField()->isFirstResponder(); }, 15000));
    ui::Button *cover = screen->coverBTN();
    ASSERT_NE(cover, nullptr) << "made when editing began";
    EXPECT_FALSE(cover->isHidden());
    EXPECT_EQ(cover->alpha(), 1);
    EXPECT_EQ(cover->frame(), screen->view()->bounds());
    // The cover needs its final frame in the window before the tap, which is aimed at where the
    // view is.
    window->layoutIfNeeded();
    ui::test::tap(cover);
    // Hiding may come after a fade, so it is awaited; the alpha is read only once the cover is
    // hidden.
    ASSERT_TRUE(ui::test::runUntil([cover] { return cover->isHidden(); }, 10000));
    EXPECT_EQ(cover->alpha(), 0);
    EXPECT_FALSE(screen->textField()->isFirstResponder());
    EXPECT_TRUE(screen->isFirstResponder()) << "the screen takes the focus from the field";

    // The keyboard's search key searches the text.
    screen->textField()->becomeFirstResponder();
    // The same pointer is checked again: a second editing brings back the existing cover and does
    // not put a new one in its place.
    EXPECT_FALSE(cover->isHidden());
    server().setReply("topic.search", 200, page(rows(2)));
    screen->textField()->setText("abc");
    EXPECT_TRUE(screen->textFieldShouldReturn());
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->tableVC()->dataArray().size() == 2; }, 15000));
    EXPECT_FALSE(screen->textField()->isFirstResponder());
    EXPECT_TRUE(cover->isHidden());
}

TEST_F(ZVSearchFeedsVCTest, ADeletedPostLeavesTheResults)
{
    ZVSearchFeedsVC *screen = openSearch();
    server().setReply("topic.search", 200, page(rows(3)));
    search(screen, "abc");
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->tableVC()->dataArray().size() == 3; }, 15000));
    // A notification that carries no record names nothing to remove, and the handler has to cope
    // with that and leave the list as it is.
    fnd::NotificationCenter::defaultCenter().post(ZVSearchFeedsVC::DeletedNotification);
    EXPECT_EQ(screen->tableVC()->dataArray().size(), 3u) << "no object, no change";
    auto deleted = VZFeedListData::create();
    // This record is newly made and has only its id set, so the row must be matched by id, not by
    // pointer or by the other fields.
    deleted->id = "7002";
    fnd::NotificationCenter::defaultCenter().post(ZVSearchFeedsVC::DeletedNotification, QVariant::fromValue(deleted));
    ASSERT_EQ(screen->tableVC()->dataArray().size(), 2u);
    // The middle of three rows was removed, and the outer two keep their order.
    EXPECT_EQ(rowAt(screen->tableVC(), 0)->id, "7001");
    EXPECT_EQ(rowAt(screen->tableVC(), 1)->id, "7003");
    EXPECT_EQ(screen->tableVC()->tableView()->numberOfRows(0) >= 2, true);
}

TEST_F(ZVSearchFeedsVCTest, TheBarShowsTheFieldOnB10AndTheStandardBarComesBackOnLeaving)
{
    const QString folder = sandbox.root() + "/shots";
    for (const bool night : {false, true}) {
        // The theme is switched before the screen is made, so its bar and field are set up under
        // the theme being checked.
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        const std::string theme = night ? "night" : "day";
        ZVSearchFeedsVC *screen = openSearch();
        // The bar belongs to the navigation controller and stays after the screen is popped, so
        // the same pointer is used for the checks on leaving.
        ui::NavigationBar *bar = navigation->navigationBar();
        EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default),
                  ui::Image(KXAppEngine::imageForColorKey("B10")))
            << theme;
        const double w = ui::Screen::bounds().width();
        ui::View *title = screen->navigationItem()->titleView();
        ASSERT_NE(title, nullptr);
        // On a screen 375 points wide the field is 329 wide and the button runs from 279 to 325.
        // The button thus lies inside the field's right end, 4 points from its edge.
        EXPECT_EQ(screen->textField()->frame(), ui::Rect(0, 0, w - 46, 30)) << theme;
        EXPECT_EQ(screen->searchButton()->frame(), ui::Rect(w - 46 - 50, 0, 46, 30)) << theme;
        EXPECT_EQ(screen->textField()->placeholder(), "搜索资讯");
        EXPECT_EQ(screen->textField()->returnKeyType(), ui::ReturnKeyType::Search);

        // The field's picture, the glass and the button's title, as drawn.
        screen->textField()->resignFirstResponder();
        window->layoutIfNeeded();
        const QImage shot = widgetshots::keepShot(ui::test::render(title, 2), folder, "search-bar-field", night);
        const auto c = [&](const QString &k) { return testcolors::bundleTableColor(night, k); };
        const QImage field = ui::imageNamed(night ? "night__顶部搜索输入框" : "顶部搜索输入框").qimage();
        // The expected colour is taken from the middle of the field's own picture, so replacing
        // the picture does not require a new number here.
        const QColor fieldInside = field.pixelColor(field.width() / 2, field.height() / 2);
        // The area begins at 40 and ends at w - 110, which is left of the button at w - 96. At 375
        // points and scale 2 it has 450 x 44 = 19800 pixels, so the minimum of 400 leaves ample
        // room for the placeholder's glyphs.
        EXPECT_GT(widgetshots::countPixels(shot, ui::Rect(40, 4, w - 150, 22), 2,
                                           [&](const QColor &p) { return widgetshots::isDrawnAs(p, fieldInside, 8); }),
                  400)
            << theme << ": the field's picture";
        // Thin glyphs are mostly blended edges, hence the wide tolerance of 40 and the low minimum
        // of 10 pixels.
        EXPECT_GT(widgetshots::countPixels(shot, ui::Rect(30, 5, 100, 20), 2,
                                           [&](const QColor &p) { return widgetshots::isDrawnAs(p, c("T2"), 40); }),
                  10)
            << theme << ": the placeholder in T2";

        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(appeared(root));
        // The search screen changed the shared bar, so its background and title style are checked
        // after the pop, when another screen is using it.
        EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::NavigationBar::BarMetrics::Default), ui::imageNamed("顶部"))
            << theme;
        EXPECT_EQ(bar->titleTextAttributes().foregroundColor, KXAppEngine::colorForColorKey("T11")) << theme;
        EXPECT_EQ(bar->titleTextAttributes().font, ui::Font::boldSystemFont(19)) << theme;
        // Detaches this round's controllers before the theme changes, so the next round starts
        // with a new screen.
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
    }
    manager->switchToTheme(KXThemeTypeDay);
}

TEST_F(ZVSearchFeedsVCTest, ResultRowsInBothThemes)
{
    const QString folder = sandbox.root() + "/shots";
    for (const bool night : {false, true}) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        const std::string theme = night ? "night" : "day";
        ZVSearchFeedsVC *screen = openSearch();
        // The title is in capitals and the keyword in small letters, so the drawn colour also
        // depends on the match ignoring case.
        server().setReply("topic.search", 200, page(QJsonArray{post("1", "ABCDEFGH英雄攻略")}));
        search(screen, "abcdefgh");
        ASSERT_TRUE(ui::test::runUntil([screen] { return !screen->tableVC()->isEmpty(); }, 15000)) << theme;
        VZSearchFeedsCell *cell = row(screen, 0);
        ASSERT_NE(cell, nullptr);
        const QImage shot = widgetshots::keepShot(ui::test::render(cell, 2), folder, "search-row", night);
        // Areas are given in the cell's points, while the picture is rendered at scale 2; the
        // scale passed on here must match the one used for rendering.
        const auto inks = [&](const ui::Rect &area, const QString &k, int tolerance = 30) {
            const QColor want = testcolors::bundleTableColor(night, k);
            return widgetshots::countPixels(shot, area, 2,
                                            [&](const QColor &p) { return widgetshots::isDrawnAs(p, want, tolerance); });
        };
        const ui::Rect title = cell->titleLabel()->frame();
        // The keyword's width is measured in the title's font, which tells where T7 ends and T3
        // begins in the picture.
        const double keyWidth =
            kxstring::boundingRectWithSize("ABCDEFGH", QSizeF(300, 40), ui::Font::boldSystemFont(15)).width();
        const ui::Rect keyword(title.x(), title.y(), keyWidth, title.height());
        // Starting 4 points after the keyword keeps the edge of its last letter out of the area
        // meant to hold T3 only.
        const ui::Rect rest(title.x() + keyWidth + 4, title.y(), 60, title.height());
        // Edges of the glyphs fade towards the background, so T7's never reach
        // T3 while T3's pass through T7.
        EXPECT_GT(inks(keyword, "T7", 8), 30) << theme << ": the keyword";
        // None at all is demanded, which works only with the tight tolerance of 8; the default of
        // 30 could take in blended edges.
        EXPECT_EQ(inks(keyword, "T3", 8), 0) << theme;
        EXPECT_GT(inks(rest, "T3", 8), 30) << theme << ": the rest";
        EXPECT_GT(inks(cell->authorLabel()->frame(), "T1"), 10) << theme << ": the author";
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
    }
    manager->switchToTheme(KXThemeTypeDay);
}

} // namespace
